// A whole battle frame with many live units: our engine (navigation agents on the flow-field
// crowd, trigger volumes on the contact grid, the units' components with their routines, and
// the spawning of replacements) against the same battle driven by DetourCrowd and a general
// collision world (btCollisionWorld with a DBVT broadphase), with the same rules for the
// contacts, in the same run. The baseline is set up as a competent user of those libraries
// would: DetourCrowd steering by separation only (as ours does), the broadphase's pairs tested
// exactly for overlap (BulletPairs.h), free unit slots on a stack, and collision objects parked
// off the field between units instead of being removed and added again. Both sides take the
// same repetitions.
//
// The battlefield is a stage's: three player towers and three enemy towers (too strong to
// fall), the bases, a gate per lane and a rock. Half of the units are the player's, walking to
// the enemy tower of their lane; half are the enemy's, walking the other way. A player unit and
// an enemy unit that touch remove each other; a unit that reaches a tower or the rock is used
// up. Each frame the used-up units are replaced at random points of their side, so the number
// of live units stays the same. One iteration is one frame of 1/60 s, refills included.

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BattleScene.h"
#include "BulletPairs.h"
#include "FastestRecorder.h"

namespace {

using bench::BattleScene;
using BaselineTag = BattleScene::Tag;
using StaticBox = BattleScene::StaticBox;

constexpr float kFrame = BattleScene::kFrame;
constexpr float kFixedStep = BattleScene::kFixedStep;
constexpr int kWarmFrames = BattleScene::kWarmFrames;
constexpr int kSpawnSlack = 64;  // crowd slots beyond the live count (refills in a frame)
constexpr float kRadius = BattleScene::kRadius;
// DetourCrowd keeps every two agents apart, whatever their side; with the contact spheres
// larger than the agents, a player unit and an enemy unit that press together still touch, as
// they do in our crowd, where each side keeps apart only from its own.
constexpr float kDetourRadius = BattleScene::kAgentRadius;
constexpr float kHeight = BattleScene::kHeight;
constexpr float kParkedHeight = -1000.0f;  // where unused collision objects wait
constexpr float kSpeed = BattleScene::kSpeed;
constexpr float kAcceleration = BattleScene::kAcceleration;
constexpr int kPlayerLayer = BattleScene::kPlayerLayer;
constexpr int kEnemyLayer = BattleScene::kEnemyLayer;
constexpr int kStaticLayer = BattleScene::kStaticLayer;
const auto& kPlayerTowers = BattleScene::kPlayerTowers;
const auto& kEnemyTowers = BattleScene::kEnemyTowers;

// --- The baseline: the same battle on DetourCrowd and a general collision world

class BaselineRun {
 public:
  explicit BaselineRun(int count) : count_(count), crowd_(dtAllocCrowd()) {
    crowd_->init(count + kSpawnSlack, kDetourRadius, BattleScene::Field().DetourMesh());
    world_.setForceUpdateAllAabbs(false);
    for (const StaticBox& box : BattleScene::StaticBoxes()) AddStatic(box);
    units_.resize(static_cast<size_t>(count + kSpawnSlack));
    // Free slots on a stack, the last freed taken first.
    for (size_t slot = units_.size(); slot-- > 0;) free_.push_back(static_cast<int>(slot));
    for (int i = 0; i < count; ++i) Spawn(i % 2 == 0);
  }
  ~BaselineRun() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
    for (Unit& u : units_) {
      if (u.object) world_.removeCollisionObject(u.object.get());
    }
    dtFreeCrowd(crowd_);
  }

  // One frame: the crowd moves, contacts at each due fixed step, the units' rules, refills.
  void Frame() {
    crowd_->update(kFrame, nullptr);
    for (Unit& u : units_) {
      if (!u.alive) continue;
      const float* p = crowd_->getAgent(u.agent)->npos;
      u.object->getWorldTransform().setOrigin(btVector3(p[0], p[1] + kRadius, p[2]));
      // The end-of-level reaction and the target check run every frame and every second.
      if (!gameplay_) crowd_->resetMoveTarget(u.agent);
    }
    accumulator_ += kFrame;
    while (accumulator_ >= kFixedStep) {
      accumulator_ -= kFixedStep;
      Contacts();
    }
    Refill();
  }
  int Live() const { return live_; }
  int64_t Spawned() const { return spawned_; }

 private:
  struct Unit {
    std::unique_ptr<btCollisionObject> object;
    int agent = -1;
    bool player = false;
    bool alive = false;
  };

