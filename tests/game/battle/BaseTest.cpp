/*
 * Checks how both bases lose health, show it and end the level when it runs out. The fixture puts
 * two player towers, two enemy towers and both bases into one level, and each test hits a base
 * through TakeDamage and reads its label, its fill and the game manager's flags. The two timeline
 * tests then run frames past a fall to see what is destroyed, when, and when the level number
 * moves.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/platform/Vibration.h"
#include "game/battle/Base.h"
#include "game/battle/EnemyBase.h"

namespace battle_test {
namespace {

class BaseTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    left = AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f});
    right = AddTower(game::TOWER::RIGHT, {1.1f, 0, -3.3f});
    enemyA = AddEnemyTower("A", {-1.1f, 0, 1.8f});
    enemyB = AddEnemyTower("B", {1.1f, 0, 1.8f});
    base = AddBase(1000);
    // The 800 given here does not last on level 1: once SetUp is done the enemy base holds 500.
    enemyBase = AddEnemyBase(800);
    level->Init();
    Frames(1);
    // Drops the vibrations asked for during set-up, so the timelines compare only their own.
    engine::Vibration::TakeRequests();
  }

  game::Tower* left = nullptr;
  game::Tower* right = nullptr;
  game::EnemyTower* enemyA = nullptr;
  game::EnemyTower* enemyB = nullptr;
  game::Base* base = nullptr;
  game::EnemyBase* enemyBase = nullptr;
};

TEST_F(BaseTest, NoDamageOutsidePlay) {
  base->TakeDamage(10);
  enemyBase->TakeDamage(10);
  EXPECT_FLOAT_EQ(base->health, 1000.0f);
  EXPECT_FLOAT_EQ(enemyBase->health, 500.0f);
}

TEST_F(BaseTest, ThePlayersBaseShowsHealthAgainstAThousand) {
  base->health = 600.0f;
  StartPlay();
  // 600 - 10 leaves 590, and the fill is 590 / 1000 = 0.59: measured against a thousand, not
  // against the 600 it held before the hit.
  base->TakeDamage(10);
  EXPECT_FLOAT_EQ(base->health, 590.0f);
  EXPECT_EQ(base->hp->text, "590");
  EXPECT_FLOAT_EQ(base->fill->FillAmount(), 0.59f);
}

TEST_F(BaseTest, TheEnemyBaseHas500OnTheFirstFiveLevels) {
  EXPECT_FLOAT_EQ(enemyBase->health, 500.0f);
  EXPECT_FLOAT_EQ(enemyBase->maxHP, 500.0f);
  StartPlay();
  // 49 hits of 10 take 490 of the 500, so play is still on with 10 left.
  for (int hit = 0; hit < 49; ++hit) enemyBase->TakeDamage(10);
  EXPECT_TRUE(gm->IsGameplay);
  EXPECT_FLOAT_EQ(enemyBase->fill->FillAmount(), 10.0f / 500.0f);
  enemyBase->TakeDamage(10);  // the fiftieth unit
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_TRUE(gm->IsWin);
}

TEST_F(BaseTest, LaterLevelsKeepTheScenesHealth) {
  // The level has to be set before the new base runs its first frame, or it would get the early
  // levels' 500.
  gm->SetLevel(6);
  game::EnemyBase* later = AddEnemyBase(800);
  Frames(1);
  EXPECT_FLOAT_EQ(later->health, 800.0f);
  EXPECT_FLOAT_EQ(later->maxHP, 800.0f);
}

TEST_F(BaseTest, TwentyHeroHitsWinLevelThree) {
  StartPlay();
  for (int hit = 0; hit < 19; ++hit) enemyBase->TakeDamage(25);
  EXPECT_TRUE(gm->IsGameplay);
  enemyBase->TakeDamage(25);
  EXPECT_TRUE(gm->IsWin);
}

TEST_F(BaseTest, AnOverkillShowsZero) {
  // 5 - 10 leaves -5: the label stops at zero while the health field keeps the negative value.
  base->health = 5.0f;
  StartPlay();
  base->TakeDamage(10);
  EXPECT_EQ(base->hp->text, "0");
  EXPECT_FLOAT_EQ(base->health, -5.0f);
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_FALSE(gm->IsWin);
}

TEST_F(BaseTest, TheLossTimeline) {
  // A Ref turns false once its object is destroyed, which the raw fixture pointers cannot show.
  engine::Ref<game::Base> ourBase(base);
  engine::Ref<game::Tower> standing(right);
  StartPlay();
  left->timer = 1.0f;
  gm->CurrSpawn = 5.0f;
  left->Spawn();  // the left tower has spawned, the right one never did
  engine::Ref<game::Tower> used(left);
  base->health = 10.0f;
  base->TakeDamage(10);
  base->TakeDamage(10);  // play is off: ignored
  EXPECT_EQ(base->hp->text, "0");
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_EQ(engine::Vibration::TakeRequests(), (std::vector<int>{25, 100}));
  Frames(1);
  EXPECT_FALSE(used);  // exploded at its next frame
  EXPECT_TRUE(standing);
  EXPECT_TRUE(ourBase);
  // 54 frames after the first one, still short of the 60 that make a second; the next 12 pass it.
  Seconds(0.9f);
  EXPECT_TRUE(standing);
  EXPECT_TRUE(ourBase);
  Seconds(0.2f);  // one second after the fall
  EXPECT_FALSE(standing);
  EXPECT_FALSE(ourBase);
  EXPECT_FALSE(level->ourBase);
  EXPECT_EQ(engine::Vibration::TakeRequests(), std::vector<int>{100});
  EXPECT_EQ(gm->Level(), 1);
}

TEST_F(BaseTest, TheWinTimeline) {
  engine::Ref<game::EnemyBase> theirBase(enemyBase);
  engine::Ref<game::EnemyTower> a(enemyA);
  engine::Ref<game::EnemyTower> b(enemyB);
  engine::Ref<game::Tower> ours(left);
  // Enemy towers take damage before play starts, unlike the bases.
  enemyB->TakeDamage(1000);  // one enemy tower is already down
  StartPlay();
  left->timer = 1.0f;
  gm->CurrSpawn = 5.0f;
  left->Spawn();
  gm->TempExp = 0;
  const int expBefore = gm->PlayerExp();
  enemyBase->health = 10.0f;
  enemyBase->TakeDamage(10);
  EXPECT_EQ(enemyBase->hp->text, "0");
  EXPECT_TRUE(gm->IsWin);
  EXPECT_FALSE(gm->IsGameplay);
  Frames(1);
  EXPECT_EQ(gm->PlayerExp(), expBefore + 1500);  // the finish moved the level's experience
  EXPECT_TRUE(a);
  EXPECT_TRUE(theirBase);
  engine::Vibration::TakeRequests();
  Seconds(1.1f);
  EXPECT_FALSE(a);
  EXPECT_FALSE(theirBase);
  EXPECT_TRUE(ours);  // a won level keeps the player's towers
  // The tower that fell before, then the other one and the base; the confetti stays.
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Explosion_Fire", "Explosion_Fire",
                                                 "Explosion_Fire", "Conffeti"}));
  EXPECT_EQ(engine::Vibration::TakeRequests(), std::vector<int>{100});
  EXPECT_EQ(gm->Level(), 1);
  // 1 + 66 frames, 8 more inside Effects() and these 240 make 315, past the 300 of five seconds.
  Seconds(4.0f);  // five seconds after the fall the level advances with the win screen
  EXPECT_EQ(gm->Level(), 2);
  EXPECT_EQ(CountInLevel("Conffeti"), 1);  // until the next level replaces this one
}

}  // namespace
}  // namespace battle_test
