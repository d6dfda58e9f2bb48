#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/ui/UILevelUp.h"

namespace {

using game::UILevelUp;

TEST(UILevelUpRules, TheRewardGrowsFasterUpToLevelNine) {
  const struct {
    int32_t level, reward;
  } cases[] = {{1, 2000}, {2, 3500}, {5, 8000}, {9, 14000}, {10, 14500}, {11, 15000}, {40, 29500}};
  for (const auto& c : cases) EXPECT_EQ(UILevelUp::RewardFor(c.level), c.reward) << c.level;
}

class UILevelUpTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* screen = Panel("LevelUp", {0, 0}, {1080, 1920});
    levelUp = screen->AddComponent<UILevelUp>();
    levelUp->level = Label("Level", screen);
    levelUp->reward = Label("Reward", screen);
    levelUp->claim = MakeButton("Claim", {0, -400}, screen);
    levelUp->playerCoin = Label("Balance", screen);
    Frames(1);
  }
  UILevelUp* levelUp = nullptr;
};

TEST_F(UILevelUpTest, ShowingRaisesTheLevelAndClaimingPaysTheRewardOfTheLevelBefore) {
  gm->SetPlayerLevel(9);
  gm->SetPlayerExp(46000);
  gm->SetMoney(1000);
  levelUp->EnableUI();
  EXPECT_EQ(gm->PlayerExp(), 0);
  EXPECT_EQ(gm->PlayerLevel(), 10);
  EXPECT_EQ(levelUp->reward->text, "14K");
  EXPECT_EQ(levelUp->level->text, "10");
  EXPECT_EQ(levelUp->tempReward, 14000);
  levelUp->Claim();
  EXPECT_EQ(gm->Money(), 15000);
}

// The balance next to the coin shows from the moment the screen opens, never the number of an
// earlier visit, and takes the claimed reward.
TEST_F(UILevelUpTest, TheBalanceShowsFromTheOpeningAndTakesTheClaim) {
  levelUp->playerCoin->SetText("540");  // left from the last time the screen showed
  gm->SetMoney(590);
  levelUp->EnableUI();
  EXPECT_EQ(levelUp->playerCoin->text, "590");
  levelUp->Claim();
  EXPECT_EQ(levelUp->playerCoin->text, "2590");
}

}  // namespace
