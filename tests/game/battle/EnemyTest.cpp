/*
 * Checks what enemy units do on contact with buildings, gates and obstacles, how they react to the
 * end of a level, and how they find their way. Most tests spawn an enemy directly on the thing it
 * should meet and let two frames handle the contact. A Ref then tells whether the enemy was used
 * up, and the health tells what it cost.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"

namespace battle_test {
namespace {

using game::Enemy;

class EnemyTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
  Enemy* Spawn(glm::vec3 at) {
    Enemy* enemy = Place<Enemy>("Prefabs/Test/Enemy", at);
    enemy->ActiveCharacter(*enemy, 0);
    return enemy;
  }
};

TEST_F(EnemyTest, APlayerTowerTakesTen) {
  game::Tower* tower = AddTower(game::TOWER::MID, {0.0f, 0.0f, -3.3f});
  level->Init();
  engine::Ref<Enemy> enemy(Spawn({0.0f, 0.0f, -3.3f}));
  Frames(2);
  // The tower starts with 500 and loses 10 to the one enemy.
  EXPECT_FLOAT_EQ(tower->health, 490.0f);
  EXPECT_FALSE(enemy);
}

TEST_F(EnemyTest, ThePlayersBaseTakesTenDuringPlay) {
  game::Base* base = AddBase(1000.0f);
  engine::Ref<Enemy> enemy(Spawn({0.0f, 0.0f, -4.4f}));
  Frames(2);
  EXPECT_FLOAT_EQ(base->health, 990.0f);
  EXPECT_FALSE(enemy);
}

TEST_F(EnemyTest, ItsOwnBaseIsIgnored) {
  game::EnemyBase* base = AddEnemyBase(500.0f);
  Frames(1);
  engine::Ref<Enemy> enemy(Spawn({0.0f, 0.0f, 3.0f}));
  Frames(3);
  EXPECT_TRUE(enemy);
  EXPECT_FLOAT_EQ(base->health, 500.0f);
}

TEST_F(EnemyTest, GatesAndObstacles) {
  AddGate(game::MULTIPLY::X3, {0.0f, 0.0f, 0.0f});
  AddObstacle({1.0f, 0.0f, 0.0f});
  engine::Ref<Enemy> atGate(Spawn({0.0f, 0.0f, 0.0f}));
  engine::Ref<Enemy> atObstacle(Spawn({1.0f, 0.0f, 0.0f}));
  Frames(2);
  EXPECT_TRUE(atGate);
  EXPECT_EQ(CountLive<Enemy>(), 1);  // not cloned
  EXPECT_FALSE(atObstacle);
}

TEST_F(EnemyTest, AWonLevelRemovesEveryEnemy) {
  Spawn({0.0f, 0.0f, 0.0f});
  Spawn({1.0f, 0.0f, 0.0f});
  Frames(1);
  gm->IsGameplay = false;
  // Enemies react to the two flags together: play off with a win removes them, play off without
  // one leaves them standing in the "Win" state.
  gm->IsWin = true;
  Frames(1);
  EXPECT_EQ(CountLive<Enemy>(), 0);
  EXPECT_EQ(Effects(), (std::vector<std::string>{"HitEnemy", "HitEnemy"}));
}

TEST_F(EnemyTest, ALostLevelStopsThemPlayingWin) {
  Enemy* enemy = Spawn({0.0f, 0.0f, 0.0f});
  Frames(1);
  gm->IsGameplay = false;
  gm->IsWin = false;
  Frames(2);
  EXPECT_TRUE(enemy->isWin);
  EXPECT_EQ(enemy->animator->CurrentState(), "Win");
  EXPECT_EQ(CountLive<Enemy>(), 1);
}

TEST_F(EnemyTest, WalksToItsTowerThenToTheBase) {
  AddFloor();
  game::Tower* tower = AddTower(game::TOWER::LEFT, {-1.1f, 0.0f, -3.3f});
  game::Base* base = AddBase(1000.0f, {1.0f, 0.0f, -4.4f});
  level->Init();
  Enemy* enemy = Place<Enemy>("Prefabs/Test/Enemy", {-1.1f, 0.0f, 1.5f});
  enemy->target = &tower->object();
  // For an enemy unit this field holds the player's base, the goal it turns to after its tower.
  enemy->enemyBase = &base->object();
  enemy->ActiveCharacter(*enemy, 0);
  Seconds(0.5f);
  // From z 1.5 it must have walked more than 0.2 towards the tower in half a second.
  EXPECT_LT(enemy->transform().position().z, 1.3f);
  EXPECT_LT(enemy->agent->destination().x, -0.5f);
  tower->TakeDamage(1000);
  Seconds(1.05f);
  // The tower lies at negative x and the base at positive x, so the changed sign shows the new
  // goal.
  EXPECT_GT(enemy->agent->destination().x, 0.5f);
}

}  // namespace
}  // namespace battle_test
