// Contacts per fixed step: our ContactWorld against a general collision world (btCollisionWorld
// with a DBVT broadphase) on the same motion and the same layer filtering, used as a user
// writing triggers would: the broadphase's pairs, each tested exactly for overlap, without the
// narrowphase's manifolds (BulletPairs.h).
//
// The scene is a battle: moving unit spheres (radius 0.04), half of them the player's walking up
// the field and half the enemy's walking down, each side masked to touch the other side and
// the static boxes (gates, towers, obstacles), never its own side. Both worlds get the same
// precomputed positions every step and report the pairs that began to touch.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BulletPairs.h"
#include "FastestRecorder.h"
#include "engine/contacts/ContactWorld.h"

namespace {

using engine::LayerBit;

constexpr int kPlayerLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kStaticLayer = 10;
constexpr int kStaticBoxes = 40;
constexpr int kSteps = 250;  // precomputed steps of motion, replayed in a loop
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.04f;
constexpr float kFieldNear = -4.4f;
constexpr float kFieldFar = 3.0f;

struct StaticBox {
  glm::vec3 center;
  glm::vec3 halfExtents;
  float yaw;  // radians
};

// The same battle for both worlds: box layout and every sphere's position at every step.
struct Battle {
  int units = 0;
  std::vector<StaticBox> boxes;
  std::vector<glm::vec3> positions;  // kSteps x units

  const glm::vec3* At(int step) const { return &positions[static_cast<size_t>(step) * units]; }
  bool IsPlayer(int unit) const { return unit % 2 == 0; }
};

const Battle& MakeBattle(int units) {
  static std::map<int, Battle> cache;
  Battle& b = cache[units];
  if (b.units == units) return b;
  b.units = units;
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float lanes[] = {-1.1f, 0.0f, 1.1f};
  // Three towers and a gate and obstacle rows per lane, two bases, the rest scattered.
  for (int i = 0; i < kStaticBoxes; ++i) {
    const float x = lanes[i % 3] + (unit(random) - 0.5f) * 0.8f;
    const float z = kFieldNear + unit(random) * (kFieldFar - kFieldNear);
    const bool gate = i % 4 == 0;
    b.boxes.push_back({{x, 0.2f, z},
                       gate ? glm::vec3(0.4f, 0.2f, 0.05f) : glm::vec3(0.25f, 0.3f, 0.25f),
                       (unit(random) - 0.5f) * 0.6f});
  }
  struct Walker {
    float x, z0, speed, phase;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < units; ++i) {
    walkers.push_back({lanes[i % 3] + (unit(random) - 0.5f) * 1.0f,
                       kFieldNear + unit(random) * (kFieldFar - kFieldNear),
                       0.8f + 0.4f * unit(random), unit(random) * 6.28f});
  }
  const float length = kFieldFar - kFieldNear;
  b.positions.resize(static_cast<size_t>(kSteps) * units);
  for (int s = 0; s < kSteps; ++s) {
    const float t = s * kStep;
    for (int i = 0; i < units; ++i) {
      const Walker& w = walkers[i];
      const float direction = b.IsPlayer(i) ? 1.0f : -1.0f;
      float z = std::fmod(w.z0 - kFieldNear + direction * w.speed * t, length);
      if (z < 0) z += length;
      b.positions[static_cast<size_t>(s) * units + i] = {w.x + 0.05f * std::sin(2.0f * t + w.phase),
                                                         0.07f, kFieldNear + z};
    }
  }
  return b;
}

uint32_t UnitMask(bool player) {
  return LayerBit(player ? kEnemyLayer : kPlayerLayer) | LayerBit(kStaticLayer);
}

// --- Ours

void BM_Contacts_Ours(benchmark::State& state) {
  const Battle& battle = MakeBattle(static_cast<int>(state.range(0)));
  engine::ContactSettings settings;
  settings.capacity = static_cast<uint32_t>(battle.units + kStaticBoxes);
  engine::ContactWorld world(settings);
  for (const StaticBox& box : battle.boxes) {
    engine::VolumeDef def;
    def.shape = engine::VolumeShape::Box;
    def.center = box.center;
    def.halfExtents = box.halfExtents;
    def.rotation = glm::angleAxis(box.yaw, glm::vec3(0, 1, 0));
    def.layer = kStaticLayer;
    def.mask = LayerBit(kPlayerLayer) | LayerBit(kEnemyLayer);
    world.Create(def);
  }
  std::vector<engine::VolumeId> spheres;
  for (int i = 0; i < battle.units; ++i) {
    engine::VolumeDef def;
    def.center = battle.At(0)[i];
    def.radius = kRadius;
    def.layer = battle.IsPlayer(i) ? kPlayerLayer : kEnemyLayer;
    def.mask = UnitMask(battle.IsPlayer(i));
    spheres.push_back(world.Create(def));
  }
  int step = 0;
  int64_t begins = 0;
  int64_t touching = 0;
  auto runStep = [&] {
    const glm::vec3* at = battle.At(step);
    for (int i = 0; i < battle.units; ++i) world.SetSphere(spheres[i], at[i], kRadius);
    world.Step();
    begins += static_cast<int64_t>(world.Begins().size());
    touching += world.TouchingCount();
    step = (step + 1) % kSteps;
  };
  for (int i = 0; i < kSteps; ++i) runStep();  // warm the buffers
  begins = touching = 0;
  for (auto _ : state) runStep();
  state.counters["begins/step"] = static_cast<double>(begins) / state.iterations();
  state.counters["touching"] = static_cast<double>(touching) / state.iterations();
}

// --- The general collision world

struct BulletWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  btSphereShape sphere{kRadius};
  std::vector<std::unique_ptr<btBoxShape>> boxShapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  ~BulletWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
};

