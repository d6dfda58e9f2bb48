/*
 * Covers the enemy tower's health by player level, the timing of its waves and the reward for its
 * fall. The tower polls for play, waits its first delay, sends a wave one unit at a time, then
 * pauses before the next. Tests therefore run simulated seconds and count the objects named
 * "Enemy" in the level.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/platform/Vibration.h"
#include "game/battle/EnemyTower.h"

namespace battle_test {
namespace {

using game::EnemyTower;

TEST(EnemyTowerRules, HealthByLevel) {
  // The pairs sit on both sides of a change, such as 5 with 300 and 6 with 500. From level 50 the
  // health stays at 1000, as 51 and 120 show.
  const struct {
    int level, health;
  } cases[] = {{1, 300},  {5, 300},  {6, 500},  {9, 500},   {10, 600},  {19, 600},  {20, 700},
               {39, 800}, {40, 900}, {49, 900}, {50, 1000}, {51, 1000}, {120, 1000}};
  for (const auto& c : cases) EXPECT_EQ(EnemyTower::HealthForLevel(c.level), c.health) << c.level;
}

class EnemyTowerTest : public BattleFixture {
 protected:
  EnemyTower* MakeTower(int spawnWave = 3, float spawnTimer = 5.0f) {
    MakeLevel();
    EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
    tower->character = engine::ResourceStore::Get().LoadTemplate("Prefabs/Test/Enemy");
    tower->spawnWave = spawnWave;
    tower->spawnTimer = spawnTimer;
    engine::SceneObject* spawn = scene().CreateObject("SpawnPos", &tower->object());
    // Local to the tower at z 1.8, so units appear at world z 1.4.
    spawn->transform().SetLocalPosition({0.0f, 0.0f, -0.4f});
    tower->spawnPos = spawn;
    level->Init();
    return tower;
  }
  int Enemies() const { return CountInLevel("Enemy"); }
};

TEST_F(EnemyTowerTest, HealthComesFromThePlayersLevel) {
  // Set before the tower is built, since its health is worked out from the level during setup.
  gm->SetLevel(6);
  EnemyTower* tower = MakeTower();
  Frames(1);
  EXPECT_FLOAT_EQ(tower->health, 500.0f);
  EXPECT_FLOAT_EQ(tower->maxHealth, 500.0f);
  EXPECT_EQ(tower->hp->text, "500");
}

TEST_F(EnemyTowerTest, TheFirstWaveWaitsForPlayAndTheFirstDelay) {
  EnemyTower* tower = MakeTower(3);
  ASSERT_EQ(tower->firstDelay, 2);
  Seconds(10);
  EXPECT_EQ(Enemies(), 0);  // no play, no wave
  StartPlay();
  // Play is noticed at the next 2-second poll, then the first delay of 2 s passes.
  Seconds(1.5f);
  EXPECT_EQ(Enemies(), 0);
  // The 1.5 s before were shorter than the delay alone, so no wave was possible. The 4.5 s in
  // total exceed the longest wait, 2 s of polling plus 2 s of delay.
  Seconds(3.0f);
  EXPECT_EQ(Enemies(), 3);
}

TEST_F(EnemyTowerTest, AWaveLeavesOneUnitPerFixedStepFromTheSameSpot) {
  EnemyTower* tower = MakeTower(5);
  tower->firstDelay = 0;
  StartPlay();
  int frames = 0;
  // Stepping frame by frame catches the moment the first unit appears, wherever the poll falls.
  // The cap of 600 frames, 10 s, ends the loop if no wave comes.
  while (Enemies() == 0 && frames < 600) {
    Frames(1);
    ++frames;
  }
  ASSERT_EQ(Enemies(), 1);
  Frames(5);  // 5 frames of 1/60 s hold at least 4 fixed steps of 0.02 s
  EXPECT_EQ(Enemies(), 5);
  for (const engine::SceneObject* unit : level->object().children()) {
    if (unit->name() != "Enemy") continue;
    EXPECT_FLOAT_EQ(unit->transform().position().z, 1.8f - 0.4f);
  }
}

TEST_F(EnemyTowerTest, WavesRepeatAfterThePauseUntilPlayStops) {
  EnemyTower* tower = MakeTower(2, 3.0f);
  tower->firstDelay = 0;
  StartPlay();
  Seconds(2.5f);
  EXPECT_EQ(Enemies(), 2);
  // The wait exceeds the 3 s pause only together with the time left over from above, enough for
  // one more wave of two but not for a third.
  Seconds(3.0f);
  EXPECT_EQ(Enemies(), 4);
  gm->IsGameplay = false;
  Seconds(10.0f);
  EXPECT_EQ(Enemies(), 4);
}

TEST_F(EnemyTowerTest, ItsFallIsWorthExperienceOnce) {
  EnemyTower* tower = MakeTower();
  Frames(1);
  gm->TempExp = 0;
  // Empties the pending requests so that the last check sees only what the fall itself asked for.
  engine::Vibration::TakeRequests();
  // 29 hits of 10 take 290 of the 300 health, leaving 10 and a bar filled to 10/300.
  for (int hit = 0; hit < 29; ++hit) tower->TakeDamage(10);
  EXPECT_EQ(tower->hp->text, "10");
  EXPECT_NEAR(tower->fillHp->FillAmount(), 10.0f / 300.0f, 1e-5f);
  EXPECT_EQ(gm->TempExp, 0);
  tower->TakeDamage(25);  // a hero: 10 -> -15
  EXPECT_TRUE(tower->object().IsDestroyed());
  EXPECT_EQ(gm->TempExp, 200);
  tower->TakeDamage(10);  // another hit in the same step counts nothing more
  EXPECT_EQ(gm->TempExp, 200);
  EXPECT_EQ(engine::Vibration::TakeRequests(), std::vector<int>{50});
}

TEST_F(EnemyTowerTest, DamageCountsDuringTheTutorial) {
  EnemyTower* tower = MakeTower();
  Frames(1);
  gm->SetTutorial(true);
  gm->IsGameplay = false;
  // Exactly the full health at level 1: reaching zero is enough to fall.
  tower->TakeDamage(300);
  EXPECT_TRUE(tower->object().IsDestroyed());
  EXPECT_EQ(gm->TempExp, 200);
}

TEST_F(EnemyTowerTest, ADestroyedTowerSendsNoMoreWaves) {
  EnemyTower* tower = MakeTower(1, 1.0f);
  tower->firstDelay = 0;
  StartPlay();
  Seconds(2.5f);
  // The count at the fall is the reference, since 5 s would otherwise hold several more waves at a
  // pause of 1 s.
  const int sent = Enemies();
  EXPECT_GE(sent, 1);
  tower->TakeDamage(1000);
  Seconds(5.0f);
  EXPECT_EQ(Enemies(), sent);
}

}  // namespace
}  // namespace battle_test