  void AddStatic(const StaticBox& box) {
    auto shape = std::make_unique<btBoxShape>(
        btVector3(box.halfExtents.x, box.halfExtents.y, box.halfExtents.z));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(box.center.x, box.center.y, box.center.z));
    object->setWorldTransform(pose);
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setUserIndex(-1 - static_cast<int>(objects_.size()));
    object->setUserIndex2(static_cast<int>(box.tag));
    world_.addCollisionObject(object.get(), static_cast<int>(engine::LayerBit(kStaticLayer)),
                              static_cast<int>(box.touches));
    shapes_.push_back(std::move(shape));
    objects_.push_back(std::move(object));
  }

  void Spawn(bool player) {
    if (free_.empty()) return;
    const int slot = free_.back();
    Unit& u = units_[static_cast<size_t>(slot)];
    const glm::vec3 at = spawns_.Next(player);
    const int lane = BattleScene::LaneOf(at.x);
    const glm::vec3 reach(0.5f, 1.0f, 0.5f);
    const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
    glm::vec3 start(0.0f);
    dtPolyRef startRef = 0;
    query->findNearestPoly(&at.x, &reach.x, crowd_->getFilter(0), &startRef, &start.x);
    dtCrowdAgentParams params{};
    params.radius = kDetourRadius;
    params.height = kHeight;
    params.maxAcceleration = kAcceleration;
    params.maxSpeed = kSpeed;
    params.collisionQueryRange = kDetourRadius * 12.0f;
    params.pathOptimizationRange = kDetourRadius * 30.0f;
    params.separationWeight = 2.0f;
    // Separation only, as our crowd steers.
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
    u.agent = crowd_->addAgent(&start.x, &params);
    if (u.agent < 0) return;
    free_.pop_back();
    const glm::vec3 target = player ? kEnemyTowers[lane] : kPlayerTowers[lane];
    glm::vec3 goal(0.0f);
    dtPolyRef goalRef = 0;
    query->findNearestPoly(&target.x, &reach.x, crowd_->getFilter(0), &goalRef, &goal.x);
    crowd_->requestMoveTarget(u.agent, goalRef, &goal.x);
    const uint32_t layer = player ? kPlayerLayer : kEnemyLayer;
    const uint32_t mask =
        engine::LayerBit(player ? kEnemyLayer : kPlayerLayer) | engine::LayerBit(kStaticLayer);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(start.x, start.y + kRadius, start.z));
    if (!u.object) {
      u.object = std::make_unique<btCollisionObject>();
      u.object->setCollisionShape(&sphere_);
      u.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      u.object->setActivationState(DISABLE_DEACTIVATION);
      u.object->setUserIndex(slot);
      u.object->setWorldTransform(pose);
      world_.addCollisionObject(u.object.get(), static_cast<int>(engine::LayerBit(layer)),
                                static_cast<int>(mask));
    }
    // A parked object comes back: placed, and its filter set for its side.
    u.object->setWorldTransform(pose);
    btBroadphaseProxy* proxy = u.object->getBroadphaseHandle();
    proxy->m_collisionFilterGroup = static_cast<int>(engine::LayerBit(layer));
    proxy->m_collisionFilterMask = static_cast<int>(mask);
    u.object->setUserIndex2(static_cast<int>(player ? BaselineTag::Unit : BaselineTag::Enemy));
    u.player = player;
    u.alive = true;
    ++live_;
    ++spawned_;
    (player ? livePlayers_ : liveEnemies_)++;
  }

  void Remove(int slot) {
    Unit& u = units_[static_cast<size_t>(slot)];
    if (!u.alive) return;
    u.alive = false;
    crowd_->removeAgent(u.agent);
    // Parked, not removed: far off the field and touching nothing until the slot is used again.
    u.object->getWorldTransform().setOrigin(btVector3(0, kParkedHeight, 0));
    u.object->getBroadphaseHandle()->m_collisionFilterMask = 0;
    free_.push_back(slot);
    --live_;
    (u.player ? livePlayers_ : liveEnemies_)--;
  }

  // The contact begins of this step, decided by the units' rules as the battle decides them.
  void Contacts() {
    world_.updateAabbs();
    world_.computeOverlappingPairs();
    current_.clear();
    bench::ForEachTouchingPair(
        world_, [&](const btCollisionObject* o0, const btCollisionObject* o1) {
          int a = o0->getUserIndex();
          int b = o1->getUserIndex();
          if (a > b) std::swap(a, b);
          const bool swapped = a != o0->getUserIndex();
          current_.push_back(
              {a, b, (swapped ? o1 : o0)->getUserIndex2(), (swapped ? o0 : o1)->getUserIndex2()});
        });
    std::sort(current_.begin(), current_.end());
    removals_.clear();
    for (const Pair& pair : current_) {
      if (std::binary_search(previous_.begin(), previous_.end(), pair)) continue;
      Decide(pair);
    }
    for (int slot : removals_) Remove(slot);
    previous_.swap(current_);
  }

  struct Pair {
    int a, b, tagA, tagB;
    bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };

  void Decide(const Pair& pair) {
    // The unit of the pair with the lower index first, as the volumes report.
    auto tagOf = [&](int index) { return index == pair.a ? pair.tagA : pair.tagB; };
    for (int self : {pair.a, pair.b}) {
      if (self < 0) continue;
      const int other = self == pair.a ? pair.b : pair.a;
      const auto mine = static_cast<BaselineTag>(tagOf(self));
      const auto theirs = static_cast<BaselineTag>(tagOf(other));
      if (mine == BaselineTag::Unit) {
        if (theirs == BaselineTag::EnemyTower || theirs == BaselineTag::EnemyBase ||
            theirs == BaselineTag::Obstacle) {
          removals_.push_back(self);
        } else if (theirs == BaselineTag::Enemy) {
          score_ += 10;
          removals_.push_back(other);
          removals_.push_back(self);
        }
      } else if (mine == BaselineTag::Enemy) {
        if (theirs == BaselineTag::Tower || theirs == BaselineTag::Base ||
            theirs == BaselineTag::Obstacle) {
          removals_.push_back(self);
        }
      }
    }
  }

  void Refill() {
    while (livePlayers_ < count_ / 2) Spawn(true);
    while (liveEnemies_ < count_ - count_ / 2) Spawn(false);
  }

  int count_;
  dtCrowd* crowd_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
  btSphereShape sphere_{kRadius};
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<Unit> units_;
  std::vector<Pair> previous_, current_;
  std::vector<int> removals_;
  std::vector<int> free_;  // unit slots not in use
  BattleScene::SpawnPoints spawns_;
  int live_ = 0, livePlayers_ = 0, liveEnemies_ = 0;
  int64_t spawned_ = 0;
  int score_ = 0;
  float accumulator_ = 0.0f;
  bool gameplay_ = true;
};
// --- Ours: the game's components in the engine's frame (bench/BattleScene.h)

