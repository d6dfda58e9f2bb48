#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "game/core/UserData.h"

namespace {

using engine::LogLevel;
using engine::Prefs;
using game::UserData;

constexpr const char* kDefaultText =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUpgrade":true,)"
    R"("tutorialUpgradeHero":true,"firstOpen":true,"saveStar":[],"skinUnlock":[],"skinUsed":0,)"
    R"("level":1,"money":100,"upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1,)"
    R"("playerName":"","playerLevel":1,"playerExp":0})";

class UserDataTest : public core_test::CoreFixture {};

void ExpectDefaults(const UserData& d) {
  EXPECT_TRUE(d.sound && d.vibrate && d.BGM);
  EXPECT_TRUE(d.tutorial && d.tutorialUpgrade && d.tutorialUpgradeHero && d.firstOpen);
  EXPECT_FALSE(d.saveStar.has_value());
  EXPECT_FALSE(d.skinUnlock.has_value());
  EXPECT_EQ(d.skinUsed, 0);
  EXPECT_EQ(d.level, 1);
  EXPECT_EQ(d.money, 100);
  EXPECT_EQ(d.upgradeLeft, 1);
  EXPECT_EQ(d.upgradeMid, 1);
  EXPECT_EQ(d.upgradeRight, 1);
  EXPECT_EQ(d.upgradeHero, 1);
  EXPECT_EQ(d.playerName, "");
  EXPECT_EQ(d.playerLevel, 1);
  EXPECT_EQ(d.playerExp, 0);
}

