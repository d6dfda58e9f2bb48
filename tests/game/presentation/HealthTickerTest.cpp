/*
 * Checks how a health number on screen moves to a new value: HealthDisplay writes to a text, and a
 * HealthTicker on the same object turns TickNumber's jump into a countdown over tickTime.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleFixture.h"
#include "game/battle/HealthDisplay.h"
#include "game/presentation/HealthTicker.h"

namespace battle_test {
namespace {

using game::HealthDisplay;
using game::HealthTicker;

class HealthTickerTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
    text = scene().CreateObject("Hp", &level->object())->AddComponent<engine::ui::Text>();
    ticker = text->object().AddComponent<HealthTicker>();
  }
  engine::ui::Text* text = nullptr;
  HealthTicker* ticker = nullptr;
};

TEST_F(HealthTickerTest, AHitCountsDownThroughWholeNumbersToTheNewHealth) {
  HealthDisplay::ShowNumber(text, 500.0f);
  EXPECT_EQ(text->text, "500");
  HealthDisplay::TickNumber(text, 440.0f);
  EXPECT_EQ(text->text, "500");  // the number starts where it was
  // Six frames are a tenth of a second, enough to leave 500 but short of the full tick, so the
  // number lies strictly between both ends.
  Frames(6);
  const int midway = std::stoi(text->text);
  EXPECT_LT(midway, 500);
  EXPECT_GT(midway, 440);
  Seconds(ticker->tickTime + 0.05f);
  EXPECT_EQ(text->text, "440");
  EXPECT_FALSE(ticker->IsTicking());
}

TEST_F(HealthTickerTest, ShownValuesAndTextsArePutUpAtOnce) {
  HealthDisplay::ShowNumber(text, 300.0f);
  HealthDisplay::TickNumber(text, 10.0f);
  Frames(2);
  HealthDisplay::ShowText(text, "0");  // a fall: no later step overwrites it
  // Waits longer than a whole tick, so a countdown to 10 that was still running would have
  // replaced the 0 by now.
  Seconds(ticker->tickTime + 0.05f);
  EXPECT_EQ(text->text, "0");
  HealthDisplay::ShowNumber(text, 600.0f);  // a new level's health
  EXPECT_EQ(text->text, "600");
}

TEST_F(HealthTickerTest, WithoutATickerTheNumberJumps) {
  auto* plain = scene().CreateObject("Plain", &level->object())->AddComponent<engine::ui::Text>();
  // No frame runs before the check, so 490 must be written within the call itself.
  HealthDisplay::TickNumber(plain, 490.0f);
  EXPECT_EQ(plain->text, "490");
}

}  // namespace
}  // namespace battle_test
