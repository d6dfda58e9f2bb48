/*
 * Tests the bridge through which automation scripts read and set the game manager's values as
 * text. Set-up registers the game's automation with the shared driver and creates a game manager
 * on the default record. Most tests then call the bridge's State and Set directly, while the last
 * one sends script lines through the driver. The presence of the _data key tells whether a set
 * saved the record, which works because loading alone writes nothing.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/automation/Automation.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameManager.h"
#include "game/core/GameManagerAutomation.h"

namespace {

using engine::Prefs;
using game::GameManager;
using game::GameManagerAutomation;
using Json = nlohmann::ordered_json;

class GameManagerAutomationTest : public core_test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    // The shared driver is used because the last test runs its lines through Automation::Get().
    game::GameAutomation::Register(engine::Automation::Get());
    gm = scene().CreateObject("GameManager")->AddComponent<GameManager>();
    gm->LoadRecord();  // no record stored: the defaults, and nothing written yet
  }
  GameManager* gm = nullptr;
};

TEST_F(GameManagerAutomationTest, TheSectionListsTheKeysInTheirFixedOrder) {
  // Json is the ordered variant here; the plain one sorts its keys and would hide the order being
  // checked.
  const Json state = GameManagerAutomation::State(*gm);
  std::vector<std::string> keys;
  for (const auto& item : state.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"Sound",        "Vibrate",         "BGM",
                                      "Tutorial",     "TutorialUpgrade", "TutorialUpgradeHero",
                                      "FirstOpen",    "SkinUsed",        "Level",
                                      "Money",        "UpgradeLeft",     "UpgradeMid",
                                      "UpgradeRight", "UpgradeHero",     "PlayerName",
                                      "PlayerLevel",  "PlayerExp",       "CurrSpawn",
                                      "IsGameplay",   "IsWin",           "TempScore",
                                      "TempExp",      "TempMoney"}));
  // The text pins number types as well as values: CurrSpawn is a float and prints 0.0, while the
  // integer counters print 0.
  EXPECT_EQ(state.dump(),
            R"({"Sound":true,"Vibrate":true,"BGM":true,"Tutorial":true,"TutorialUpgrade":true,)"
            R"("TutorialUpgradeHero":true,"FirstOpen":true,"SkinUsed":0,"Level":1,"Money":100,)"
            R"("UpgradeLeft":1,"UpgradeMid":1,"UpgradeRight":1,"UpgradeHero":1,"PlayerName":"",)"
            R"("PlayerLevel":1,"PlayerExp":0,"CurrSpawn":0.0,"IsGameplay":false,"IsWin":false,)"
            R"("TempScore":0,"TempExp":0,"TempMoney":0})");
}

struct SetCase {
  const char* name;
  const char* text;
  Json expected;  // what the section then shows
  bool saves;     // a persisted property writes the record
};

class GameManagerAutomationSet : public GameManagerAutomationTest,
                                 public testing::WithParamInterface<SetCase> {};

TEST_P(GameManagerAutomationSet, GoesThroughThePropertySetter) {
  const SetCase& c = GetParam();
  EXPECT_TRUE(GameManagerAutomation::Set(*gm, c.name, c.text).done);
  EXPECT_EQ(GameManagerAutomation::State(*gm)[c.name], c.expected);
  // The key was absent before the set, so its presence now comes from this call: Money creates it,
  // TempScore does not.
  EXPECT_EQ(Prefs::Get().HasKey("_data"), c.saves);
}

// The texts cover parsing as well as storing: -3 is kept without a lower limit, 0 reads as false,
// a name keeps its inner space, and a bare pair of quotes gives the empty name.
INSTANTIATE_TEST_SUITE_P(Values, GameManagerAutomationSet,
                         testing::Values(SetCase{"Money", "500", Json(500), true},
                                         SetCase{"Money", "-3", Json(-3), true},
                                         SetCase{"Sound", "false", Json(false), true},
                                         SetCase{"FirstOpen", "0", Json(false), true},
                                         SetCase{"Level", "51", Json(51), true},
                                         SetCase{"PlayerName", "Ann", Json("Ann"), true},
                                         SetCase{"PlayerName", "Ann Lee", Json("Ann Lee"), true},
                                         SetCase{"PlayerName", R"("")", Json(""), true},
                                         SetCase{"CurrSpawn", "29.5", Json(29.5), false},
                                         SetCase{"IsGameplay", "true", Json(true), false},
                                         SetCase{"TempScore", "35", Json(35), false},
                                         SetCase{"TempExp", "1500", Json(1500), false}));

struct RefusedCase {
  const char* name;
  const char* text;
};

class GameManagerAutomationRefused : public GameManagerAutomationTest,
                                     public testing::WithParamInterface<RefusedCase> {};

// Compares the whole section, so a refused set may not disturb another property either, nor write
// the record.
TEST_P(GameManagerAutomationRefused, ChangesNothing) {
  const Json before = GameManagerAutomation::State(*gm);
  EXPECT_FALSE(GameManagerAutomation::Set(*gm, GetParam().name, GetParam().text).done);
  EXPECT_EQ(GameManagerAutomation::State(*gm), before);
  EXPECT_FALSE(Prefs::Get().HasKey("_data"));
}

// Names are case-sensitive, so money is as unknown as Gold. For Money, 5.5 is not an integer,
// 3000000000 is above the 32-bit maximum of 2147483647, and empty text is no number.
INSTANTIATE_TEST_SUITE_P(Values, GameManagerAutomationRefused,
                         testing::Values(RefusedCase{"Gold", "5"}, RefusedCase{"money", "5"},
                                         RefusedCase{"Money", "lots"}, RefusedCase{"Money", "5.5"},
                                         RefusedCase{"Money", "3000000000"},
                                         RefusedCase{"Money", ""}, RefusedCase{"Sound", "yes"},
                                         RefusedCase{"CurrSpawn", "full"}));

TEST_F(GameManagerAutomationTest, ScriptsReadAndSetTheGameManager) {
  engine::Automation& automation = engine::Automation::Get();
  const auto answer = automation.Execute("set gm.Money 250");
  // A successful set may print nothing or an answer without an error. The dump is evaluated only
  // on failure, when the answer is known to hold a value.
  EXPECT_FALSE(answer && answer->contains("error")) << answer->dump();
  EXPECT_EQ(gm->Money(), 250);
  // The stored JSON must show 250 too, which proves that the script path takes the saving setter.
  EXPECT_EQ(Json::parse(*Prefs::Get().FindString("_data"))["money"], 250);

  const Json state = automation.State();
  ASSERT_TRUE(state.contains("gm"));
  EXPECT_EQ(state["gm"]["Money"], 250);

  const auto refused = automation.Execute("set gm.Gold 5");
  // Must hold before the next line looks inside the optional.
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->contains("error"));
}

}  // namespace