TEST_F(UserDataTest, FirstStartLoadsTheDefaultsAndWritesNothing) {
  const UserData data = UserData::Load();
  ExpectDefaults(data);
  EXPECT_FALSE(Prefs::Get().HasKey("_data"));
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

TEST_F(UserDataTest, AnEmptyTextIsAFirstStartToo) {
  Prefs::Get().SetString("_data", "");
  ExpectDefaults(UserData::Load());
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

TEST_F(UserDataTest, StoredTextIsCompactInDeclarationOrderWithEmptyArrays) {
  UserData().Save();
  EXPECT_EQ(Prefs::Get().FindString("_data"), kDefaultText);
}

TEST_F(UserDataTest, SaveAndLoadKeepEveryMember) {
  UserData data;
  data.sound = false;
  data.vibrate = false;
  data.BGM = false;
  data.tutorial = false;
  data.tutorialUpgrade = false;
  data.tutorialUpgradeHero = false;
  data.firstOpen = false;
  data.skinUsed = 3;
  data.level = 51;
  data.money = 12345;
  data.upgradeLeft = 2;
  data.upgradeMid = 3;
  data.upgradeRight = 4;
  data.upgradeHero = 5;
  data.playerName = "Ann";
  data.playerLevel = 7;
  data.playerExp = 4999;
  ASSERT_TRUE(data.Save());

  const UserData back = UserData::Load();
  EXPECT_EQ(back.ToJsonText(), data.ToJsonText());
  EXPECT_EQ(back.money, 12345);
  EXPECT_EQ(back.playerName, "Ann");
  // Absent arrays are stored empty and come back empty (present).
  ASSERT_TRUE(back.saveStar.has_value());
  ASSERT_TRUE(back.skinUnlock.has_value());
  EXPECT_TRUE(back.saveStar->empty());
  EXPECT_TRUE(back.skinUnlock->empty());
  EXPECT_NE(Prefs::Get().FindString("_data")->find(R"("saveStar":[],"skinUnlock":[])"),
            std::string::npos);
}

TEST_F(UserDataTest, NamesWithQuotesAndNonAsciiLettersRoundTrip) {
  UserData data;
  data.playerName = "Zoë \"Z\" \\ 名前";
  data.Save();
  EXPECT_EQ(UserData::Load().playerName, data.playerName);
}

TEST_F(UserDataTest, ANameWithBrokenUtf8IsStoredWithReplacementCharacters) {
  UserData data;
  data.playerName = std::string("A\xff") + "n";
  ASSERT_TRUE(data.Save());
  const UserData back = UserData::Load();
  EXPECT_EQ(back.playerName, "A\xEF\xBF\xBDn");
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

TEST_F(UserDataTest, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  Prefs::Get().SetString("_data", R"({"money":250,"level":4,"playerName":"Bo","extra":[1,2]})");
  const UserData data = UserData::Load();
  EXPECT_EQ(data.money, 250);
  EXPECT_EQ(data.level, 4);
  EXPECT_EQ(data.playerName, "Bo");
  EXPECT_EQ(data.playerExp, 0);
  EXPECT_TRUE(data.sound);
  EXPECT_FALSE(data.saveStar.has_value());
}

TEST_F(UserDataTest, ATextWithoutPlayerExpLoadsEverythingElse) {
  std::string text = kDefaultText;
  text.replace(text.find(R"("money":100)"), 11, R"("money":900)");
  text.replace(text.find(R"(,"playerExp":0)"), 14, "");
  Prefs::Get().SetString("_data", text);
  const UserData data = UserData::Load();
  EXPECT_EQ(data.money, 900);
  EXPECT_EQ(data.playerExp, 0);
}

struct CorruptCase {
  const char* label;
  const char* text;
};

class UserDataCorrupt : public UserDataTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(UserDataCorrupt, StartsFromTheDefaultsAndKeepsTheText) {
  const std::string text = GetParam().text;
  Prefs::Get().SetString("_data", text);

  const UserData data = UserData::Load();

  ExpectDefaults(data);
  EXPECT_EQ(Prefs::Get().FindString("_data.corrupt"), text);
  EXPECT_EQ(Prefs::Get().FindString("_data"), text);  // replaced only by the next save
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "_data.corrupt"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UserDataCorrupt,
    testing::Values(CorruptCase{"Garbage", "not a record"},
                    CorruptCase{"Truncated", R"({"sound":true,"vibrate":true,"BGM")"},
                    CorruptCase{"Whitespace", "   "}, CorruptCase{"AnArray", "[1,2,3]"},
                    CorruptCase{"ANumber", "5"}, CorruptCase{"AString", R"("money")"},
                    CorruptCase{"Null", "null"}, CorruptCase{"BoolAsNumber", R"({"sound":1})"},
                    CorruptCase{"IntAsText", R"({"money":"100"})"},
                    CorruptCase{"IntAsFraction", R"({"level":1.5})"},
                    CorruptCase{"IntTooLarge", R"({"money":3000000000})"},
                    CorruptCase{"IntTooSmall", R"({"money":-3000000000})"},
                    CorruptCase{"NameAsNumber", R"({"playerName":7})"},
                    CorruptCase{"NameNull", R"({"playerName":null})"},
                    CorruptCase{"StarsNotArray", R"({"saveStar":{}})"},
                    CorruptCase{"StarsOfBools", R"({"saveStar":[true]})"},
                    CorruptCase{"SkinsOfNumbers", R"({"skinUnlock":[1,0]})"},
                    CorruptCase{"GoodThenBad", R"({"money":5,"upgradeHero":false})"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.label; });

TEST_F(UserDataTest, AnIntegerUnderTheKeyIsUnreadableToo) {
  Prefs::Get().SetInt("_data", 12);
  ExpectDefaults(UserData::Load());
  EXPECT_EQ(Prefs::Get().FindString("_data.corrupt"), "12");
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "_data.corrupt"));
}

TEST_F(UserDataTest, ExtremeButValidNumbersLoad) {
  Prefs::Get().SetString("_data", R"({"money":2147483647,"playerExp":-2147483648})");
  const UserData data = UserData::Load();
  EXPECT_EQ(data.money, 2147483647);
  EXPECT_EQ(data.playerExp, -2147483647 - 1);
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

TEST_F(UserDataTest, ReservedStarKeysAreWrittenAndReadPerEntry) {
  UserData data;
  data.SaveStar();  // absent: 17 zero entries are made first
  ASSERT_TRUE(data.saveStar.has_value());
  EXPECT_EQ(data.saveStar->size(), 17u);
  EXPECT_EQ(Prefs::Get().FindInt("SaveStar16"), 0);
  Prefs::Get().SetInt("SaveStar2", 3);

  UserData other;
  other.LoadStar();
  EXPECT_EQ(other.saveStar->at(2), 3);
  EXPECT_EQ(other.saveStar->at(0), 0);
}

TEST_F(UserDataTest, ReservedSkinUnlockKeysReadTrueOnlyForOne) {
  UserData data;
  data.skinUnlock = std::vector<bool>{true, false, true, false};
  data.SaveSkinUnlock();
  EXPECT_EQ(Prefs::Get().FindInt("SkinUnlock0"), 1);
  EXPECT_EQ(Prefs::Get().FindInt("SkinUnlock1"), 0);
  Prefs::Get().SetInt("SkinUnlock2", 2);

  UserData other;
  other.LoadSkinUnlock();
  EXPECT_EQ(*other.skinUnlock, (std::vector<bool>{true, false, false, false}));
}

}  // namespace
