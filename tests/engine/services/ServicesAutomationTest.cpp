#include <gtest/gtest.h>

#include "engine/automation/Automation.h"
#include "engine/services/AdMediation.h"
#include "engine/services/ServicesAutomation.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ServicesAutomationTest : public testing_support::EngineFixture {
 protected:
  static OrderedJson Run(const std::string& line) {
    return Automation::Get().Execute(line).value_or(OrderedJson());
  }
};

TEST_F(ServicesAutomationTest, SetAdsChoosesTheAnswer) {
  struct Case {
    const char* line;
    AdAnswer answer;
  };
  for (const Case& c : {Case{"set ads none", AdAnswer::None}, Case{"set ads fail", AdAnswer::Fail},
                        Case{"set ads ready", AdAnswer::Ready}}) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(Run(c.line).contains("error"));
    EXPECT_EQ(AdMediation::Get().NextAnswer(), c.answer);
  }
}

TEST_F(ServicesAutomationTest, ABadAdsAnswerIsAnError) {
  for (const char* line : {"set ads maybe", "set ads.ready 1", "set ads"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(Run(line).contains("error"));
  }
  EXPECT_EQ(AdMediation::Get().NextAnswer(), AdAnswer::Ready);
}

}  // namespace