void BM_Contacts_Bullet(benchmark::State& state) {
  const Battle& battle = MakeBattle(static_cast<int>(state.range(0)));
  BulletWorld bw;
  bw.world.setForceUpdateAllAabbs(false);
  for (const StaticBox& box : battle.boxes) {
    auto shape = std::make_unique<btBoxShape>(
        btVector3(box.halfExtents.x, box.halfExtents.y, box.halfExtents.z));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(btVector3(box.center.x, box.center.y, box.center.z));
    pose.setRotation(btQuaternion(btVector3(0, 1, 0), box.yaw));
    object->setWorldTransform(pose);
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setUserIndex(-1);
    bw.world.addCollisionObject(object.get(), static_cast<int>(LayerBit(kStaticLayer)),
                                static_cast<int>(LayerBit(kPlayerLayer) | LayerBit(kEnemyLayer)));
    bw.boxShapes.push_back(std::move(shape));
    bw.objects.push_back(std::move(object));
  }
  std::vector<btCollisionObject*> spheres;
  for (int i = 0; i < battle.units; ++i) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&bw.sphere);
    btTransform pose;
    pose.setIdentity();
    const glm::vec3 p = battle.At(0)[i];
    pose.setOrigin(btVector3(p.x, p.y, p.z));
    object->setWorldTransform(pose);
    object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setActivationState(DISABLE_DEACTIVATION);
    const int layer = battle.IsPlayer(i) ? kPlayerLayer : kEnemyLayer;
    bw.world.addCollisionObject(object.get(), static_cast<int>(LayerBit(layer)),
                                static_cast<int>(UnitMask(battle.IsPlayer(i))));
    spheres.push_back(object.get());
    bw.objects.push_back(std::move(object));
  }
  // Index every object so a pair has a key, spheres first as in our world.
  for (size_t i = 0; i < bw.objects.size(); ++i) {
    bw.objects[i]->setUserIndex(static_cast<int>(i));
  }

  std::vector<uint64_t> previous;
  std::vector<uint64_t> current;
  std::vector<uint64_t> began;
  int step = 0;
  int64_t begins = 0;
  int64_t touching = 0;
  auto runStep = [&] {
    const glm::vec3* at = battle.At(step);
    for (int i = 0; i < battle.units; ++i) {
      spheres[i]->getWorldTransform().setOrigin(btVector3(at[i].x, at[i].y, at[i].z));
    }
    // The broadphase's pairs, each tested exactly: what a user writing triggers takes.
    bw.world.updateAabbs();
    bw.world.computeOverlappingPairs();
    current.clear();
    bench::ForEachTouchingPair(bw.world,
                               [&](const btCollisionObject* a, const btCollisionObject* b) {
                                 uint64_t ia = static_cast<uint64_t>(a->getUserIndex());
                                 uint64_t ib = static_cast<uint64_t>(b->getUserIndex());
                                 if (ia > ib) std::swap(ia, ib);
                                 current.push_back(ia << 32 | ib);
                               });
    std::sort(current.begin(), current.end());
    began.clear();
    std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(),
                        std::back_inserter(began));
    begins += static_cast<int64_t>(began.size());
    touching += static_cast<int64_t>(current.size());
    previous.swap(current);
    step = (step + 1) % kSteps;
  };
  for (int i = 0; i < kSteps; ++i) runStep();
  begins = touching = 0;
  for (auto _ : state) runStep();
  state.counters["begins/step"] = static_cast<double>(begins) / state.iterations();
  state.counters["touching"] = static_cast<double>(touching) / state.iterations();
}

// The comparisons take the fastest repetition of each (FastestRecorder.h).
BENCHMARK(BM_Contacts_Ours)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("fastest", bench::Fastest);
BENCHMARK(BM_Contacts_Bullet)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("fastest", bench::Fastest);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::FastestRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& m = recorder.millis;
  std::fflush(stdout);
  if (m.count("BM_Contacts_Ours/3000") && m.count("BM_Contacts_Bullet/3000")) {
    bench::PrintComparison("contacts3000", m["BM_Contacts_Ours/3000"],
                           m["BM_Contacts_Bullet/3000"]);
  }
  if (m.count("BM_Contacts_Ours/5000") && m.count("BM_Contacts_Ours/1000")) {
    bench::PrintComparison("contacts_growth", m["BM_Contacts_Ours/5000"],
                           m["BM_Contacts_Ours/1000"]);
  }
  benchmark::Shutdown();
  return 0;
}