using OursRun = BattleScene;

// One iteration is one frame; the first frames of each run are warm-up, untimed. Extra
// arguments go to the run.
template <class Run, class... Setup>
void BM_Battle(benchmark::State& state, Setup... setup) {
  const int count = static_cast<int>(state.range(0));
  Run run(count, setup(count)...);
  for (int i = 0; i < kWarmFrames; ++i) run.Frame();
  const int64_t spawnedBefore = run.Spawned();
  for (auto _ : state) run.Frame();
  state.counters["live"] = run.Live();
  // Units used up and replaced per frame: both runs fight the same kind of battle.
  state.counters["replaced/frame"] =
      static_cast<double>(run.Spawned() - spawnedBefore) / static_cast<double>(state.iterations());
}

void BM_Battle_Ours(benchmark::State& state) {
  BM_Battle<OursRun>(state);
}
// The stage's field grown with the count, so that 5,000 units stand as densely as 1,000 do on
// the stage's own: the growth of this line is the battle's at one density.
void BM_Battle_Ours_SameDensity(benchmark::State& state) {
  BM_Battle<OursRun>(state, [](int count) { return bench::SameDensityScale(count); });
}
void BM_Battle_DetourBullet(benchmark::State& state) {
  BM_Battle<BaselineRun>(state);
}

// The comparisons take the fastest repetition of each (FastestRecorder.h).
void Timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(300)
      ->Repetitions(5)
      ->ComputeStatistics("fastest", bench::Fastest);
}
BENCHMARK(BM_Battle_Ours)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Apply(Timed);
BENCHMARK(BM_Battle_Ours_SameDensity)->Arg(1000)->Arg(5000)->Apply(Timed);
BENCHMARK(BM_Battle_DetourBullet)->Arg(500)->Arg(2000)->Arg(5000)->Apply(Timed);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::FastestRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& m = recorder.millis;
  std::fflush(stdout);
  bench::PrintBattleLines(m, "battle", "BM_Battle_Ours", "BM_Battle_DetourBullet");
  if (m.count("BM_Battle_Ours_SameDensity/5000") && m.count("BM_Battle_Ours_SameDensity/1000")) {
    bench::PrintComparison("battle_growth_same_density", m["BM_Battle_Ours_SameDensity/5000"],
                           m["BM_Battle_Ours_SameDensity/1000"]);
  }
  benchmark::Shutdown();
  return 0;
}
