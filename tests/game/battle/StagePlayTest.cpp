// Stage1 of the test assets played from the level load to the fall of a base.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/SpawnCharacter.h"

namespace battle_test {
namespace {

class StagePlayTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    gm->objectParent = scene().CreateObject("ObjectParent");
    gm->totalSpawn = 10.0f;
    gm->regenSpawn = 0.25f;
    gm->SetTutorial(false);
    gm->StartRoutine(gm->LoadLevel(false));
    Frames(10);
    ASSERT_TRUE(gm->levelController);
    level = gm->levelController.get();
    for (int id = 0; id < 3; ++id) {
      lanes[id] =
          scene().CreateObject("Lane" + std::to_string(id))->AddComponent<game::SpawnCharacter>();
      lanes[id]->id = id;
    }
    gm->IsGameplay = true;  // the countdown is over
  }
  // Runs until play stops or `seconds` have passed; the seconds it took.
  float PlayUntilTheEnd(float seconds) {
    int frames = 0;
    while (gm->IsGameplay && frames < static_cast<int>(seconds * 60.0f)) {
      Frames(1);
      ++frames;
    }
    return frames / 60.0f;
  }

  game::SpawnCharacter* lanes[3] = {};
};

TEST_F(StagePlayTest, HoldingTheLanesWinsStage1) {
  ASSERT_EQ(level->towers.size(), 3u);
  ASSERT_EQ(level->enemyTowers.size(), 3u);
  for (auto* lane : lanes) lane->OnPress();
  const float took = PlayUntilTheEnd(180.0f);
  EXPECT_TRUE(gm->IsWin) << "after " << took << " s";
  EXPECT_FALSE(gm->IsGameplay);
  engine::Ref<game::EnemyBase> enemyBase = level->enemyBase;
  for (auto* lane : lanes) lane->OnRelease();
  Seconds(1.2f);  // the enemy side blows up one second after the fall
  EXPECT_FALSE(enemyBase);
  for (const auto& tower : level->enemyTowers) EXPECT_FALSE(tower);
  EXPECT_EQ(CountLive<game::Enemy>(), 0);
  EXPECT_GT(CountLive<game::Character>(), 0);  // the winners stay, playing "Win"
  for (const auto& tower : level->towers) EXPECT_TRUE(tower);
  Seconds(4.0f);
  EXPECT_EQ(gm->Level(), 2);
}

TEST_F(StagePlayTest, DoingNothingLosesStage1) {
  const float took = PlayUntilTheEnd(300.0f);
  EXPECT_FALSE(gm->IsGameplay) << "after " << took << " s";
  EXPECT_FALSE(gm->IsWin);
  engine::Ref<game::Base> ourBase = level->ourBase;
  Seconds(1.2f);
  EXPECT_FALSE(ourBase);
  for (const auto& tower : level->towers) EXPECT_FALSE(tower);
  EXPECT_GT(CountLive<game::Enemy>(), 0);  // the enemy units stay, playing "Win"
  EXPECT_EQ(gm->Level(), 1);
}

}  // namespace
}  // namespace battle_test
