/*
 * Tests the automation commands for ads and analytics as a script would use them: a text line goes
 * in and JSON comes back. Setup registers the commands on the shared Automation object. The tests
 * then change the services by command or directly and compare the result with the answer of the
 * state command. Reading the state has an effect of its own, as it hands over the analytics events
 * gathered since the previous reading.
 */
#include <gtest/gtest.h>

#include "engine/automation/Automation.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/ServicesAutomation.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ServicesAutomationTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ServicesAutomation::Register(Automation::Get());
  }
  static OrderedJson Run(const std::string& line) {
    // A command without an answer becomes a null JSON value. Calling contains() on null gives
    // false, so silence counts as success in the checks for an error.
    return Automation::Get().Execute(line).value_or(OrderedJson());
  }
};

TEST_F(ServicesAutomationTest, SetAdsChoosesTheAnswer) {
  struct Case {
    const char* line;
    AdAnswer answer;
  };
  // Ready comes last because it is also the starting answer; after fail, the command has to make a
  // real change to reach it.
  for (const Case& c : {Case{"set ads none", AdAnswer::None}, Case{"set ads fail", AdAnswer::Fail},
                        Case{"set ads ready", AdAnswer::Ready}}) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(Run(c.line).contains("error"));
    EXPECT_EQ(AdMediation::Get().NextAnswer(), c.answer);
    EXPECT_EQ(Run("state")["ads"]["answer"], AdMediation::AnswerName(c.answer));
  }
}

TEST_F(ServicesAutomationTest, ABadAdsAnswerIsAnError) {
  // An unknown word, a dotted key and a missing value are all refused, and the check after the
  // loop shows that none of them changed the starting answer.
  for (const char* line : {"set ads maybe", "set ads.ready 1", "set ads"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(Run(line).contains("error"));
  }
  EXPECT_EQ(AdMediation::Get().NextAnswer(), AdAnswer::Ready);
}

TEST_F(ServicesAutomationTest, StateListsTheAnalyticsEventsSinceThePreviousState) {
  Run("state");  // a reader: events are kept for it from here on
  Analytics::Get().LogEvent("button_click", "button_name", "play");
  Analytics::Get().LogEvent("level_start", "level", "1");
  EXPECT_EQ(Run("state")["since"]["analytics"], OrderedJson::parse(R"([
      {"name": "button_click", "params": {"button_name": "play"}},
      {"name": "level_start", "params": {"level": "1"}}])"));
  // With nothing new the list is present but empty, so a reader need not handle a missing key.
  EXPECT_EQ(Run("state")["since"]["analytics"], OrderedJson::array());
  Analytics::Get().LogEvent("app_open");
  EXPECT_EQ(Run("state")["since"]["analytics"],
            OrderedJson::parse(R"([{"name": "app_open", "params": {}}])"));
}

TEST_F(ServicesAutomationTest, StateShowsTheAdOnScreen) {
  AdMediation::Get().Init("local-key", {AdMediation::kRewardedVideoUnit});
  // The extra 0.1 seconds carries the run safely past the end of loading; the same margin is used
  // for the countdown below.
  Automation::Get().RunFor(AdMediation::kLoadSeconds + 0.1);
  EXPECT_EQ(Run("state")["ads"], OrderedJson::parse(R"({"available": true, "showing": false,
      "closeShown": false, "answer": "ready"})"));
  AdMediation::Get().ShowRewardedVideo();
  Automation::Get().RunFor(AdMediation::kVideoSeconds + 0.1);
  // The showing video is no longer available for another show, and the close button is there
  // because the full countdown has passed.
  EXPECT_EQ(Run("state")["ads"], OrderedJson::parse(R"({"available": false, "showing": true,
      "closeShown": true, "answer": "ready"})"));
}

}  // namespace
