// A whole battle frame with many live units: our engine (navigation agents on the flow-field
// crowd, trigger volumes on the contact grid, the units' components with their routines, and
// the spawning of replacements) against the same battle driven by DetourCrowd and a general
// collision world (btCollisionWorld with a DBVT broadphase), with the same rules for the
// contacts, in the same run.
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
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/contacts/BoxTrigger.h"
#include "engine/contacts/Contacts.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWalkable.h"
#include "engine/nav/Navigation.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/Base.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Multiply.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/ui/UIManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFixedStep = 0.02f;
constexpr int kWarmFrames = 120;   // two seconds to reach the battle's steady mix
constexpr int kSpawnSlack = 64;    // crowd slots beyond the live count (refills in a frame)
constexpr float kRadius = 0.045f;  // contact radius of a unit, as the stages' units have it
constexpr float kAgentRadius = 0.035f;
// DetourCrowd keeps every two agents apart, whatever their side; with the contact spheres
// larger than the agents, a player unit and an enemy unit that press together still touch, as
// they do in our crowd, where each side keeps apart only from its own.
constexpr float kDetourRadius = kAgentRadius;
constexpr float kHeight = 0.15f;
constexpr float kSpeed = 0.85f;
constexpr float kAcceleration = 6.0f;
constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kStaticLayer = 10;
const glm::vec3 kPlayerTowers[3] = {{-1.1f, 0, -3.3f}, {0, 0, -3.3f}, {1.1f, 0, -3.3f}};
const glm::vec3 kEnemyTowers[3] = {{-1.1f, 0, 1.8f}, {0, 0, 1.8f}, {1.1f, 0, 1.8f}};
const glm::vec3 kFloorCenter{0.0f, 0.0f, -0.5f};
const glm::vec3 kFloorSize{4.0f, 0.0f, 9.0f};

int LaneOf(float x) {
  return x < -0.55f ? 0 : (x > 0.55f ? 2 : 1);
}

// The static contact objects of the stage, with the tags the units test.
enum class BaselineTag : int { Unit, Enemy, EnemyTower, Tower, Obstacle, Gate, Base, EnemyBase };

struct StaticBox {
  glm::vec3 center;
  glm::vec3 halfExtents;
  BaselineTag tag;
  uint32_t touches;  // layer bits
};

const std::vector<StaticBox>& StaticBoxes() {
  static const std::vector<StaticBox> boxes = [] {
    const uint32_t player = engine::LayerBit(kPlayerLayer);
    const uint32_t enemy = engine::LayerBit(kEnemyLayer);
    std::vector<StaticBox> b;
    for (const glm::vec3& t : kPlayerTowers)
      b.push_back({t, {0.25f, 0.4f, 0.25f}, BaselineTag::Tower, enemy});
    for (const glm::vec3& t : kEnemyTowers) {
      b.push_back({t, {0.25f, 0.4f, 0.25f}, BaselineTag::EnemyTower, player});
      b.push_back({{t.x, 0.2f, -1.0f}, {0.45f, 0.2f, 0.05f}, BaselineTag::Gate, player});
    }
    b.push_back({{0, 0, -4.4f}, {1.8f, 0.4f, 0.2f}, BaselineTag::Base, player | enemy});
    b.push_back({{0, 0, 3.0f}, {1.8f, 0.4f, 0.2f}, BaselineTag::EnemyBase, player | enemy});
    b.push_back({{1.7f, 0.2f, 0.5f}, {0.15f, 0.2f, 0.15f}, BaselineTag::Obstacle, player | enemy});
    return b;
  }();
  return boxes;
}

// The navigation mesh both sides walk on: the floor with the rock cut out.
const engine::NavMesh& Field() {
  static const engine::NavMesh mesh = [] {
    engine::NavMeshBuilder builder;
    builder.AddWalkableBox(
        {kFloorCenter, {1, 0, 0, 0}, {kFloorSize.x * 0.5f, 0.0f, kFloorSize.z * 0.5f}});
    builder.AddObstacle({{1.7f, 0.2f, 0.5f}, {1, 0, 0, 0}, {0.15f, 0.2f, 0.15f}});
    return builder.Build();
  }();
  return mesh;
}

