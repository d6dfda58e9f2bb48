/*
 * Drives ordinary player units through gates, enemies, towers and bases on a small level, and
 * checks who survives and what is scored. Each test places its actors, runs frames so they start
 * and their contacts are handled, then moves one onto another and runs frames again. Survival is
 * read through engine::Ref or a live count, because a used-up unit leaves the scene. Where several
 * contacts fall in one step, the tests fix the total outcome and leave open which contact comes
 * first.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"

namespace battle_test {
namespace {

using game::Character;
using game::Enemy;
using game::MULTIPLY;

class CharacterTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
  // A unit as a tower sends it, started where it stands.
  Character* Spawn(glm::vec3 at, bool canMultiply = true) {
    Character* unit = Place<Character>("Prefabs/Test/Unit", at);
    // Set before any frame runs, so a unit spawned right on a gate already has the right
    // permission when the contact is handled.
    unit->canMultiply = canMultiply;
    unit->ActiveCharacter(*unit, 0);
    return unit;
  }
  Enemy* SpawnEnemy(glm::vec3 at) {
    Enemy* enemy = Place<Enemy>("Prefabs/Test/Enemy", at);
    enemy->ActiveCharacter(*enemy, 0);
    return enemy;
  }
};

TEST_F(CharacterTest, ClonesMultiplyAgainAtTheNextGate) {
  AddGate(MULTIPLY::X2, {0.0f, 0.0f, 0.0f});
  AddGate(MULTIPLY::X1, {0.0f, 0.0f, 1.0f});
  Character* unit = Spawn({0.0f, 0.0f, -1.0f});
  // The unit starts at z -1, clear of both gates, so these frames only start it; the gate contact
  // comes from the move below.
  Frames(2);
  MoveTo(*unit, {0.0f, 0.0f, 0.0f});
  Frames(2);
  // X2 adds two clones to the one unit: 1 + 2 = 3. The X1 gate then adds one for each of them: 3 +
  // 3 = 6, which holds only if clones may multiply too.
  ASSERT_EQ(CountLive<Character>(), 3);
  for (Character* c : scene().FindObjectsOfType<Character>()) MoveTo(*c, {0.0f, 0.0f, 1.0f});
  Frames(2);
  EXPECT_EQ(CountLive<Character>(), 6);  // each of the three adds one
}

TEST_F(CharacterTest, AnX0GateCountsAsPassedAndClonesNothing) {
  game::Multiply* gate = AddGate(MULTIPLY::X0, {0.0f, 0.0f, 0.0f});
  Character* unit = Spawn({0.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(CountLive<Character>(), 1);
  // The unit remembers a passed gate by the instance id of its trigger. Exactly one entry is
  // expected, although the unit stands in the gate for more than one frame.
  EXPECT_EQ(unit->instanceID,
            std::vector<int>{gate->GetComponent<engine::BoxTrigger>()->InstanceId()});
}

TEST_F(CharacterTest, AUnitThatMayNotMultiplyPassesUntouched) {
  AddGate(MULTIPLY::X6, {0.0f, 0.0f, 0.0f});
  Character* unit = Spawn({0.0f, 0.0f, 0.0f}, false);
  Frames(2);
  EXPECT_EQ(CountLive<Character>(), 1);
  // Unlike at an X0 gate, the gate is not even recorded when multiplying is forbidden.
  EXPECT_TRUE(unit->instanceID.empty());
}

TEST_F(CharacterTest, MeetingAnEnemyTradesBothAndScores) {
  Character* unit = Spawn({0.5f, 0.0f, 0.0f});
  Enemy* enemy = SpawnEnemy({-0.5f, 0.0f, 0.0f});
  // Both references are taken while the two are alive. They read false once the objects are gone,
  // when the raw pointers may no longer be used.
  engine::Ref<Character> ours(unit);
  engine::Ref<Enemy> theirs(enemy);
  Frames(2);
  // Cleared after the setup frames so that the 1 expected below comes from this trade alone.
  gm->TempExp = 0;
  MoveTo(*enemy, {0.52f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_FALSE(ours);
  EXPECT_FALSE(theirs);
  EXPECT_EQ(gm->TempScore, 10);
  EXPECT_EQ(gm->TempExp, 1);
  EXPECT_EQ(hud->score->text, "10");
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Hit", "HitEnemy"}));
}

// One unit, one trade: a unit used up in a step trades with no second enemy, and an enemy
// already traded (or spent on a tower) in that step is not traded again.
TEST_F(CharacterTest, TwoUnitsMeetingOneEnemyTradeOnce) {
  Spawn({0.5f, 0.0f, 0.0f});
  Spawn({0.5f, 0.0f, 0.01f});
  Enemy* enemy = SpawnEnemy({-0.5f, 0.0f, 0.0f});
  engine::Ref<Enemy> theirs(enemy);
  Frames(2);
  MoveTo(*enemy, {0.5f, 0.0f, 0.005f});  // onto both units at once
  Frames(2);
  EXPECT_FALSE(theirs);
  // Which of the two units is used up is left open; only the count matters. A second trade would
  // leave 0 units and a score of 20.
  EXPECT_EQ(CountLive<Character>(), 1);
  EXPECT_EQ(gm->TempScore, 10);
  EXPECT_EQ(hud->score->text, "10");
}

TEST_F(CharacterTest, OneUnitMeetingTwoEnemiesTradesOnce) {
  Character* unit = Spawn({-0.5f, 0.0f, 0.0f});
  engine::Ref<Character> ours(unit);
  SpawnEnemy({0.5f, 0.0f, 0.0f});
  SpawnEnemy({0.5f, 0.0f, 0.01f});
  Frames(2);
  MoveTo(*unit, {0.5f, 0.0f, 0.005f});
  Frames(2);
  EXPECT_FALSE(ours);
  EXPECT_EQ(CountLive<Enemy>(), 1);
  EXPECT_EQ(gm->TempScore, 10);
}

TEST_F(CharacterTest, AnEnemySpentOnATowerInTheSameStepIsNotTradedToo) {
  game::Tower* tower = AddTower(game::TOWER::MID, {0.0f, 0.0f, -3.3f});
  Frames(1);
  // Read after a frame has set the tower up, so the later comparison does not depend on a fixed
  // health value.
  const float full = tower->health;
  Spawn({0.1f, 0.0f, -3.3f});
  Enemy* enemy = SpawnEnemy({0.1f, 0.0f, -2.0f});
  Frames(2);
  MoveTo(*enemy, {0.1f, 0.0f, -3.3f});  // onto the tower and the unit in one step
  Frames(2);
  const int towerHits = tower->health < full ? 1 : 0;
  const int trades = gm->TempScore / 10;
  // Either contact may be handled first, so the sum is checked: a tower hit gives 1 + 0, a trade
  // with its 10 points gives 0 + 1. Handling both would give 2.
  EXPECT_EQ(towerHits + trades, 1);
}

TEST_F(CharacterTest, TheEnemyBaseTakesTenOnlyDuringPlay) {
  game::EnemyBase* base = AddEnemyBase(500.0f);
  Frames(1);
  engine::Ref<Character> first(Spawn({0.0f, 0.0f, 3.0f}));
  Frames(2);
  // One unit costs the base 10: 500 - 10 = 490.
  EXPECT_FLOAT_EQ(base->health, 490.0f);
  EXPECT_FALSE(first);
  gm->SetTutorial(true);
  gm->IsGameplay = false;
  engine::Ref<Character> second(Spawn({0.0f, 0.0f, 3.0f}));
  Frames(2);
  EXPECT_FLOAT_EQ(base->health, 490.0f);  // ignored by the base, but the unit is used up
  EXPECT_FALSE(second);
}

TEST_F(CharacterTest, DuringTheTutorialUnitsKeepWalking) {
  AddFloor();
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  level->Init();
  gm->IsGameplay = false;
  gm->SetTutorial(true);
  Character* unit = Spawn({0.0f, 0.0f, -3.0f});
  unit->target = &tower->object();
  unit->WalkToTower();
  Frames(30);
  EXPECT_FALSE(unit->isWin);
  // Thirty frames are half a second, in which the unit must cover more than 0.2 from its start at
  // -3. Play is off, yet the tutorial keeps it from stopping in the win state.
  EXPECT_GT(unit->transform().position().z, -3.0f + 0.2f);
}

TEST_F(CharacterTest, WhenItsTowerFallsItTurnsToTheBaseWithinASecond) {
  AddFloor();
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {-1.1f, 0.0f, 1.8f});
  game::EnemyBase* base = AddEnemyBase(500.0f, {1.0f, 0.0f, 3.0f});
  level->Init();
  Character* unit = Place<Character>("Prefabs/Test/Unit", {-1.1f, 0.0f, -3.0f});
  unit->target = &tower->object();
  unit->enemyBase = &base->object();
  unit->ActiveCharacter(*unit, 0);
  Frames(5);
  ASSERT_TRUE(unit->agent->HasDestination());
  // The tower stands at x -1.1 and the base at x 1.0, so the sign of the destination's x tells
  // which of them the unit follows.
  EXPECT_LT(unit->agent->destination().x, -0.5f);
  tower->TakeDamage(1000);
  // Just over the one second the unit is allowed for noticing the loss and choosing the base.
  Seconds(1.05f);
  EXPECT_GT(unit->agent->destination().x, 0.5f);
  EXPECT_GT(unit->agent->destination().z, 2.0f);
}

TEST_F(CharacterTest, ACloneTakesOverTheTargetsOfItsOrigin) {
  AddGate(MULTIPLY::X1, {0.0f, 0.0f, 0.0f});
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  game::EnemyBase* base = AddEnemyBase(500.0f);
  Character* unit = Place<Character>("Prefabs/Test/Unit", {0.0f, 0.0f, 0.0f});
  unit->canMultiply = true;
  unit->target = &tower->object();
  unit->enemyBase = &base->object();
  // Both targets are set before the first frame handles the gate contact, so the clone has
  // something to take over.
  unit->ActiveCharacter(*unit, 0);
  Frames(2);
  ASSERT_EQ(CountLive<Character>(), 2);
  for (const Character* c : scene().FindObjectsOfType<Character>()) {
    EXPECT_EQ(c->target.get(), &tower->object());
    EXPECT_EQ(c->enemyBase.get(), &base->object());
  }
}

}  // namespace
}  // namespace battle_test
