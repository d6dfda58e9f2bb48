/*
 * Checks how heroes differ from ordinary units: they have health, so they outlast several enemies,
 * lose 10 in each fight and score nothing. They also hit an enemy tower for a fixed 25 and
 * multiply into fresh copies. Health is worked out from the hero level in the first frame, so
 * tests set the level before spawning and run a frame before reading it. Meet() provides one
 * complete fight.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/Hero.h"

namespace battle_test {
namespace {

using game::Enemy;
using game::Hero;
using game::MULTIPLY;

TEST(HeroRules, HealthFromTheHeroLevel) {
  // Health grows by 5 a level from 30, while an enemy takes 10. Level 2 with 35 thus lasts for a
  // fourth enemy: (35 + 9) / 10 = 4 in whole numbers.
  const struct {
    int level, health, enemies;
  } cases[] = {{1, 30, 3}, {2, 35, 4}, {3, 40, 4}, {4, 45, 5}, {5, 50, 5},
               {6, 55, 6}, {7, 60, 6}, {8, 65, 7}, {9, 70, 7}, {10, 75, 8}};
  for (const auto& c : cases) {
    EXPECT_EQ(Hero::HealthForLevel(c.level), c.health) << "level " << c.level;
    // Enemy units it removes before it falls: ceil(health / 10).
    EXPECT_EQ((Hero::HealthForLevel(c.level) + 9) / 10, c.enemies) << "level " << c.level;
  }
}

class HeroTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
  Hero* Spawn(glm::vec3 at, const std::string& path = "Prefabs/Test/Hero1") {
    Hero* hero = Place<Hero>(path, at);
    hero->canMultiply = true;
    hero->ActiveCharacter(*hero, 0);
    return hero;
  }
  // An enemy unit dropped onto the hero.
  engine::Ref<Enemy> Meet(Hero& hero) {
    Enemy* enemy = Place<Enemy>("Prefabs/Test/Enemy", hero.transform().position());
    enemy->ActiveCharacter(*enemy, 0);
    const engine::Ref<Enemy> ref(enemy);  // taken while the enemy is surely alive
    // The fight takes place in these frames and may destroy the hero. A caller that goes on using
    // it must know that it survives, or hold a Ref.
    Frames(2);
    return ref;
  }
};

TEST_F(HeroTest, ItsHealthComesFromTheHeroLevelBeforeItsFirstFrame) {
  gm->SetUpgradeHero(10);
  Hero* hero = Spawn({0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(hero->health, 50.0f);  // the default until set up
  Frames(1);
  EXPECT_FLOAT_EQ(hero->health, 75.0f);
}

TEST_F(HeroTest, ALevelOneHeroFallsToItsThirdEnemy) {
  Hero* hero = Spawn({0.0f, 0.0f, 0.0f});
  engine::Ref<Hero> ref(hero);
  Frames(1);
  gm->TempScore = 0;
  EXPECT_FALSE(Meet(*hero));
  EXPECT_FLOAT_EQ(hero->health, 20.0f);
  EXPECT_FALSE(Meet(*hero));
  EXPECT_FLOAT_EQ(hero->health, 10.0f);
  EXPECT_TRUE(ref);
  // The third fight takes the last 10: 30, 20, 10, gone.
  EXPECT_FALSE(Meet(*hero));
  EXPECT_FALSE(ref);
  EXPECT_EQ(gm->TempScore, 0);  // heroes win no score
}

TEST_F(HeroTest, AnEnemyAlreadyTradedInTheSameStepCostsItNoHealth) {
  Hero* hero = Spawn({0.5f, 0.0f, 0.0f});
  engine::Ref<Hero> ref(hero);
  game::Character* unit = Place<game::Character>("Prefabs/Test/Unit", {0.5f, 0.0f, 0.01f});
  unit->ActiveCharacter(*unit, 0);
  Enemy* enemy = Place<Enemy>("Prefabs/Test/Enemy", {-0.5f, 0.0f, 0.0f});
  enemy->ActiveCharacter(*enemy, 0);
  Frames(2);
  MoveTo(*enemy, {0.5f, 0.0f, 0.005f});  // onto the hero and the unit at once
  Frames(2);
  // Either the hero fought it or the unit traded it, never both.
  const int fights = hero->health < 30.0f ? 1 : 0;
  const int trades = gm->TempScore / 10;
  EXPECT_EQ(fights + trades, 1);
  EXPECT_TRUE(ref);
}

TEST_F(HeroTest, AnEnemyTowerTakes25WhateverTheHealth) {
  gm->SetUpgradeHero(10);
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  Frames(1);
  engine::Ref<Hero> hero(Spawn({0.0f, 0.0f, 1.8f}));
  Frames(2);
  // The hero has 75 health at level 10, yet the tower loses only 25: 300 - 25 = 275. The hero is
  // used up all the same.
  EXPECT_FLOAT_EQ(tower->health, 275.0f);
  EXPECT_FALSE(hero);
}

TEST_F(HeroTest, AnX2GateAddsTwoFreshHeroesOfItsTemplate) {
  AddGate(MULTIPLY::X2, {0.0f, 0.0f, 0.0f});
  Hero* hero = Spawn({0.0f, 0.0f, -1.0f}, "Prefabs/Test/Hero3");
  Frames(1);
  Meet(*hero);  // hero level 1: 30, and 20 after the fight
  ASSERT_FLOAT_EQ(hero->health, 20.0f);
  MoveTo(*hero, {0.0f, 0.0f, 0.0f});
  Frames(2);
  // The origin stays and two are added: 1 + 2 = 3, of which two carry the clone's name.
  EXPECT_EQ(CountLive<Hero>(), 3);
  EXPECT_EQ(CountInLevel("HeroClone3"), 2);
  for (const Hero* h : scene().FindObjectsOfType<Hero>()) {
    if (h == hero) continue;
    EXPECT_FLOAT_EQ(h->health, 30.0f);  // fresh, not the damaged health of its origin
    EXPECT_EQ(h->heroID, 3);
  }
}

TEST_F(HeroTest, AfterAFightItNoLongerFollowsItsFallenTower) {
  AddFloor();
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {-1.1f, 0.0f, 1.8f});
  game::EnemyBase* base = AddEnemyBase(500.0f, {1.0f, 0.0f, 3.0f});
  level->Init();
  Hero* hero = Place<Hero>("Prefabs/Test/Hero1", {-1.1f, 0.0f, -3.0f});
  hero->target = &tower->object();
  hero->enemyBase = &base->object();
  hero->ActiveCharacter(*hero, 0);
  Frames(2);
  // The fight must come before the tower falls. It leaves the hero alive with 20, so what follows
  // shows its changed behaviour and not its absence.
  Meet(*hero);
  tower->TakeDamage(1000);
  // Twice the time in which an ordinary unit turns to the base.
  Seconds(2.0f);
  EXPECT_LT(hero->agent->destination().x, -0.5f);  // still where the tower stood
}

TEST_F(HeroTest, OnlyPlayDecidesItsEndOfLevelReaction) {
  gm->IsWin = true;
  gm->IsGameplay = false;
  // The tutorial would keep an ordinary unit walking; a hero stops as soon as play is off.
  gm->SetTutorial(true);
  Hero* hero = Spawn({0.0f, 0.0f, 0.0f});
  Frames(2);
  EXPECT_TRUE(hero->isWin);
  EXPECT_EQ(hero->animator->CurrentState(), "Win");
}

}  // namespace
}  // namespace battle_test