// Where replacements appear: the same sequence of points for both runs.
// Each side's half of the field, clear of the towers' blocks.
class SpawnPoints {
 public:
  glm::vec3 Next(bool player) {
    std::uniform_real_distribution<float> x(-1.8f, 1.8f);
    std::uniform_real_distribution<float> playerZ(-3.8f, -1.3f);
    std::uniform_real_distribution<float> enemyZ(-0.6f, 1.5f);
    return {x(random_), 0.0f, player ? playerZ(random_) : enemyZ(random_)};
  }

 private:
  std::mt19937 random_{2024};
};
// --- The baseline: the same battle on DetourCrowd and a general collision world

class BaselineRun {
 public:
  explicit BaselineRun(int count) : count_(count), crowd_(dtAllocCrowd()) {
    crowd_->init(count + kSpawnSlack, kDetourRadius, Field().DetourMesh());
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    world_.setForceUpdateAllAabbs(false);
    for (const StaticBox& box : StaticBoxes()) AddStatic(box);
    units_.resize(static_cast<size_t>(count + kSpawnSlack));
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
    size_t slot = 0;
    while (slot < units_.size() && units_[slot].alive) ++slot;
    if (slot == units_.size()) return;
    Unit& u = units_[slot];
    const glm::vec3 at = spawns_.Next(player);
    const int lane = LaneOf(at.x);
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
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    u.agent = crowd_->addAgent(&start.x, &params);
    if (u.agent < 0) return;
    const glm::vec3 target = player ? kEnemyTowers[lane] : kPlayerTowers[lane];
    glm::vec3 goal(0.0f);
    dtPolyRef goalRef = 0;
    query->findNearestPoly(&target.x, &reach.x, crowd_->getFilter(0), &goalRef, &goal.x);
    crowd_->requestMoveTarget(u.agent, goalRef, &goal.x);
    if (!u.object) {
      u.object = std::make_unique<btCollisionObject>();
      u.object->setCollisionShape(&sphere_);
      u.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      u.object->setActivationState(DISABLE_DEACTIVATION);
      u.object->setUserIndex(static_cast<int>(slot));
    }
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(start.x, start.y + kRadius, start.z));
    u.object->setWorldTransform(pose);
    u.object->setUserIndex2(static_cast<int>(player ? BaselineTag::Unit : BaselineTag::Enemy));
    const uint32_t layer = player ? kPlayerLayer : kEnemyLayer;
    const uint32_t mask =
        engine::LayerBit(player ? kEnemyLayer : kPlayerLayer) | engine::LayerBit(kStaticLayer);
    world_.addCollisionObject(u.object.get(), static_cast<int>(engine::LayerBit(layer)),
                              static_cast<int>(mask));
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
    world_.removeCollisionObject(u.object.get());
    --live_;
    (u.player ? livePlayers_ : liveEnemies_)--;
  }

  // The contact begins of this step, decided by the units' rules as the battle decides them.
  void Contacts() {
    world_.performDiscreteCollisionDetection();
    current_.clear();
    const int manifolds = dispatcher_.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
      const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
      bool touches = false;
      for (int c = 0; c < manifold->getNumContacts() && !touches; ++c) {
        touches = manifold->getContactPoint(c).getDistance() <= 0.0f;
      }
      if (!touches) continue;
      int a = manifold->getBody0()->getUserIndex();
      int b = manifold->getBody1()->getUserIndex();
      if (a > b) std::swap(a, b);
      current_.push_back(
          {a, b, manifold->getBody0()->getUserIndex2(), manifold->getBody1()->getUserIndex2()});
    }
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
  SpawnPoints spawns_;
  int live_ = 0, livePlayers_ = 0, liveEnemies_ = 0;
  int64_t spawned_ = 0;
  int score_ = 0;
  float accumulator_ = 0.0f;
  bool gameplay_ = true;
};
// --- Ours: the battle's components in the engine's frame

using Json = nlohmann::json;

