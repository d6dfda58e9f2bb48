/*
 * Checks ContactWorld without a scene or components: volumes are created from a VolumeDef, moved
 * with SetSphere or switched with SetEnabled, and Step then works out which pairs newly touch.
 * Begins holds the pairs of the latest step that did not touch in the step before, while
 * TouchingCount also counts those still in touch. Small cases place shapes just inside and just
 * outside the limit, and two large tests compare a random crowd with a plain loop over every
 * candidate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <set>
#include <utility>

#include "engine/contacts/ContactWorld.h"
#include "engine/core/Check.h"

namespace engine {
namespace {

constexpr uint32_t kPlayer = 8;
constexpr uint32_t kEnemy = 9;
constexpr uint32_t kStatic = 10;

// Two spheres of the default radius reach 0.04 + 0.04 = 0.08, so centres 0.05 apart touch and
// centres 0.2 apart do not. The shape is not set, so the VolumeDef default has to stay a sphere.
VolumeDef Sphere(glm::vec3 center, float radius = 0.04f, uint32_t layer = 0,
                 uint32_t mask = kAllLayers) {
  VolumeDef def;
  def.center = center;
  def.radius = radius;
  def.layer = layer;
  def.mask = mask;
  return def;
}

// The extents are halves: {1.0, 0.1, 0.05} is a box 2 long, 0.2 high and 0.1 deep. A positive yaw
// swings its x axis towards negative z, which decides the signs in the 45 degree cases.
VolumeDef Box(glm::vec3 center, glm::vec3 halfExtents, float yawDegrees = 0.0f, uint32_t layer = 0,
              uint32_t mask = kAllLayers) {
  VolumeDef def;
  def.shape = VolumeShape::Box;
  def.center = center;
  def.halfExtents = halfExtents;
  def.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  def.layer = layer;
  def.mask = mask;
  return def;
}

// A set of slot indices loses the order and any repeated begin, so tests that care about those
// read Begins directly. Without the generation, two volumes that used the same slot in turn look
// alike.
std::set<std::pair<uint32_t, uint32_t>> BeginPairs(const ContactWorld& world) {
  std::set<std::pair<uint32_t, uint32_t>> pairs;
  for (const ContactBegin& b : world.Begins()) pairs.insert({b.first.index, b.second.index});
  return pairs;
}

TEST(ContactWorld, BeginFiresOnceWhileTouchingAndAgainAfterSeparation) {
  ContactWorld world;
  const VolumeId a = world.Create(Sphere({0, 0, 0}));
  const VolumeId b = world.Create(Sphere({1, 0, 0}));
  world.Step();
  EXPECT_TRUE(world.Begins().empty());

  world.SetSphere(b, {0.05f, 0, 0}, 0.04f);
  world.Step();
  ASSERT_EQ(world.Begins().size(), 1u);
  EXPECT_EQ(world.Begins()[0].first, a);
  EXPECT_EQ(world.Begins()[0].second, b);

  // Distances of 0.05, 0.055 and 0.06 stay below the reach of 0.08, so the pair moves without
  // parting and must not begin again.
  for (int i = 0; i < 3; ++i) {
    world.SetSphere(b, {0.05f + 0.005f * i, 0, 0}, 0.04f);
    world.Step();
    EXPECT_TRUE(world.Begins().empty()) << "still touching at step " << i;
  }
  EXPECT_EQ(world.TouchingCount(), 1u);

  world.SetSphere(b, {0.2f, 0, 0}, 0.04f);
  world.Step();
  EXPECT_TRUE(world.Begins().empty());
  EXPECT_EQ(world.TouchingCount(), 0u);

  world.SetSphere(b, {0.07f, 0, 0}, 0.04f);
  world.Step();
  EXPECT_EQ(world.Begins().size(), 1u);
}

TEST(ContactWorld, SpheresOnlyTouchWhenCloserThanTheirRadii) {
  struct Case {
    glm::vec3 offset;
    bool touch;
  };
  // On the diagonals the true distance decides, not the single axes: (0.05, 0.05) is 0.071 long
  // and touches, while (0.06, 0.06) is 0.085 long and misses although each part is below 0.08.
  const Case cases[] = {
      {{0.079f, 0, 0}, true},   {{0.081f, 0, 0}, false},      {{0, 0.079f, 0}, true},
      {{0, 0, -0.081f}, false}, {{0.05f, 0.05f, 0.0f}, true}, {{0.06f, 0.0f, 0.06f}, false},
  };
  for (const Case& c : cases) {
    ContactWorld world;
    world.Create(Sphere({1, 0, 1}));
    world.Create(Sphere(glm::vec3(1, 0, 1) + c.offset));
    world.Step();
    EXPECT_EQ(world.Begins().size(), c.touch ? 1u : 0u)
        << c.offset.x << "," << c.offset.y << "," << c.offset.z;
  }
}

TEST(ContactWorld, MasksMustAdmitEachOthersLayer) {
  struct Case {
    uint32_t layerA, maskA, layerB, maskB;
    bool touch;
  };
  // A pair needs both masks: a mask of 0 meets nothing, even against a volume that admits every
  // layer. Layers 0 and 31 are the two ends of a 32-bit mask.
  const Case cases[] = {
      {kPlayer, LayerBit(kEnemy) | LayerBit(kStatic), kEnemy, LayerBit(kPlayer) | LayerBit(kStatic),
       true},
      {kPlayer, LayerBit(kEnemy) | LayerBit(kStatic), kPlayer, LayerBit(kEnemy) | LayerBit(kStatic),
       false},
      {kPlayer, LayerBit(kEnemy), kEnemy, LayerBit(kStatic), false},  // one side refuses
      {kPlayer, 0, kEnemy, kAllLayers, false},
      {0, kAllLayers, 31, kAllLayers, true},
  };
  for (const Case& c : cases) {
    ContactWorld world;
    world.Create(Sphere({0, 0, 0}, 0.04f, c.layerA, c.maskA));
    world.Create(Sphere({0.03f, 0, 0}, 0.04f, c.layerB, c.maskB));
    world.Step();
    EXPECT_EQ(world.Begins().size(), c.touch ? 1u : 0u) << c.layerA << " vs " << c.layerB;
  }
}

TEST(ContactWorld, BoxesFollowTheirRotation) {
  // A long thin box across x; turned by 90 degrees it lies along z instead.
  struct Case {
    float yaw;
    glm::vec3 sphere;
    bool touch;
  };
  // The sphere adds its radius of 0.04 to the box: sideways the thin side reaches 0.05 + 0.04 =
  // 0.09, upwards 0.1 + 0.04 = 0.14. At yaw 45 the long axis runs through x 0.6, z -0.6, which is
  // 0.85 from the centre and within the half length of 1; at z 0.6 the sphere lies off the flat
  // side.
  const Case cases[] = {
      {0, {0.9f, 0, 0}, true},      {0, {0, 0, 0.9f}, false},     {90, {0.9f, 0, 0}, false},
      {90, {0, 0, 0.9f}, true},     {45, {0.6f, 0, 0.6f}, false}, {-45, {0.6f, 0, 0.6f}, true},
      {45, {0.6f, 0, -0.6f}, true}, {0, {0, 0.14f, 0}, true},     {0, {0, 0.15f, 0}, false},
  };
  for (const Case& c : cases) {
    ContactWorld world;
    world.Create(Box({0, 0, 0}, {1.0f, 0.1f, 0.05f}, c.yaw));
    world.Create(Sphere(c.sphere));
    world.Step();
    EXPECT_EQ(world.Begins().size(), c.touch ? 1u : 0u)
        << "yaw " << c.yaw << " at " << c.sphere.x << "," << c.sphere.y << "," << c.sphere.z;
  }
}

TEST(ContactWorld, TurnedBoxesTouchByTheirTrueShape) {
  // Two thin boards: crossing ones touch; a turned one that only meets the other's bounding
  // square does not.
  struct Case {
    glm::vec3 offset;
    float yaw;
    bool touch;
  };
  // In the third case the turned board's bounding square starts at x = 1.2 - 0.6 = 0.6, before the
  // first board ends at 0.8, but the end on that side points away to z = 1.17. Turned the other
  // way at z = 0.4, the board's centre line crosses z = 0 at x = 0.8 and the two meet.
  const Case cases[] = {
      {{0, 0, 0}, 90, true},        {{1.4f, 0, 0}, 0, true},
      {{1.2f, 0, 0.6f}, 45, false},  // only the bounding boxes meet
      {{1.2f, 0, 0.4f}, -45, true}, {{0.4f, 0, 0.25f}, 45, true},
  };

  for (const Case& c : cases) {
    ContactWorld world;
    world.Create(Box({0, 0, 0}, {0.8f, 0.2f, 0.05f}));
    world.Create(Box(c.offset, {0.8f, 0.2f, 0.05f}, c.yaw));
    world.Step();
    EXPECT_EQ(world.Begins().size(), c.touch ? 1u : 0u) << c.offset.x << " yaw " << c.yaw;
  }
}

TEST(ContactWorld, DisabledVolumesTakeNoPartAndBeginAgainWhenEnabled) {
  ContactWorld world;
  const VolumeId a = world.Create(Sphere({0, 0, 0}));
  world.Create(Sphere({0.05f, 0, 0}));
  world.SetEnabled(a, false);
  world.Step();
  EXPECT_TRUE(world.Begins().empty());

  world.SetEnabled(a, true);
  world.Step();
  EXPECT_EQ(world.Begins().size(), 1u);

  // The step between the two switches is what ends the contact: it runs without the volume, so the
  // next step finds the pair as new.
  world.SetEnabled(a, false);
  world.Step();
  world.SetEnabled(a, true);
  world.Step();
  EXPECT_EQ(world.Begins().size(), 1u) << "a disabled step separates the pair";
}

TEST(ContactWorld, DestroyedIdGoesStaleAndItsSlotStartsFresh) {
  ContactWorld world;
  world.Create(Sphere({0, 0, 0}));
  const VolumeId b = world.Create(Sphere({0.05f, 0, 0}));
  world.Step();
  ASSERT_EQ(world.Begins().size(), 1u);

  // Destroy frees the slot at once and the next Create takes it with another generation. An index
  // alone can therefore come to name a different volume, so a kept id must be compared as a whole.
  world.Destroy(b);
  EXPECT_FALSE(world.IsValid(b));
  const VolumeId reused = world.Create(Sphere({0.05f, 0, 0}));
  EXPECT_EQ(reused.index, b.index);
  EXPECT_NE(reused.generation, b.generation);
#if LANEFALL_CHECKS
  EXPECT_DEATH(world.SetSphere(b, {5, 0, 5}, 1.0f), "stale trigger volume id");
#else
  world.SetSphere(b, {5, 0, 5}, 1.0f);  // a stale id changes nothing
#endif
  world.Step();
  ASSERT_EQ(world.Begins().size(), 1u) << "the new volume in the old slot is a new contact";
  EXPECT_EQ(world.Begins()[0].second, reused);
  EXPECT_EQ(world.Count(), 2u);
}

TEST(ContactWorld, BeginsComeInIndexOrderWhateverThePositions) {
  ContactWorld world;
  std::vector<VolumeId> ids;
  // Pairs laid out so that grid order and index order disagree.
  for (int i = 0; i < 6; ++i) ids.push_back(world.Create(Sphere({2.0f - 0.5f * i, 0, 0})));
  // Neighbours stand 0.5 apart and each partner 0.03 from its own sphere, so only sphere i and
  // sphere i + 6 touch. The lowest index has the highest x, so a list sorted by position would
  // come out reversed.
  for (int i = 0; i < 6; ++i) ids.push_back(world.Create(Sphere({2.0f - 0.5f * i + 0.03f, 0, 0})));
  world.Step();
  ASSERT_EQ(world.Begins().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(world.Begins()[i].first, ids[i]);
    EXPECT_EQ(world.Begins()[i].second, ids[i + 6]);
  }
}

TEST(ContactWorld, LargeVolumesMeetSmallOnesAndEachOther) {
  ContactWorld world;
  const VolumeId gate = world.Create(Box({0, 0, 0}, {1.0f, 0.2f, 0.05f}));
  const VolumeId tower = world.Create(Box({0.9f, 0, 0.3f}, {0.3f, 0.4f, 0.3f}));
  std::vector<VolumeId> units;
  // The spheres are 0.1 apart, too far to touch each other, and 0.08 from the gate's middle plane,
  // within its half depth of 0.05 plus the radius 0.04. They run along nearly its whole length, so
  // a search that looks for the gate only near its centre would miss some.
  for (int i = 0; i < 20; ++i) units.push_back(world.Create(Sphere({-0.95f + 0.1f * i, 0, 0.08f})));
  world.Step();
  const auto pairs = BeginPairs(world);
  EXPECT_TRUE(pairs.count({gate.index, tower.index}));
  int gateTouches = 0;
  for (const VolumeId& u : units) gateTouches += pairs.count({gate.index, u.index});
  EXPECT_EQ(gateTouches, 20);
}

// A dense crowd against a test of every pair, for each way the layers can meet: two sides that
// meet only each other, one side that meets itself, and a side whose volumes do not share one
// mask (the pair search then tests each pair's masks).
TEST(ContactWorld, ManyMovingSpheresMatchATestOfEveryPair) {
  struct Filter {
    uint32_t layer;
    uint32_t mask;
  };
  struct Case {
    const char* name;
    Filter (*filterOf)(int i);
  };
  const Case cases[] = {
      {"two sides",
       [](int i) {
         return i % 3 == 0 ? Filter{kEnemy, LayerBit(kPlayer)} : Filter{kPlayer, LayerBit(kEnemy)};
       }},
      {"one side meeting itself",
       [](int) {
         return Filter{kPlayer, LayerBit(kPlayer)};
       }},
      {"mixed masks",
       [](int i) {
         // Two players meet only if both have an odd i: 1 and 7 admit each other, while 2 lists
         // only enemies and so refuses 1. Enemies meet each other and the players.
         if (i % 3 == 0) return Filter{kEnemy, LayerBit(kPlayer) | LayerBit(kEnemy)};
         return Filter{kPlayer,
                       i % 2 == 0 ? LayerBit(kEnemy) : LayerBit(kPlayer) | LayerBit(kEnemy)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-2, 2), z(-5, 4), radius(0.02f, 0.06f);
    ContactWorld world;
    struct Body {
      VolumeId id;
      glm::vec3 center;
      float radius;
      Filter filter;
    };
    std::vector<Body> bodies;
    for (int i = 0; i < 1500; ++i) {
      Body b{{}, {x(random), 0, z(random)}, radius(random), c.filterOf(i)};
      b.id = world.Create(Sphere(b.center, b.radius, b.filter.layer, b.filter.mask));
      bodies.push_back(b);
    }
    auto meet = [](const Filter& a, const Filter& b) {
      return (LayerBit(a.layer) & b.mask) && (LayerBit(b.layer) & a.mask);
    };
    // Holds the pairs of the step before. It starts empty for each case, so in step 0 every
    // touching pair is expected as a begin.
    std::set<std::pair<uint32_t, uint32_t>> touching;
    for (int step = 0; step < 5; ++step) {
      std::set<std::pair<uint32_t, uint32_t>> now;
      for (size_t i = 0; i < bodies.size(); ++i) {
        // Starting j above i tries each pair once and writes the lower index first, the form
        // Begins uses. This relies on a new world giving rising indices to volumes created in
        // turn.
        for (size_t j = i + 1; j < bodies.size(); ++j) {
          if (!meet(bodies[i].filter, bodies[j].filter)) continue;
          const float reach = bodies[i].radius + bodies[j].radius;
          const glm::vec3 d = bodies[i].center - bodies[j].center;
          if (glm::dot(d, d) <= reach * reach) {
            now.insert({bodies[i].id.index, bodies[j].id.index});
          }
        }
      }
      std::set<std::pair<uint32_t, uint32_t>> expected;
      // What touches now and did not before is what should begin. set_difference needs sorted
      // input, which std::set gives.
      std::set_difference(now.begin(), now.end(), touching.begin(), touching.end(),
                          std::inserter(expected, expected.end()));
      world.Step();
      EXPECT_EQ(BeginPairs(world), expected) << "step " << step;
      EXPECT_EQ(world.TouchingCount(), now.size());
      touching = now;
      // A move is at most 0.02 in x and 0.05 in z, close to the size of the radii, so from one
      // step to the next contacts can last, form or break.
      for (Body& b : bodies) {
        b.center += glm::vec3(x(random), 0, z(random)) * 0.01f;
        world.SetSphere(b.id, b.center, b.radius);
      }
    }
  }
}

TEST(ContactWorld, OverlapSphereListsVolumesOnTheGivenLayers) {
  ContactWorld world;
  const VolumeId near = world.Create(Sphere({0.1f, 0, 0}, 0.04f, kEnemy));
  world.Create(Sphere({0.5f, 0, 0}, 0.04f, kEnemy));  // too far
  const VolumeId other = world.Create(Sphere({0, 0, 0.1f}, 0.04f, kPlayer));
  const VolumeId box = world.Create(Box({0, 0, -0.6f}, {0.5f, 0.2f, 0.5f}, 0, kStatic));
  const VolumeId off = world.Create(Sphere({-0.1f, 0, 0}, 0.04f, kEnemy));
  world.SetEnabled(off, false);

  std::vector<VolumeId> found;
  world.OverlapSphere({0, 0, 0}, 0.2f, LayerBit(kEnemy) | LayerBit(kStatic), found);
  // The reach is 0.2 + 0.04 = 0.24 for the small spheres. The box's centre is 0.6 away, but its
  // near face at z = -0.1 is inside the query. The ids come in order of creation, without the
  // disabled one.
  EXPECT_EQ(found, (std::vector<VolumeId>{near, box}));
  world.OverlapSphere({0, 0, 0}, 0.2f, kAllLayers, found);
  EXPECT_EQ(found, (std::vector<VolumeId>{near, other, box}));
  world.OverlapSphere({0, 0, 0}, 0.2f, 0, found);
  EXPECT_TRUE(found.empty());
}

TEST(ContactWorld, QueriesSeePosesChangedSinceTheLastStep) {
  ContactWorld world;
  const VolumeId a = world.Create(Sphere({3, 0, 3}));
  world.Step();
  // No Step follows this move. The last one saw the sphere at (3, 0, 3), so both queries have to
  // pick up the new place by themselves.
  world.SetSphere(a, {0, 0, 0}, 0.04f);
  std::vector<VolumeId> found;
  world.OverlapSphere({0, 0, 0}, 0.1f, kAllLayers, found);
  EXPECT_EQ(found, std::vector<VolumeId>{a});
  const auto hit = world.Raycast({-1, 0, 0}, {1, 0, 0}, 5.0f, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, a);
}

TEST(ContactWorld, RaycastFindsTheFirstVolumeOnTheGivenLayers) {
  ContactWorld world;
  const VolumeId front = world.Create(Sphere({0, 0, 1.0f}, 0.05f, kEnemy));
  const VolumeId back = world.Create(Sphere({0, 0, 2.0f}, 0.05f, kPlayer));
  const VolumeId wall = world.Create(Box({0, 0, 3.0f}, {1, 1, 0.1f}, 30, kStatic));

  const glm::vec3 origin(0, 0, -1);
  const glm::vec3 forward(0, 0, 2);  // not unit length on purpose
  // The front sphere's surface is at 1.0 - 0.05 = 0.95, which is 1.95 from the origin at -1.
  // Counted in lengths of the direction, which is 2 long, the answer would be 0.975, so the ray
  // has to be normalized.
  auto hit = world.Raycast(origin, forward, 10, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, front);
  EXPECT_NEAR(hit->distance, 1.95f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 0.95f, 1e-4f);

  hit = world.Raycast(origin, forward, 10, LayerBit(kPlayer) | LayerBit(kStatic));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, back);

  hit = world.Raycast(origin, forward, 10, LayerBit(kStatic));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, wall);
  EXPECT_GT(hit->distance, 3.8f);

  EXPECT_FALSE(world.Raycast(origin, forward, 1.9f, kAllLayers)) << "beyond the reach";
  EXPECT_FALSE(world.Raycast(origin, {0, 0, -1}, 10, kAllLayers)) << "pointing away";
  EXPECT_FALSE(world.Raycast(origin, {0, 0, 0}, 10, kAllLayers)) << "no direction";

  hit = world.Raycast({0, 0, 1.0f}, {1, 0, 0}, 1, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, front);
  EXPECT_EQ(hit->distance, 0.0f) << "a ray from inside hits at once";
}

TEST(ContactWorld, RaysThroughACrowdMatchATestOfEveryVolume) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> x(-2, 2), z(-5, 4), unit(-1, 1);
  ContactWorld world;
  std::vector<std::pair<VolumeId, SphereShape>> spheres;
  std::vector<std::pair<VolumeId, BoxShape>> boxes;
  for (int i = 0; i < 2000; ++i) {
    const VolumeDef def = Sphere({x(random), 0, z(random)});
    spheres.push_back({world.Create(def), {def.center, def.radius}});
  }
  for (int i = 0; i < 10; ++i) {
    const VolumeDef def = Box({x(random), 0, z(random)}, {0.3f, 0.2f, 0.3f}, 20.0f * i);
    boxes.push_back({world.Create(def), {def.center, def.rotation, def.halfExtents}});
  }
  int hits = 0;
  for (int r = 0; r < 300; ++r) {
    const glm::vec3 origin(x(random), unit(random) * 0.5f + 0.5f, z(random));
    const glm::vec3 dir =
        glm::normalize(glm::vec3(unit(random), -0.3f * std::abs(unit(random)), unit(random)));
    // The search starts at the ray's reach of 6 and accepts only strictly nearer hits, so expected
    // stays null when nothing lies within reach.
    float best = 6.0f;
    VolumeId expected;
    auto consider = [&](VolumeId id, std::optional<float> t) {
      if (t && *t < best) {
        best = *t;
        expected = id;
      }
    };
    for (const auto& [id, s] : spheres) consider(id, geometry::RayDistance(origin, dir, s));
    for (const auto& [id, b] : boxes) consider(id, geometry::RayDistance(origin, dir, b));

    const auto hit = world.Raycast(origin, dir, 6.0f, kAllLayers);
    if (expected.IsNull()) {
      EXPECT_FALSE(hit) << "ray " << r;
      continue;
    }
    ++hits;
    ASSERT_TRUE(hit) << "ray " << r;
    EXPECT_EQ(hit->volume, expected) << "ray " << r;
    EXPECT_NEAR(hit->distance, best, 1e-3f);
  }
  EXPECT_GT(hits, 100) << "the rays should mostly meet something";
}

}  // namespace
}  // namespace engine
