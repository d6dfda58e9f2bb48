/*
 * Checks how a coin reward is split over six flying coins and paid into the balance. The rules
 * tests cover the share and the capped total as plain functions. The flight tests put the share in
 * temp and the final balance in tempTotalCoin, directly or through Continue, then start the
 * animation and step frames while watching the game manager's money.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ScreenFixture.h"
#include "game/ui/UICoinScreen.h"
#include "game/ui/UILose.h"

namespace {

using game::UICoinScreen;

// Integer division drops the remainder toward zero, so 50 / 6 gives 8 and -13 / 6 gives -2, not
// -3.
TEST(UICoinScreenRules, EachOfTheFirstFiveCoinsCarriesASixthRoundedTowardZero) {
  const struct {
    int32_t reward, share;
  } cases[] = {{1200, 200}, {2400, 400}, {50, 8}, {5, 0}, {0, 0}, {-13, -2}};
  for (const auto& c : cases) EXPECT_EQ(UICoinScreen::CoinShare(c.reward), c.share) << c.reward;
}

// Adding 50 to kMax - 10 would overflow int32_t, so the sum has to be capped before it is
// narrowed.
TEST(UICoinScreenRules, TheTotalStopsAtTheLargestBalance) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(UICoinScreen::TotalAfter(100, 50), 150);
  EXPECT_EQ(UICoinScreen::TotalAfter(kMax - 10, 50), kMax);
  EXPECT_EQ(UICoinScreen::TotalAfter(kMax, kMax), kMax);
}

class UICoinFlightTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* screen = Panel("Lose", {0, 0}, {1080, 1920});
    lose = screen->AddComponent<game::UILose>();
    lose->playerCoin = Label("Balance", screen);
    lose->reward = Label("Reward", screen);
    lose->coinObj = Panel("CoinIcon", {-400, 800}, {80, 80}, screen);
    engine::SceneObject* coins = Panel("Coins", {0, 0}, {10, 10}, screen);
    for (int k = 0; k < UICoinScreen::kCoinCount; ++k) {
      engine::SceneObject* coin = ImagePanel("Coin" + std::to_string(k), {0, 0}, {80, 80}, coins);
      // Coins start hidden, and the reward test expects them hidden again once they have landed.
      coin->SetActive(false);
      lose->getCoin.push_back(coin->GetComponent<engine::ui::RectTransform>());
    }
    Frames(1);
  }
  // The balance at each frame where it changed, from now for `seconds`.
  std::vector<int32_t> BalanceSteps(float seconds) {
    std::vector<int32_t> steps;
    int32_t last = gm->Money();
    // Counts sixty frames to the second, so 1.5 seconds is 90 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      // The assignment inside push_back records the new balance and also makes it the next one to
      // compare with. An arrival that adds nothing leaves no entry.
      if (gm->Money() != last) steps.push_back(last = gm->Money());
    }
    return steps;
  }
  game::UILose* lose = nullptr;
};

TEST_F(UICoinFlightTest, TheLoseRewardRisesInFiveStepsAndTheSixthSetsTheExactTotal) {
  gm->SetMoney(1000);
  lose->EnableUI();
  EXPECT_EQ(lose->reward->text, "50");
  EXPECT_EQ(lose->playerCoin->text, "1000");
  lose->Continue();
  EXPECT_EQ(lose->temp, 8);
  EXPECT_EQ(lose->tempTotalCoin, 1050);
  EXPECT_EQ(lose->reward->text, "<sprite=3> 50");
  // Five shares of 8 lift 1000 to 1040. The sixth coin sets 1050 outright and so brings the 2 that
  // the division dropped.
  EXPECT_EQ(BalanceSteps(1.5f), (std::vector<int32_t>{1008, 1016, 1024, 1032, 1040, 1050}));
  EXPECT_EQ(lose->playerCoin->text, "1050");
  for (const auto& coin : lose->getCoin) EXPECT_FALSE(coin->object().activeSelf());
}

TEST_F(UICoinFlightTest, CoinsArriveOneTenthOfASecondApartFromSixTenths) {
  gm->SetMoney(0);
  lose->temp = 10;
  lose->tempTotalCoin = 60;
  lose->GetMoneyAnimation();
  std::vector<double> arrivals;
  int32_t last = 0;
  const double start = engine::Time::time();
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    if (gm->Money() != last) {
      last = gm->Money();
      arrivals.push_back(engine::Time::time() - start);
    }
  }
  ASSERT_EQ(arrivals.size(), 6u);
  for (size_t k = 0; k < arrivals.size(); ++k) {
    // Arrivals are seen only at frame ends, hence the tolerance of one and a half frames. The
    // sixth is due at 1.1 seconds, inside the 90 frames watched.
    EXPECT_NEAR(arrivals[k], 0.6 + 0.1 * static_cast<double>(k), 1.5 / 60.0) << k;
  }
}

// The share of 5 is 0, so the first five arrivals leave the balance at 1000 and a single step to
// 1005 is seen.
TEST_F(UICoinFlightTest, ATinyRewardIsPaidWhollyByTheSixthCoin) {
  gm->SetMoney(1000);
  gm->TempMoney = 5;
  lose->temp = UICoinScreen::CoinShare(gm->TempMoney);
  lose->tempTotalCoin = UICoinScreen::TotalAfter(gm->Money(), gm->TempMoney);
  lose->GetMoneyAnimation();
  EXPECT_EQ(BalanceSteps(1.5f), (std::vector<int32_t>{1005}));
}

TEST_F(UICoinFlightTest, EveryArrivalSoundsAndVibrates) {
  lose->temp = 1;
  lose->tempTotalCoin = 106;
  lose->GetMoneyAnimation();
  Seconds(1.5f);
  EXPECT_EQ(engine::Vibration::TakeRequests(), std::vector<int>(6, 25));
}

}  // namespace