// Unit templates as content would give them, written where the resource store reads them.
std::filesystem::path WriteTemplates() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "lanefall_bench_battle";
  std::filesystem::create_directories(root / "Prefabs/Bench");
  auto unit = [](const char* name, const char* type, int layer, std::vector<int> touches) {
    return Json{{"name", name},
                {"tag", type == std::string("Enemy") ? "Enemy" : "Player"},
                {"layer", layer},
                {"components",
                 {{{"type", type}},
                  {{"type", "NavAgent"},
                   {"speed", kSpeed},
                   {"acceleration", kAcceleration},
                   {"radius", kAgentRadius},
                   {"avoids", {layer}}},
                  {{"type", "SphereTrigger"},
                   {"radius", kRadius},
                   {"center", {0, kRadius, 0}},
                   {"touches", touches}}}}};
  };
  std::ofstream(root / "Prefabs/Bench/Unit.json")
      << unit("Unit", "Character", kPlayerLayer, {kEnemyLayer, kStaticLayer}).dump(1);
  std::ofstream(root / "Prefabs/Bench/Enemy.json")
      << unit("Enemy", "Enemy", kEnemyLayer, {kPlayerLayer, kStaticLayer}).dump(1);
  return root;
}

class OursRun {
 public:
  explicit OursRun(int count) : count_(count) {
    engine::Engine::Get().ResetForTests();
    engine::Log::SetQuiet(true);
    engine::Prefs::Get().Close();
    static const std::filesystem::path root = WriteTemplates();
    engine::ResourceStore::Get().SetRoot(root);
    engine::ResourceStore& store = engine::ResourceStore::Get();
    unit_ = store.LoadTemplate("Prefabs/Bench/Unit");
    enemy_ = store.LoadTemplate("Prefabs/Bench/Enemy");
    MakeServices();
    MakeStage();
    for (int i = 0; i < count; ++i) Spawn(i % 2 == 0);
  }
  ~OursRun() { engine::Engine::Get().ResetForTests(); }

  void Frame() {
    engine::Engine::Get().RunFrame(kFrame);
    Refill();
  }
  int Live() const { return static_cast<int>(players_.size() + enemies_.size()); }
  int64_t Spawned() const { return spawned_; }

 private:
  void MakeServices() {
    engine::SceneObject* services = engine::CreateObject("Services");
    gm_ = services->AddComponent<game::GameManager>();
    gm_->totalSpawn = 10.0f;
    gm_->regenSpawn = 1.0f;
    gm_->SetTutorial(false);
    services->AddComponent<game::ParticleManager>();
    services->AddComponent<game::AudioManager>();
    services->AddComponent<game::UIManager>()->SetEnabled(false);
  }

  engine::SceneObject* Static(const std::string& name, const std::string& tag,
                              const StaticBox& box) {
    engine::SceneObject* object = engine::CreateObject(name, root_);
    object->SetTag(tag);
    object->SetLayer(kStaticLayer);
    object->transform().SetPosition(box.center);
    auto* trigger = object->AddComponent<engine::BoxTrigger>();
    trigger->size = box.halfExtents * 2.0f;
    for (int layer : {kPlayerLayer, kEnemyLayer}) {
      if (box.touches & engine::LayerBit(layer)) trigger->touches.push_back(layer);
    }
    return object;
  }

  void MakeStage() {
    root_ = engine::CreateObject("Stage1");
    level_ = root_->AddComponent<game::LevelController>();
    gm_->levelController = level_;
    engine::SceneObject* floor = engine::CreateObject("Floor", root_);
    floor->transform().SetPosition(kFloorCenter);
    floor->AddComponent<engine::NavWalkable>()->size = kFloorSize;
    int tower = 0, enemyTower = 0, gate = 0;
    for (const StaticBox& box : StaticBoxes()) {
      switch (box.tag) {
        case BaselineTag::Tower:
          towers_[tower++] = Static("Tower", "Tower", box)->AddComponent<game::Tower>();
          break;
        case BaselineTag::EnemyTower:
          enemyTowers_[enemyTower++] =
              Static("EnemyTower", "EnemyTower", box)->AddComponent<game::EnemyTower>();
          break;
        case BaselineTag::Gate:
          Static("Gate", "Multiply", box)->AddComponent<game::Multiply>()->mULTIPLY =
              game::MULTIPLY::X2;
          ++gate;
          break;
        case BaselineTag::Base:
          Static("Base", "Base", box)->AddComponent<game::Base>()->health = 1e9f;
          break;
        case BaselineTag::EnemyBase:
          Static("EnemyBase", "Base", box)->AddComponent<game::EnemyBase>()->health = 1e9f;
          break;
        case BaselineTag::Obstacle: {
          engine::SceneObject* rock = Static("Rock", "Obstacle", box);
          rock->AddComponent<engine::NavObstacle>()->size = box.halfExtents * 2.0f;
          break;
        }
        default:
          break;
      }
    }
    level_->Init();  // the navigation mesh, the towers' health
    engine::Engine::Get().RunFrame(kFrame);
    // Buildings that outlast the run; the enemy towers send no waves of their own.
    for (game::Tower* t : towers_) t->health = t->maxHealth = 1e9f;
    for (game::EnemyTower* t : enemyTowers_) {
      t->health = t->maxHealth = 1e9f;
      t->spawnWave = 0;
      t->spawnTimer = 1000.0f;
    }
    gm_->IsGameplay = true;
  }

