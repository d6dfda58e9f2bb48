/*
 * Checks the win screen, where a swinging needle picks the multiplier for the reward. The first
 * cases test the static rules: the zones of the dial, their shares of a sweep and the limit on the
 * product. The rest set the balance and the reward in gm, open the screen with EnableUI, and
 * follow the money through a grant or a plain continue until the balance is paid.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScreenFixture.h"
#include "engine/tween/TweenManager.h"
#include "game/ui/UIWin.h"

namespace {

using game::UIWin;

// The bounds of a zone do not belong to it: 18 and 65 give 4, while 18.5 gives 2 and 65.1 gives 3.
// Angles are first brought into one turn, so -80 counts as 280 and 430 as 70, both in a zone of 3.
// The two sides are not mirror images: the zone of 2 spans 18 to 65 on one and -63 to -16 on the
// other.
TEST(UIWinRules, TheDialHasItsZonesWithStrictEdges) {
  const struct {
    float z;
    int multiplier;
  } cases[] = {{0, 4},      {10, 4},     {18, 4},  {18.5f, 2},  {40, 2},     {64.9f, 2},  {65, 4},
               {65.1f, 3},  {89.9f, 3},  {90, 4},  {270, 4},    {270.5f, 3}, {296.9f, 3}, {297, 4},
               {297.1f, 2}, {343.9f, 2}, {344, 4}, {359.9f, 4}, {360, 4},    {-90, 4},    {-80, 3},
               {-63, 4},    {-40, 2},    {-16, 4}, {-10, 4},    {430, 3}};
  for (const auto& c : cases) EXPECT_EQ(UIWin::MultiplierAt(c.z), c.multiplier) << c.z;
}

// The shares follow from the zone widths over 180 degrees: 34 for times four, 94 for times two and
// 52 for times three, or about 0.19, 0.52 and 0.29. The half step samples the middle of each
// interval, which keeps off the ends at 90 and -90.
TEST(UIWinRules, ALinearSweepSpendsAboutAFifthOverTimesFour) {
  int counts[5] = {};
  const int steps = 180000;
  for (int i = 0; i < steps; ++i) {
    const float z = 90.0f - 180.0f * (static_cast<float>(i) + 0.5f) / steps;
    ++counts[UIWin::MultiplierAt(z)];
  }
  EXPECT_NEAR(counts[4] / static_cast<double>(steps), 0.19, 0.005);
  EXPECT_NEAR(counts[2] / static_cast<double>(steps), 0.52, 0.005);
  EXPECT_NEAR(counts[3] / static_cast<double>(steps), 0.29, 0.005);
}

// Four times 2000000000 does not fit in 32 bits, so the result is held at the largest int32_t
// value.
TEST(UIWinRules, TheMultipliedRewardStaysWithinRange) {
  EXPECT_EQ(UIWin::Multiplied(1200, 2), 2400);
  EXPECT_EQ(UIWin::Multiplied(2000000000, 4), 2147483647);
}

class UIWinTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* screen = Panel("Win", {0, 0}, {1080, 1920});
    win = screen->AddComponent<UIWin>();
    win->playerCoin = Label("Balance", screen);
    win->reward = Label("Reward", screen);
    win->rewardMultiplier = Label("Multiplied", screen);
    win->score = Label("Score", screen);
    win->watchAds = MakeButton("WatchAds", {0, -300}, screen);
    win->cont = MakeButton("Continue", {0, -500}, screen);
    win->needle = Panel("Needle", {0, 200}, {20, 200}, screen);
    win->coinObj = Panel("CoinIcon", {-400, 800}, {80, 80}, screen);
    for (int k = 0; k < game::UICoinScreen::kCoinCount; ++k) {
      engine::SceneObject* coin = ImagePanel("Coin" + std::to_string(k), {0, 0}, {80, 80}, screen);
      coin->SetActive(false);
      win->getCoin.push_back(coin->GetComponent<engine::ui::RectTransform>());
    }
    Frames(1);
  }
  // The needle's angle as a signed angle in (-180, 180].
  float NeedleZ() const {
    // Adding a full turn first keeps the remainder positive for a negative angle: -40 becomes 320
    // and comes back as -40.
    const float z = std::fmod(win->needle->transform().eulerAngles().z + 360.0f, 360.0f);
    return z > 180.0f ? z - 360.0f : z;
  }
  UIWin* win = nullptr;
};

// One swing from 90 to -90 takes a second, so the needle crosses the centre at 0.5 s and again at
// 1.5 s. The 2 degrees of tolerance leave room for frame steps. The label starts with the plain
// reward and follows the needle once frames run.
TEST_F(UIWinTest, ShowingTheScreenWritesTheRewardAndSwingsTheNeedle) {
  gm->TempMoney = 1500;
  gm->TempScore = 3000;
  gm->SetMoney(590);
  win->playerCoin->SetText("540");  // left from the last win
  win->EnableUI();
  EXPECT_EQ(win->playerCoin->text, "590");  // the balance from the moment the screen opens
  EXPECT_EQ(win->reward->text, "1500");
  EXPECT_EQ(win->score->text, "3000");
  EXPECT_EQ(win->rewardMultiplier->text, UIWin::kMultipliedPrefix + "1.5K");
  EXPECT_NEAR(NeedleZ(), 90.0f, 1e-3);
  Seconds(0.5f);
  EXPECT_NEAR(NeedleZ(), 0.0f, 2.0f);
  EXPECT_EQ(win->rewardMultiplier->text, UIWin::kMultipliedPrefix + "6K");  // ×4 in the centre
  Seconds(0.5f);
  EXPECT_NEAR(NeedleZ(), -90.0f, 2.0f);
  Seconds(0.5f);
  EXPECT_NEAR(NeedleZ(), 0.0f, 2.0f);  // and back
}

TEST_F(UIWinTest, AGrantedRewardIsMultipliedByTheZoneUnderTheStoppedNeedle) {
  gm->SetMoney(500);
  gm->TempMoney = 1200;
  win->EnableUI();
  // The swing must be ended first, or the next frame would overwrite the angle set by hand. At 40
  // the multiplier is 2, so 1200 becomes 2400 and the total 500 + 2400 = 2900.
  engine::TweenManager::Kill(*win->needle);
  win->needle->transform().SetEulerAngles({0, 0, 40});
  win->RewardGranted();
  EXPECT_EQ(win->temp, 400);
  EXPECT_EQ(win->tempTotalCoin, 2900);
  EXPECT_EQ(win->rewardMultiplier->text, UIWin::kMultipliedPrefix + "2400");
  EXPECT_TRUE(win->needle.get() != nullptr);
  Frames(1);
  // The grant writes the amount in full, and the next frame's update replaces it with the short
  // form.
  EXPECT_EQ(win->rewardMultiplier->text, UIWin::kMultipliedPrefix + "2.4K");
  EXPECT_NEAR(NeedleZ(), 40.0f, 1e-3);  // the needle stays where it stopped
  Seconds(1.5f);
  EXPECT_EQ(gm->Money(), 2900);
  EXPECT_EQ(win->playerCoin->text, "2900");
}

// The tap on the video button takes the multiplier: the needle stops there, and the reward
// granted when the video ends, however long it played, is multiplied by what the tap saw.
TEST_F(UIWinTest, TheVideoTapStopsTheNeedleAndTheGrantPaysItsMultiplier) {
  gm->SetMoney(500);
  gm->TempMoney = 1200;
  win->EnableUI();
  Seconds(0.2f);  // the needle near +54°: ×2
  const float tapped = NeedleZ();
  ASSERT_EQ(UIWin::MultiplierAt(tapped), 2);
  win->WatchAds();
  Seconds(0.5f);  // unstopped, it would be over ×4 by now
  EXPECT_NEAR(NeedleZ(), tapped, 1e-3f);
  EXPECT_EQ(win->rewardMultiplier->text, UIWin::kMultipliedPrefix + "2.4K");
  win->RewardGranted();
  EXPECT_EQ(win->tempTotalCoin, 500 + 2400);
}

// A reward of 0 is the edge case: the payout must still run to its end, leave the balance alone
// and hide its coins again.
TEST_F(UIWinTest, ContinuePaysThePlainReward) {
  gm->SetMoney(100);
  gm->TempMoney = 0;
  win->EnableUI();
  win->Continue();
  EXPECT_EQ(win->temp, 0);
  Seconds(1.5f);
  EXPECT_EQ(gm->Money(), 100);
  for (const auto& coin : win->getCoin) EXPECT_FALSE(coin->object().activeSelf());
}

}  // namespace
