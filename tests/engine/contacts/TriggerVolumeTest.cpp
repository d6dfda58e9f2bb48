/*
 * Checks trigger components in a running scene: AddUnit builds objects with a trigger and a log,
 * tests move or switch them, and Step runs frames so that a fixed step compares the volumes. When
 * two begin to touch, OnContact reaches the components of both objects. ContactLog notes the name
 * and then runs an optional reaction, which may destroy or deactivate an object in the middle of
 * delivery.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/contacts/BoxTrigger.h"
#include "engine/contacts/Contacts.h"
#include "engine/contacts/SphereTrigger.h"
#include "engine/contacts/TriggerVolume.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

constexpr int kPlayer = 8;
constexpr int kEnemy = 9;
constexpr int kStatic = 10;

// Writes down the contacts its object receives.
class ContactLog : public Component {
 public:
  std::vector<std::string> seen;
  std::function<void(TriggerVolume&)> react;
  void OnContact(TriggerVolume& other) override {
    // The name is copied because the other object may be gone before the test reads the list. It
    // is stored before react runs, so the entry is there whatever the reaction does.
    seen.push_back(other.object().name());
    if (react) react(other);
  }
};

class TriggerVolumeTest : public testing_support::EngineFixture {
 protected:
  // These are plain pointers into the scene and must not be used once the object was destroyed and
  // its frame has ended.
  struct Unit {
    SceneObject* object;
    SphereTrigger* trigger;
    ContactLog* log;
  };

  // An empty touches list sets no limit on layers. The trigger's fields are filled in after
  // AddComponent, so their values have to be read later than that call for the radius to count.
  Unit AddUnit(const std::string& name, glm::vec3 position, int layer = 0,
               std::vector<int> touches = {}) {
    SceneObject* o = scene().CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    auto* trigger = o->AddComponent<SphereTrigger>();
    trigger->radius = 0.04f;
    trigger->touches = std::move(touches);
    return {o, trigger, o->AddComponent<ContactLog>()};
  }

  // Enough frames for at least one fixed step (0.02 s against frames of 1/60 s).
  void Step() { Frames(2); }
};

TEST_F(TriggerVolumeTest, BothSidesHearABeginOnceAndAgainAfterSeparating) {
  Unit a = AddUnit("A", {0, 0, 0});
  Unit b = AddUnit("B", {1, 0, 0});
  Step();
  EXPECT_TRUE(a.log->seen.empty());

  b.object->transform().SetPosition({0.05f, 0, 0});
  Step();
  EXPECT_EQ(a.log->seen, std::vector<std::string>{"B"});
  EXPECT_EQ(b.log->seen, std::vector<std::string>{"A"});

  Frames(10);  // still touching
  EXPECT_EQ(a.log->seen.size(), 1u);

  // Going to 0.5 and back to 0.06 crosses the reach of 0.08 twice. Each move needs its own Step,
  // since a parting that no fixed step sees would bring no second begin.
  b.object->transform().SetPosition({0.5f, 0, 0});
  Step();
  b.object->transform().SetPosition({0.06f, 0, 0});
  Step();
  EXPECT_EQ(a.log->seen, (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(b.log->seen, (std::vector<std::string>{"A", "A"}));
}

TEST_F(TriggerVolumeTest, OtherGivesObjectTagAndInstanceId) {
  Unit a = AddUnit("A", {0, 0, 0});
  Unit gate = AddUnit("Gate", {0.03f, 0, 0});
  gate.object->SetTag("Multiply");
  int seenId = 0;
  std::string seenTag;
  a.log->react = [&](TriggerVolume& other) {
    seenId = other.object().InstanceId();
    seenTag = other.object().tag();
  };
  Step();
  EXPECT_EQ(seenId, gate.object->InstanceId());
  EXPECT_NE(seenId, 0);
  EXPECT_EQ(seenTag, "Multiply");
}

TEST_F(TriggerVolumeTest, LayersMeetOnlyWhereBothSidesTouchTheOther) {
  struct Case {
    int layerA;
    std::vector<int> touchesA;
    int layerB;
    std::vector<int> touchesB;
    bool meet;
  };
  const Case cases[] = {
      {kPlayer, {kEnemy, kStatic}, kEnemy, {kPlayer, kStatic}, true},
      {kPlayer, {kEnemy, kStatic}, kPlayer, {kEnemy, kStatic}, false},
      {kPlayer, {kEnemy}, kEnemy, {kStatic}, false},
      {kPlayer, {}, kStatic, {}, true},
  };
  for (const Case& c : cases) {
    // Each case puts its units at the same spot, so units left over from the case before would add
    // contacts of their own.
    Engine::Get().ResetForTests();
    Unit a = AddUnit("A", {0, 0, 0}, c.layerA, c.touchesA);
    Unit b = AddUnit("B", {0.03f, 0, 0}, c.layerB, c.touchesB);
    Step();
    EXPECT_EQ(a.log->seen.size(), c.meet ? 1u : 0u) << c.layerA << " and " << c.layerB;
    EXPECT_EQ(b.log->seen.size(), c.meet ? 1u : 0u);
  }
}

TEST_F(TriggerVolumeTest, DestroyedObjectTakesPartUntilTheEndOfItsFrame) {
  // A unit meets two enemies in the same step and is used up by the first: the second still
  // hears of it, and it of the second.
  Unit unit = AddUnit("Unit", {0, 0, 0});
  AddUnit("First", {0.05f, 0, 0});
  Unit second = AddUnit("Second", {-0.05f, 0, 0});
  // The unit's own log goes with it at the end of the frame: keep a copy here.
  std::vector<std::string> unitSeen;
  // Contacts arrive in order of creation, so First comes before Second although Second has the
  // lower x. Destroy takes effect at the end of the frame, so the objects can still be used after
  // these calls.
  unit.log->react = [&](TriggerVolume& other) {
    unitSeen.push_back(other.object().name());
    if (other.object().name() == "First") {
      Destroy(&other.object());
      Destroy(unit.object);
    }
  };
  Step();
  EXPECT_EQ(unitSeen, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(second.log->seen, std::vector<std::string>{"Unit"});
  EXPECT_EQ(Contacts::ActiveVolumeCount(), 1u) << "both are gone after their frame";

  // A newcomer where the unit stood meets only the survivor.
  Unit late = AddUnit("Late", {0, 0, 0});
  Step();
  EXPECT_EQ(late.log->seen, std::vector<std::string>{"Second"});
}

TEST_F(TriggerVolumeTest, DisabledVolumesAndInactiveObjectsTakeNoPart) {
  Unit a = AddUnit("A", {0, 0, 0});
  Unit b = AddUnit("B", {0.03f, 0, 0});
  Unit c = AddUnit("C", {0, 0, 0.03f});
  b.trigger->SetEnabled(false);
  c.object->SetActive(false);
  Step();
  EXPECT_TRUE(a.log->seen.empty());

  b.trigger->SetEnabled(true);
  c.object->SetActive(true);
  Step();
  EXPECT_EQ(a.log->seen, (std::vector<std::string>{"B", "C"}));
}

TEST_F(TriggerVolumeTest, HandlerThatDeactivatesTheOtherSideSkipsItsDelivery) {
  Unit a = AddUnit("A", {0, 0, 0});
  Unit b = AddUnit("B", {0.03f, 0, 0});
  // A was created first and hears first. Its handler turns B off before B's turn, so B gets
  // nothing although the contact had already been found.
  a.log->react = [&](TriggerVolume& other) { other.object().SetActive(false); };
  Step();
  EXPECT_EQ(a.log->seen, std::vector<std::string>{"B"});
  EXPECT_TRUE(b.log->seen.empty());
}

TEST_F(TriggerVolumeTest, BoxTriggerFollowsItsObjectsRotationAndScale) {
  struct Case {
    float yaw;
    glm::vec3 scale;
    glm::vec3 unit;
    bool meet;
  };
  // A board 1 long (x), 0.1 deep (z) in object units.
  const Case cases[] = {
      {0, {1, 1, 1}, {0.45f, 0, 0}, true},   {0, {1, 1, 1}, {0, 0, 0.45f}, false},
      {90, {1, 1, 1}, {0.45f, 0, 0}, false}, {90, {1, 1, 1}, {0, 0, 0.45f}, true},
      {0, {2, 1, 1}, {0.9f, 0, 0}, true},    {0, {1, 1, 1}, {0.9f, 0, 0}, false},
      {90, {2, 1, 1}, {0, 0, -0.9f}, true},
  };
  for (const Case& c : cases) {
    Engine::Get().ResetForTests();
    SceneObject* gate = scene().CreateObject("Gate");
    gate->transform().SetEulerAngles({0, c.yaw, 0});
    gate->transform().SetLocalScale(c.scale);
    // The size is the full length, not half: 1.0 reaches 0.5 from the centre, plus the unit's
    // radius of 0.04. So 0.45 touches and 0.9 does not, until a scale of 2 stretches the half
    // length to 1.0. The scale follows the object's own x, which lies along z at yaw 90.
    gate->AddComponent<BoxTrigger>()->size = {1.0f, 0.3f, 0.1f};
    Unit u = AddUnit("Unit", c.unit);
    Step();
    EXPECT_EQ(u.log->seen.size(), c.meet ? 1u : 0u)
        << "yaw " << c.yaw << " scale " << c.scale.x << " at " << c.unit.x << "," << c.unit.z;
  }
}

TEST_F(TriggerVolumeTest, VolumesFollowParentsAndOffsets) {
  SceneObject* parent = scene().CreateObject("Lane");
  parent->transform().SetPosition({1, 0, 0});
  Unit a = AddUnit("A", {0, 0, 0});
  a.object->SetParent(parent);
  // Set after SetParent, so A sits exactly on its parent at (1, 0, 0) wherever the change of
  // parent left it. The offset then puts the volume at (1, 0, 0.5), 0.02 from B; without either
  // one they would be more than 0.5 apart.
  a.object->transform().SetLocalPosition({0, 0, 0});
  a.trigger->center = {0, 0, 0.5f};
  Unit b = AddUnit("B", {1, 0, 0.52f});
  Step();
  EXPECT_EQ(b.log->seen, std::vector<std::string>{"A"});
}

TEST_F(TriggerVolumeTest, QueriesReturnTriggerComponents) {
  Unit a = AddUnit("A", {0, 0, 0}, kEnemy);
  Unit b = AddUnit("B", {0.3f, 0, 0}, kPlayer);
  AddUnit("Far", {3, 0, 0}, kEnemy);
  Step();
  // At 0.3 B was outside the query's reach of 0.2 + 0.04. One frame of 1/60 s is shorter than the
  // fixed step of 0.02 s, so the queries cannot count on a step having seen the move.
  b.object->transform().SetPosition({0.1f, 0, 0});
  Frames(1);  // queries see the poses of the current frame

  std::vector<TriggerVolume*> near = Contacts::OverlapSphere({0, 0, 0}, 0.2f);
  EXPECT_EQ(near, (std::vector<TriggerVolume*>{a.trigger, b.trigger}));
  near = Contacts::OverlapSphere({0, 0, 0}, 0.2f, Contacts::Layers({kPlayer}));
  EXPECT_EQ(near, std::vector<TriggerVolume*>{b.trigger});

  // The layer filter lets the ray pass through A at the origin. B's near surface is at 0.1 - 0.04
  // = 0.06, which is 1.06 from the start at -1.
  const auto hit = Contacts::Raycast({-1, 0, 0}, {1, 0, 0}, 10.0f, Contacts::Layers({kPlayer}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->volume, b.trigger);
  EXPECT_NEAR(hit->distance, 1.06f, 1e-4f);
  EXPECT_FALSE(Contacts::Raycast({-1, 0, 0}, {-1, 0, 0}, 10.0f));
}

}  // namespace
}  // namespace engine