  void Spawn(bool player) {
    const glm::vec3 at = spawns_.Next(player);
    const int lane = LaneOf(at.x);
    ++spawned_;
    engine::SceneObject* unit =
        engine::ResourceStore::Get().Instantiate(player ? unit_ : enemy_, root_);
    unit->transform().SetPosition(at);
    if (player) {
      auto* c = unit->GetComponent<game::Character>();
      c->target = &enemyTowers_[lane]->object();
      c->ActiveCharacter(*c, 0);
      players_.emplace_back(c);
    } else {
      auto* e = unit->GetComponent<game::Enemy>();
      e->target = &towers_[lane]->object();
      e->ActiveCharacter(*e, 0);
      enemies_.emplace_back(e);
    }
  }

  template <class T>
  static void Compact(std::vector<engine::Ref<T>>& units) {
    std::erase_if(units, [](const engine::Ref<T>& u) { return !u; });
  }

  void Refill() {
    Compact(players_);
    Compact(enemies_);
    while (static_cast<int>(players_.size()) < count_ / 2) Spawn(true);
    while (static_cast<int>(enemies_.size()) < count_ - count_ / 2) Spawn(false);
  }

  int count_;
  engine::Prefab unit_, enemy_;
  game::GameManager* gm_ = nullptr;
  engine::SceneObject* root_ = nullptr;
  game::LevelController* level_ = nullptr;
  game::Tower* towers_[3] = {};
  game::EnemyTower* enemyTowers_[3] = {};
  std::vector<engine::Ref<game::Character>> players_;
  std::vector<engine::Ref<game::Enemy>> enemies_;
  SpawnPoints spawns_;
  int64_t spawned_ = 0;
};
// One iteration is one frame; the first frames of each run are warm-up, untimed.
template <class Run>
void BM_Battle(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Run run(count);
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
void BM_Battle_DetourBullet(benchmark::State& state) {
  BM_Battle<BaselineRun>(state);
}

BENCHMARK(BM_Battle_Ours)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(3);
BENCHMARK(BM_Battle_DetourBullet)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->Repetitions(3);

// Keeps the median time per frame of each benchmark, in milliseconds, by "name/argument".
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      millis[run.run_name.function_name + "/" + run.run_name.args] = seconds * 1e3;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> millis;
};

void PrintComparison(const char* name, double ours, double baseline) {
  std::printf(
      "{\"bench\": \"%s\", \"ours\": %.4f, \"baseline\": %.4f, \"unit\": \"ms\", "
      "\"ratio\": %.4f}\n",
      name, ours, baseline, baseline > 0 ? ours / baseline : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& m = recorder.millis;
  std::fflush(stdout);
  for (const char* units : {"500", "2000", "5000"}) {
    const std::string ours = std::string("BM_Battle_Ours/") + units;
    const std::string baseline = std::string("BM_Battle_DetourBullet/") + units;
    if (m.count(ours) && m.count(baseline)) {
      PrintComparison((std::string("battle") + units).c_str(), m[ours], m[baseline]);
    }
  }
  if (m.count("BM_Battle_Ours/5000") && m.count("BM_Battle_Ours/1000")) {
    PrintComparison("battle_growth", m["BM_Battle_Ours/5000"], m["BM_Battle_Ours/1000"]);
  }
  benchmark::Shutdown();
  return 0;
}
