/*
 * Checks how the player's record is written to and read from one JSON text under the key "_data".
 * Most tests plant a text, call Load() and compare the members, or the text that ToJsonText()
 * makes of them. Three kinds of trouble are kept apart: a text that is no record gives the
 * defaults, a member of the wrong kind gives that member's default, and a number or name out of
 * range is brought into it. The first two also keep the damaged text under a key of its own. The
 * last tests cover star and skin entries stored under separate keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "game/core/UserData.h"
#include "support/ScratchFolder.h"

namespace {

using engine::LogLevel;
using engine::Prefs;
using game::UserData;

// The exact text of an untouched record, with the members in declaration order and absent arrays
// written as []. Some tests cut and replace pieces of it by searching for them, so a new or moved
// member has to be changed here as well.
constexpr const char* kDefaultText =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUpgrade":true,)"
    R"("tutorialUpgradeHero":true,"firstOpen":true,"saveStar":[],"skinUnlock":[],"skinUsed":0,)"
    R"("level":1,"money":100,"upgradeLeft":1,"upgradeMid":1,"upgradeRight":1,"upgradeHero":1,)"
    R"("playerName":"","playerLevel":1,"playerExp":0})";

class UserDataTest : public core_test::CoreFixture {};

// Absent arrays are part of the defaults. A record loaded from a text with [] holds empty arrays
// instead, so this check also tells a fresh record from a loaded one.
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

// Only a text of no length counts as a first start. Three spaces already count as damage, as the
// Whitespace case further down shows.
TEST_F(UserDataTest, AnEmptyTextIsAFirstStartToo) {
  Prefs::Get().SetString("_data", "");
  ExpectDefaults(UserData::Load());
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

TEST_F(UserDataTest, StoredTextIsCompactInDeclarationOrderWithEmptyArrays) {
  UserData().Save();
  EXPECT_EQ(Prefs::Get().FindString("_data"), kDefaultText);
}

std::string FileText(const std::filesystem::path& file) {
  // Opened as binary so that no line ending is translated, since the caller compares the text byte
  // for byte.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A save the game wrote (tests/game/core/assets/Saves/Record: every member away from its
// default, a name with quotes and letters beyond ASCII) loads whole, and saving it again writes
// the very same text, byte for byte.
TEST_F(UserDataTest, ASaveWrittenByTheGameLoadsWholeAndIsWrittenBackByteForByte) {
  const std::filesystem::path sample = LANEFALL_TESTS_DIR "/game/core/assets/Saves/Record";
  const std::string stored = FileText(sample / "record.txt");
  testing_support::ScratchFolder dir("record");
  // The test works on a copy, because it writes to the store it opens and the sample has to stay
  // as it is.
  std::filesystem::copy_file(sample / "save.db", dir / "save.db");
  ASSERT_TRUE(Prefs::Get().Open(dir.path()));
  // Makes sure first that the database and the text file hold the same record, so a failure
  // further down points at loading or saving and not at the sample.
  ASSERT_EQ(Prefs::Get().FindString("_data"), stored);

  const UserData data = UserData::Load();
  EXPECT_FALSE(data.sound || data.BGM || data.tutorial || data.firstOpen);
  EXPECT_TRUE(data.vibrate && data.tutorialUpgrade && data.tutorialUpgradeHero);
  EXPECT_EQ(data.skinUsed, 2);
  EXPECT_EQ(data.level, 37);
  EXPECT_EQ(data.money, 123456);
  EXPECT_EQ(data.upgradeLeft, 4);
  EXPECT_EQ(data.upgradeMid, 11);
  EXPECT_EQ(data.upgradeRight, 2);
  EXPECT_EQ(data.upgradeHero, 7);
  EXPECT_EQ(data.playerName, "Zoë \"Z\" 名前");
  EXPECT_EQ(data.playerLevel, 9);
  EXPECT_EQ(data.playerExp, 4321);
  ASSERT_TRUE(data.saveStar && data.skinUnlock);
  EXPECT_TRUE(data.saveStar->empty() && data.skinUnlock->empty());

  // The stored text is emptied, so the comparison below can only be met by what Save() writes.
  Prefs::Get().SetString("_data", "");
  ASSERT_TRUE(data.Save());
  EXPECT_EQ(Prefs::Get().FindString("_data"), stored);
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
  Prefs::Get().Close();  // before the folder goes
}

TEST_F(UserDataTest, TheReservedArraysAreWrittenBackAsTheyWereRead) {
  const std::string empty = R"("saveStar":[],"skinUnlock":[])";
  std::string text = kDefaultText;
  // Swaps the two empty arrays for filled ones, including a negative entry and the largest int32.
  // The whole text is compared afterwards, so the members around them must come back unchanged
  // too.
  text.replace(text.find(empty), empty.size(),
               R"("saveStar":[0,3,-1,2147483647],"skinUnlock":[true,false,true])");
  Prefs::Get().SetString("_data", text);
  const UserData data = UserData::Load();
  ASSERT_TRUE(data.saveStar && data.skinUnlock);
  EXPECT_EQ(*data.saveStar, (std::vector<int32_t>{0, 3, -1, 2147483647}));
  EXPECT_EQ(*data.skinUnlock, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(data.ToJsonText(), text);
}

// Each member that is set gets a value other than its default, so one that was left out of saving
// or loading would show up as a difference.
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
  // The two texts match although the arrays differ in memory: they are absent in the saved record
  // and present but empty in the loaded one, and both are written as [].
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

// The byte FF never occurs in valid UTF-8. It is stored as U+FFFD, the three bytes EF BF BD, and
// the letters on both sides survive. The result is a readable record, so the next load does not
// treat it as damaged.
TEST_F(UserDataTest, ANameWithBrokenUtf8IsStoredWithReplacementCharacters) {
  UserData data;
  data.playerName = std::string("A\xff") + "n";
  ASSERT_TRUE(data.Save());
  const UserData back = UserData::Load();
  EXPECT_EQ(back.playerName, "A\xEF\xBF\xBDn");
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

// Here the arrays are missing from the text and stay absent, whereas a stored [] would make them
// present and empty.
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
  // The lengths passed to replace() count the characters searched for: 11 for the money member
  // with its value and 14 for the playerExp member with its leading comma. They have to change
  // along with those texts.
  text.replace(text.find(R"("money":100)"), 11, R"("money":900)");
  text.replace(text.find(R"(,"playerExp":0)"), 14, "");
  Prefs::Get().SetString("_data", text);
  const UserData data = UserData::Load();
  EXPECT_EQ(data.money, 900);
  EXPECT_EQ(data.playerExp, 0);
}

// The texts kept as evidence of damaged records, oldest first.
std::vector<std::string> KeptDamaged() {
  std::vector<std::string> texts;
  // Each damaged text has its own key, which begins with kCorruptKey. The order of the result is
  // the order in which the store lists those keys.
  for (const std::string& key : Prefs::Get().KeysStartingWith(UserData::kCorruptKey)) {
    texts.push_back(*Prefs::Get().FindString(key));
  }
  return texts;
}

// --- Texts that are no record at all: the defaults, and the text kept. ---

struct CorruptCase {
  const char* label;
  const char* text;
};

class UserDataCorrupt : public UserDataTest, public testing::WithParamInterface<CorruptCase> {};

// Loading never overwrites the unreadable text. It stays under "_data" until the next save, and
// exactly one copy is put aside.
TEST_P(UserDataCorrupt, StartsFromTheDefaultsAndKeepsTheText) {
  const std::string text = GetParam().text;
  Prefs::Get().SetString("_data", text);

  const UserData data = UserData::Load();

  ExpectDefaults(data);
  EXPECT_EQ(KeptDamaged(), std::vector<std::string>{text});
  EXPECT_EQ(Prefs::Get().FindString("_data"), text);  // replaced only by the next save
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "_data.corrupt."));
}

// Garbage, the cut text and the spaces are not valid JSON. The others are valid but hold an array,
// a number, a string or null where an object is needed, and they are treated the same way.
INSTANTIATE_TEST_SUITE_P(
    Texts, UserDataCorrupt,
    testing::Values(CorruptCase{"Garbage", "not a record"},
                    CorruptCase{"Truncated", R"({"sound":true,"vibrate":true,"BGM")"},
                    CorruptCase{"Whitespace", "   "}, CorruptCase{"AnArray", "[1,2,3]"},
                    CorruptCase{"ANumber", "5"}, CorruptCase{"AString", R"("money")"},
                    CorruptCase{"Null", "null"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return info.param.label; });

// --- One member of the wrong kind: it alone takes its default. ---

struct BadMemberCase {
  const char* label;
  const char* member;  // named by the warning
  const char* value;   // its stored JSON
};

class UserDataBadMember : public UserDataTest, public testing::WithParamInterface<BadMemberCase> {};

TEST_P(UserDataBadMember, KeepsEveryOtherMemberAndTheText) {
  // Members other than the bad one are moved off their defaults, so falling back to a whole
  // default record would be noticed.
  UserData saved;
  saved.money = 777;
  saved.level = 9;
  saved.upgradeMid = 4;
  saved.playerName = "Ann";
  saved.firstOpen = false;
  std::string text = saved.ToJsonText();
  const std::string member = std::string("\"") + GetParam().member + "\":";
  // Finds where the member's value begins and replaces it up to the next comma or brace. For money
  // that turns 777 into 777.5. For an array the search starts at its closing bracket, so that
  // commas between entries would not end it early. The saved name must hold no comma or brace for
  // the same reason.
  const size_t at = text.find(member) + member.size();
  text.replace(at, text.find_first_of(",}", text[at] == '[' ? text.find(']', at) : at) - at,
               GetParam().value);
  Prefs::Get().SetString("_data", text);

  const UserData data = UserData::Load();

  UserData expected = saved;
  const UserData defaults;
  const std::string name = GetParam().member;
  // Each member named in the cases needs its line here. Without it the expected record would keep
  // the saved value and not the default.
  if (name == "money") expected.money = defaults.money;
  if (name == "level") expected.level = defaults.level;
  if (name == "playerName") expected.playerName = defaults.playerName;
  if (name == "sound") expected.sound = defaults.sound;
  if (name == "upgradeHero") expected.upgradeHero = defaults.upgradeHero;
  if (name == "saveStar" || name == "skinUnlock") {
    expected.saveStar = std::vector<int32_t>{};
    expected.skinUnlock = std::vector<bool>{};
    if (name == "saveStar") expected.saveStar.reset();
    if (name == "skinUnlock") expected.skinUnlock.reset();
  }
  // Compared as text, where absent and empty arrays look the same, so the arrays need no care when
  // another member is the bad one.
  EXPECT_EQ(data.ToJsonText(), expected.ToJsonText()) << text;
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "\"" + name + "\" is not")) << text;
  EXPECT_EQ(KeptDamaged(), std::vector<std::string>{text});
}

// A number that does not fit an int32 counts as the wrong kind, not as out of range: 3000000000 is
// above 2147483647, so money becomes its default of 100 and is not cut to a limit. Nothing is
// converted either, so "100" as text, 1 for a bool and [1,0] for a list of bools are all turned
// down.
INSTANTIATE_TEST_SUITE_P(Members, UserDataBadMember,
                         testing::Values(BadMemberCase{"MoneyWithAFraction", "money", "777.5"},
                                         BadMemberCase{"MoneyAsText", "money", R"("100")"},
                                         BadMemberCase{"MoneyPastInt32", "money", "3000000000"},
                                         BadMemberCase{"MoneyBelowInt32", "money", "-3000000000"},
                                         BadMemberCase{"LevelAsFraction", "level", "1.5"},
                                         BadMemberCase{"SoundAsNumber", "sound", "1"},
                                         BadMemberCase{"NameAsNumber", "playerName", "7"},
                                         BadMemberCase{"NameNull", "playerName", "null"},
                                         BadMemberCase{"HeroAsBool", "upgradeHero", "false"},
                                         BadMemberCase{"StarsNotArray", "saveStar", "{}"},
                                         BadMemberCase{"StarsOfBools", "saveStar", "[true]"},
                                         BadMemberCase{"SkinsOfNumbers", "skinUnlock", "[1,0]"}),
                         [](const testing::TestParamInfo<BadMemberCase>& info) {
                           return info.param.label;
                         });

// The entry is an integer and not a text, yet it is put aside as the text "12", so it is kept like
// other damage.
TEST_F(UserDataTest, AnIntegerUnderTheKeyIsUnreadableToo) {
  Prefs::Get().SetInt("_data", 12);
  ExpectDefaults(UserData::Load());
  EXPECT_EQ(KeptDamaged(), std::vector<std::string>{"12"});
  EXPECT_TRUE(LoggedContaining(LogLevel::Warning, "_data.corrupt."));
}

// Each load of a new damaged text adds one entry. After kKeptDamaged + 2 of them, numbers 0 and 1
// have been dropped and those from 2 on remain, oldest first.
TEST_F(UserDataTest, OnlyTheLastFewDamagedTextsAreKept) {
  for (int i = 0; i < UserData::kKeptDamaged + 2; ++i) {
    Prefs::Get().SetString("_data", "damaged " + std::to_string(i));
    UserData::Load();
  }
  std::vector<std::string> expected;
  for (int i = 2; i < UserData::kKeptDamaged + 2; ++i)
    expected.push_back("damaged " + std::to_string(i));
  EXPECT_EQ(KeptDamaged(), expected);
}

// --- Values out of their range: brought into it, the rest kept exactly. ---

struct RangeCase {
  const char* label;
  const char* stored;    // members over the saved record
  const char* expected;  // the same members after loading
};

class UserDataRange : public UserDataTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(UserDataRange, BringsTheValueIntoRangeAndSaysSo) {
  // Adds the case's members behind a complete record in place of its closing brace. Money and name
  // are set beforehand, so the comparison also shows that members outside the case are left alone.
  const auto withMembers = [](const std::string& members) {
    UserData base;
    base.money = 500;
    base.playerName = "Ann";
    std::string text = base.ToJsonText();
    text.pop_back();  // the closing brace: later members win on reading
    return text + "," + members + "}";
  };
  Prefs::Get().SetString("_data", withMembers(GetParam().stored));
  const UserData data = UserData::Load();
  Prefs::Get().SetString("_data", withMembers(GetParam().expected));
  // The expected text takes the same way through Load(). This happens before the log is checked,
  // so the expected values have to be within range themselves, or their own warning would spoil
  // the cases where nothing changes.
  const UserData expected = UserData::Load();
  EXPECT_EQ(data.ToJsonText(), expected.ToJsonText());
  const bool changed = std::string(GetParam().stored) != GetParam().expected;
  EXPECT_EQ(LoggedContaining(LogLevel::Warning, "out of range"), changed);
  // A value out of range is corrected with a warning only, and no copy of the text is put aside.
  EXPECT_TRUE(KeptDamaged().empty());
}

// Values go to the nearest limit and not to the default: money -5 becomes 0, not 100, and an
// upgradeLeft of 50000000 becomes 11. The hero's top is 10, one below that of the other upgrades.
// Names are cut after twelve characters and not bytes: é takes two bytes in UTF-8, so a cut after
// twelve bytes would leave only six of them.
INSTANTIATE_TEST_SUITE_P(
    Values, UserDataRange,
    testing::Values(RangeCase{"LevelZero", R"("level":0)", R"("level":1)"},
                    RangeCase{"LevelNegative", R"("level":-40)", R"("level":1)"},
                    RangeCase{"PlayerLevelZero", R"("playerLevel":0)", R"("playerLevel":1)"},
                    RangeCase{"MoneyNegative", R"("money":-5)", R"("money":0)"},
                    RangeCase{"UpgradeHuge", R"("upgradeLeft":50000000)", R"("upgradeLeft":11)"},
                    RangeCase{"UpgradeZero", R"("upgradeRight":0)", R"("upgradeRight":1)"},
                    RangeCase{"HeroAboveItsTop", R"("upgradeHero":11)", R"("upgradeHero":10)"},
                    RangeCase{"NameTooLong", R"("playerName":"Abcdefghijklmnop")",
                              R"("playerName":"Abcdefghijkl")"},
                    RangeCase{"NameCutByCharacters", R"("playerName":"ééééééééééééééé")",
                              R"("playerName":"éééééééééééé")"},
                    RangeCase{"TopsKept", R"("upgradeMid":11,"upgradeHero":10,"level":51)",
                              R"("upgradeMid":11,"upgradeHero":10,"level":51)"},
                    RangeCase{"LimitsKept", R"("money":0,"level":1,"playerName":"Abcdefghijkl")",
                              R"("money":0,"level":1,"playerName":"Abcdefghijkl")"}),
    [](const testing::TestParamInfo<RangeCase>& info) { return info.param.label; });

// The limit stands both in the code and in the template of the name entry, and the two have to
// change together. The template is searched as plain text, so the space after the colon matters as
// well.
TEST_F(UserDataTest, TheNameLimitIsTheNameEntrysOwn) {
  std::ifstream file(std::string(LANEFALL_ASSETS_DIR) + "/Prefabs/UI/InputName.json");
  const std::string entry((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(entry.find("\"characterLimit\": " + std::to_string(UserData::kNameLimit)),
            std::string::npos);
}

TEST_F(UserDataTest, ExtremeButValidNumbersLoad) {
  Prefs::Get().SetString("_data", R"({"money":2147483647,"playerExp":-2147483648})");
  const UserData data = UserData::Load();
  EXPECT_EQ(data.money, 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the minus sign would be
  // applied to a wider type. The value also shows that playerExp may be negative, while negative
  // money is raised to 0.
  EXPECT_EQ(data.playerExp, -2147483647 - 1);
  EXPECT_FALSE(Prefs::Get().HasKey("_data.corrupt"));
}

// Entries go to keys of their own, SaveStar0 to SaveStar16, and not into "_data". Key 2 is then
// changed directly, so the 3 that a second record reads can only come from that key.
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

// Entry 2 is saved as true and its key is then set to 2. It comes back false, as just a stored 1
// means true here, the same rule as for PlayerPrefsExt::GetBool().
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
