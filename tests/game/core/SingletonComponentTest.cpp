/*
 * Checks how a service type finds, creates and gives up its single instance. The first access
 * searches the active objects of the scene and makes a "(singleton)" object if there is none, and
 * later accesses return the same component. Destroying a component of the type closes the type,
 * and Instance() then returns null until the engine is reset. This state is held per type, so the
 * order of placing, first access and destroying decides each result.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "game/core/SingletonComponent.h"
#include "game/services/AdsManager.h"

namespace {

using engine::SceneObject;

// Unregistered services: their objects are named after the class.
class Radio : public game::SingletonComponent<Radio> {};
// A second type, needed to show that closing one service leaves another one open.
class Lamp : public game::SingletonComponent<Lamp> {};

class SingletonComponentTest : public core_test::CoreFixture {
 protected:
  Radio* AddRadio(const std::string& name, bool active = true) {
    SceneObject* holder = scene().CreateObject(name);
    // The object is switched before the component is added, so an inactive Radio is never active,
    // not even for a moment.
    holder->SetActive(active);
    return holder->AddComponent<Radio>();
  }
};

struct FindCase {
  const char* label;
  int activeInScene;    // active Radios placed before the first access
  int inactiveInScene;  // inactive ones (never found)
  bool expectCreated;   // a "(singleton) Radio" object is made
  bool expectKept;      // the instance's object survives scene changes
};

class SingletonFirstAccess : public SingletonComponentTest,
                             public testing::WithParamInterface<FindCase> {};

// The number of active Radios decides the outcome. None: one is created and kept across scenes.
// One: it is returned with its flag untouched. Two or more: the first is returned and marked as
// kept.
TEST_P(SingletonFirstAccess, FindsOrCreatesTheInstance) {
  const FindCase& c = GetParam();
  std::vector<Radio*> placed;
  // The inactive ones are placed first, so in the mixed case the search has to pass over an older
  // object. They are left out of the placed list because they must not be returned.
  for (int i = 0; i < c.inactiveInScene; ++i) AddRadio("off" + std::to_string(i), false);
  for (int i = 0; i < c.activeInScene; ++i) placed.push_back(AddRadio("on" + std::to_string(i)));
  const int objectsBefore = scene().LiveObjectCount();

  Radio* radio = Radio::Instance();

  ASSERT_NE(radio, nullptr);
  EXPECT_EQ(radio->object().keepAcrossScenes, c.expectKept);
  EXPECT_EQ(scene().LiveObjectCount(), objectsBefore + (c.expectCreated ? 1 : 0));
  if (c.expectCreated) {
    EXPECT_EQ(radio->object().name(), "(singleton) Radio");
  } else {
    EXPECT_EQ(radio, placed.front());
    for (size_t i = 1; i < placed.size(); ++i) {
      EXPECT_FALSE(placed[i]->IsDestroyed());  // duplicates stay where they are
      EXPECT_FALSE(placed[i]->object().keepAcrossScenes);
    }
  }
  EXPECT_EQ(Radio::Instance(), radio);  // no second search or creation
  EXPECT_EQ(scene().LiveObjectCount(), objectsBefore + (c.expectCreated ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, SingletonFirstAccess,
                         testing::Values(FindCase{"NoneCreatesOne", 0, 0, true, true},
                                         FindCase{"OneIsReturnedAsItIs", 1, 0, false, false},
                                         FindCase{"TwoKeepsTheFirst", 2, 0, false, true},
                                         FindCase{"ThreeKeepsTheFirst", 3, 0, false, true},
                                         FindCase{"InactiveOnesAreNotFound", 0, 2, true, true},
                                         FindCase{"InactiveOnesDoNotCount", 1, 1, false, false}),
                         [](const testing::TestParamInfo<FindCase>& info) {
                           return info.param.label;
                         });

TEST_F(SingletonComponentTest, CreatedObjectCarriesTheRegisteredTypeName) {
  game::AdsManager* ads = game::AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  EXPECT_EQ(ads->object().name(), "(singleton) AdsManager");
}

TEST_F(SingletonComponentTest, AfterADestroyNoInstanceIsHandedOutAgain) {
  Radio* first = AddRadio("first");
  // Stays active in the scene, so it is the one a fresh search would find after the first is gone.
  AddRadio("second");
  ASSERT_EQ(Radio::Instance(), first);

  engine::Destroy(&first->object());
  EXPECT_EQ(Radio::Instance(), first);  // still there until the end of the frame
  Frames(1);

  EXPECT_EQ(Radio::Instance(), nullptr);  // even though "second" is present
  const int objects = scene().LiveObjectCount();
  Frames(1);
  EXPECT_EQ(Radio::Instance(), nullptr);
  EXPECT_EQ(scene().LiveObjectCount(), objects);  // nothing created either
}

// The destroyed component is the duplicate and not the instance in use. The instance lives on, yet
// Instance() returns null, so holders of the old pointer keep a live object that new callers can
// no longer reach.
TEST_F(SingletonComponentTest, DestroyingAnyComponentOfTheTypeEndsItsAccess) {
  AddRadio("kept");
  Radio* duplicate = AddRadio("duplicate");
  Radio* radio = Radio::Instance();
  engine::Destroy(duplicate);
  Frames(1);

  EXPECT_FALSE(radio->IsDestroyed());
  EXPECT_EQ(Radio::Instance(), nullptr);
}

// Radio is closed here without Instance() having been called once: destroying the component is
// enough.
TEST_F(SingletonComponentTest, EachServiceTypeHasItsOwnState) {
  Radio* radio = AddRadio("radio");
  engine::Destroy(radio);
  Frames(1);
  ASSERT_EQ(Radio::Instance(), nullptr);

  Lamp* lamp = Lamp::Instance();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->object().name(), "(singleton) Lamp");
}

TEST_F(SingletonComponentTest, AResetStartsTheTypeOver) {
  // A reset starts the type over, as a new run would.
  Radio* radio = Radio::Instance();
  ASSERT_NE(radio, nullptr);
  engine::Engine::Get().ResetForTests();
  Radio* again = Radio::Instance();
  ASSERT_NE(again, nullptr);
  // The name is compared and not the pointer, since a new object may be given the address of the
  // old one.
  EXPECT_EQ(again->object().name(), "(singleton) Radio");
}

}  // namespace
