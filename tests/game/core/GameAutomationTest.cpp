#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/automation/Automation.h"
#include "game/core/GameAutomation.h"

namespace {

using engine::OrderedJson;

class GameAutomationTest : public core_test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    game::GameAutomation::Register(automation);
  }
  static std::vector<std::string> Keys(const OrderedJson& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
  }
  // The error a line printed, empty when it printed none.
  std::string ErrorOf(const std::string& line) {
    const std::optional<OrderedJson> printed = automation.Execute(line);
    return printed && printed->contains("error") ? (*printed)["error"].get<std::string>() : "";
  }

  engine::Automation automation;  // a driver of its own, with the game's registrations
};

TEST_F(GameAutomationTest, StateListsTheGamesSectionsInTheirOrder) {
  const OrderedJson state = automation.State();
  EXPECT_EQ(Keys(state), (std::vector<std::string>{"frame", "time", "realtime", "timeScale",
                                                   "keyboard", "currState", "screens", "blocker",
                                                   "gm", "battle", "ads", "since"}));
  EXPECT_EQ(Keys(state["since"]),
            (std::vector<std::string>{"sfx", "vibrations", "analytics", "particles", "logs"}));
  EXPECT_TRUE(state["gm"].is_null());  // no game manager in this scene
  EXPECT_TRUE(state["battle"].is_null());
}

// Every command and setter a script may use is known; given nothing to act on, each says what
// is wrong rather than that it does not exist.
TEST_F(GameAutomationTest, EveryCommandAndSetterIsKnown) {
  for (const char* line : {"tap", "press", "release", "touch", "locate", "text", "screenshot",
                           "key", "hold", "drag", "scroll", "ad"}) {
    SCOPED_TRACE(line);
    const std::string error = ErrorOf(line);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("unknown command"), std::string::npos) << error;
  }
  for (const char* line : {"set gm.Money 5", "set ads bogus", "set visible maybe"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(ErrorOf(line).find("unknown target"), std::string::npos);
  }
}

}  // namespace
