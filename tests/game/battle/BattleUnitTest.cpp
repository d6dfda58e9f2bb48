// The rules the player's two unit classes share, run once for each of them; what differs (the
// score of a trade, a hero's health, the tutorial) stays in CharacterTest and HeroTest.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/Hero.h"

namespace battle_test {
namespace {

using game::BattleUnit;
using game::MULTIPLY;

struct UnitKind {
  const char* name;
  const char* path;  // its test template
  int damage;        // to an enemy tower or the enemy base
};

// Runs every TEST_P below once for each UnitKind, reaching the unit through BattleUnit so that the
// same checks fit both classes.
class PlayerUnitTest : public BattleFixture, public testing::WithParamInterface<UnitKind> {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
  BattleUnit* Spawn(glm::vec3 at) {
    // Looking the component up by its base class finds a Character or a Hero, whichever the
    // template carries.
    BattleUnit* unit = Place<BattleUnit>(GetParam().path, at);
    unit->canMultiply = true;
    unit->ActiveCharacter(*unit, 0);
    return unit;
  }
  int LiveUnits() const { return CountLive<BattleUnit>(); }
};

TEST_P(PlayerUnitTest, BuildingsOfTheOtherSideTakeItsDamageAndUseItUp) {
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {-1.0f, 0.0f, 1.8f});
  game::EnemyBase* base = AddEnemyBase(500.0f, {1.0f, 0.0f, 3.0f});
  AddObstacle({0.0f, 0.0f, -2.0f});
  // Lets the buildings start before any unit arrives, so the health read next is the one the hit
  // is taken from.
  Frames(1);
  const float towerHealth = tower->health;
  const struct {
    const char* what;
    glm::vec3 at;
  } cases[] = {{"enemy tower", {-1.0f, 0.0f, 1.8f}},
               {"enemy base", {1.0f, 0.0f, 3.0f}},
               {"obstacle", {0.0f, 0.0f, -2.0f}}};
  for (const auto& c : cases) {
    // The unit appears inside the building's volume, and the frames that Effects() runs are enough
    // for it to touch, deal its damage and be destroyed.
    engine::Ref<BattleUnit> unit(Spawn(c.at));
    EXPECT_EQ(Effects(), std::vector<std::string>{"Hit"}) << c.what;
    EXPECT_FALSE(unit) << c.what;
  }
  // Exactly one hit counts: the base goes from 500 to 490 for a Character and to 475 for a Hero.
  EXPECT_FLOAT_EQ(tower->health, towerHealth - static_cast<float>(GetParam().damage));
  EXPECT_FLOAT_EQ(base->health, 500.0f - static_cast<float>(GetParam().damage));
}

TEST_P(PlayerUnitTest, ItsOwnBaseIsIgnored) {
  game::Base* base = AddBase(1000.0f);
  engine::Ref<BattleUnit> unit(Spawn({0.0f, 0.0f, -4.4f}));
  Frames(3);
  EXPECT_TRUE(unit);
  EXPECT_FLOAT_EQ(base->health, 1000.0f);
}

TEST_P(PlayerUnitTest, AGateClonesItOnceAndTheClonesCarryTheGate) {
  game::Multiply* gate = AddGate(MULTIPLY::X2, {0.0f, 0.0f, 0.0f});
  BattleUnit* unit = Spawn({0.0f, 0.0f, -1.0f});
  Frames(2);
  MoveTo(*unit, {0.0f, 0.0f, 0.0f});
  Frames(2);
  // X2 adds two clones to the unit that touched the gate, which makes three.
  EXPECT_EQ(LiveUnits(), 3);
  // A unit remembers a gate by the instance id of its trigger, not of its Multiply component.
  const int gateId = gate->GetComponent<engine::BoxTrigger>()->InstanceId();
  for (const BattleUnit* u : scene().FindObjectsOfType<BattleUnit>()) {
    EXPECT_EQ(typeid(*u), typeid(*unit));  // clones of its own class
    EXPECT_EQ(u->instanceID, std::vector<int>{gateId});
    EXPECT_EQ(u->object().parent(), &level->object());
  }
  // Leaving and coming back makes a fresh touch for all three; the stored id is what keeps the
  // count from growing.
  for (BattleUnit* u : scene().FindObjectsOfType<BattleUnit>()) MoveTo(*u, {0.0f, 0.0f, -1.0f});
  Frames(2);
  for (BattleUnit* u : scene().FindObjectsOfType<BattleUnit>()) MoveTo(*u, {0.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(LiveUnits(), 3);
}

TEST_P(PlayerUnitTest, AnEnemyUnitIsRemovedWithBothEffects) {
  Spawn({0.5f, 0.0f, 0.0f});
  auto* enemy = Place<game::Enemy>("Prefabs/Test/Enemy", {-0.5f, 0.0f, 0.0f});
  enemy->ActiveCharacter(*enemy, 0);
  engine::Ref<game::Enemy> theirs(enemy);
  Frames(2);
  // From a full unit apart to 0.02 from the player's unit, so the two volumes overlap.
  MoveTo(*enemy, {0.52f, 0.0f, 0.0f});
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Hit", "HitEnemy"}));
  EXPECT_FALSE(theirs);
}

TEST_P(PlayerUnitTest, TheEndOfTheLevel) {
  for (const bool won : {true, false}) {
    engine::Ref<BattleUnit> unit(Spawn({0.0f, 0.0f, 0.0f}));
    Frames(1);
    gm->IsGameplay = false;
    gm->IsWin = won;
    Frames(1);
    if (won) {
      // Stops here if the unit is gone, as the lines below read through it.
      ASSERT_TRUE(unit);
      EXPECT_TRUE(unit->isWin);
      EXPECT_EQ(unit->animator->CurrentState(), "Win");
      EXPECT_TRUE(unit->agent->IsStopped());
      EXPECT_EQ(unit->agent->velocity(), glm::vec3(0.0f));
      // A won level leaves the unit standing, so it is removed by hand before the lost round
      // spawns its own.
      engine::Destroy(&unit->object());
    } else {
      EXPECT_FALSE(unit);
      EXPECT_EQ(Effects(), std::vector<std::string>{"Hit"});
    }
    Frames(1);
    // Empties the effects list, so the lost round sees only its own "Hit".
    game::ParticleManager::TakeStartedEffects();
    StartPlay();
  }
}

INSTANTIATE_TEST_SUITE_P(BothPlayerUnits, PlayerUnitTest,
                         testing::Values(UnitKind{"Character", "Prefabs/Test/Unit", 10},
                                         UnitKind{"Hero", "Prefabs/Test/Hero1", 25}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_test
