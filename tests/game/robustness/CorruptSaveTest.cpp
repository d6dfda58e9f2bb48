// The built game started on a damaged save: a record that is not one, values of the wrong
// kind, a cut file or a cut journal. It always starts, on the defaults where the record is
// lost, keeps an unreadable record's text under "_data.corrupt", and never crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/UserData.h"
#include "game/robustness/GameProcess.h"
#include "game/robustness/SaveFile.h"

namespace {

namespace fs = std::filesystem;
using robustness::GameProcess;
using robustness::SaveFile;
using Json = nlohmann::ordered_json;

constexpr int32_t kSavedMoney = 777;
constexpr int32_t kDefaultMoney = 100;
// A first start that leaves a record behind, and a later start that shows what it loaded
// and then saves once more.
constexpr const char* kFirstStart = "wait 3\nset gm.Money 777\nset gm.PlayerName Ann\nquit\n";
constexpr const char* kLaterStart = "wait 3\nstate\nset gm.Money 5\nstate\nquit\n";

std::vector<Json> States(const GameProcess::Result& run) {
  std::vector<Json> states;
  for (const std::string& line : run.lines) {
    Json parsed = Json::parse(line, nullptr, false);
    if (!parsed.is_discarded() && parsed.contains("gm")) states.push_back(std::move(parsed));
  }
  return states;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CorruptSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir_ =
        fs::temp_directory_path() / ("lanefall_corrupt_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  GameProcess::Result Play(const std::string& script) {
    GameProcess::Result run = GameProcess::Run(dir_, save(), script);
    EXPECT_TRUE(run.exit.exited && run.exit.status == 0)
        << "the game ended with " << run.exit.Describe() << "\n"
        << run.log;
    return run;
  }
  // A save as the game leaves it: Money 777, the name Ann.
  void MakeSave() {
    Play(kFirstStart);
    ASSERT_TRUE(fs::exists(saveFile()));
  }
  // Runs a later start; its first state is what the game loaded. Returns the two states.
  std::vector<Json> Restart() {
    const GameProcess::Result run = Play(kLaterStart);
    log_ = run.log;
    std::vector<Json> states = States(run);
    EXPECT_EQ(states.size(), 2u) << run.log;
    return states;
  }

  fs::path save() const { return dir_ / "save"; }
  fs::path saveFile() const { return save() / "save.db"; }

  fs::path dir_;
  std::string log_;
};

void ExpectDefaults(const Json& gm) {
  EXPECT_EQ(gm["Money"], kDefaultMoney);
  EXPECT_EQ(gm["PlayerName"], "");
  EXPECT_EQ(gm["FirstOpen"], true);
  EXPECT_EQ(gm["Level"], 1);
}

// --- Records that are not records. ---

struct BadRecord {
  const char* name;
  std::string text;
};

std::string Nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

const std::vector<BadRecord>& BadRecords() {
  static const std::vector<BadRecord> records = {
      {"Garbage", "garbage{"},
      {"CutShort", R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUp)"},
      {"AnArray", "[1,2,3]"},
      {"ANumberAsText", "42"},
      {"MoneyAsText", R"({"money":"lots"})"},
      {"SoundAsNumber", R"({"sound":1})"},
      {"NameAsNumber", R"({"playerName":5})"},
      {"MoneyPastInt32", R"({"money":12345678901})"},
      {"MoneyWithAFraction", R"({"money":1.5})"},
      {"StarsOfText", R"({"saveStar":[1,"x"]})"},
      {"SkinsNotAnArray", R"({"skinUnlock":{"a":true}})"},
      {"BrokenUtf8InTheName", "{\"playerName\":\"\xff\xfe\xc3\"}"},
      {"DeeplyNested", Nested(100000)},
      {"NullMembers", R"({"money":null,"playerName":null})"},
  };
  return records;
}

class BadRecordTest : public CorruptSaveTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecordTest, StartsFromTheDefaultsAndKeepsTheText) {
  MakeSave();
  const std::string& text = GetParam().text;
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(file.WriteText(game::UserData::kDataKey, text)) << file.error();
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  ExpectDefaults(states[0]["gm"]);
  EXPECT_NE(log_.find("could not be read"), std::string::npos) << log_;

  SaveFile file(saveFile());
  const auto kept = file.Read(game::UserData::kCorruptKey);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->type, "text");
  EXPECT_EQ(kept->text, text);
  // The game saves a whole new record over the bad one.
  const auto data = file.Read(game::UserData::kDataKey);
  ASSERT_TRUE(data.has_value());
  const auto record = game::UserData::FromJsonText(data->text, nullptr);
  ASSERT_TRUE(record.has_value()) << data->text;
  EXPECT_EQ(record->money, 5);
}

INSTANTIATE_TEST_SUITE_P(Records, BadRecordTest, ::testing::ValuesIn(BadRecords()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorruptSaveTest, TheKeptTextOutlivesTheNextStarts) {
  MakeSave();
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(file.WriteText(game::UserData::kDataKey, "garbage{"));
  }
  Restart();
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], 5);  // the new record, read back whole
  EXPECT_EQ(log_.find("could not be read"), std::string::npos) << log_;
  SaveFile file(saveFile());
  const auto kept = file.Read(game::UserData::kCorruptKey);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->text, "garbage{");
}

// --- Values of the wrong kind in the table. ---

TEST_F(CorruptSaveTest, ARecordStoredAsANumberIsKeptAsText) {
  MakeSave();
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(file.WriteInt(game::UserData::kDataKey, 42));
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  ExpectDefaults(states[0]["gm"]);
  SaveFile file(saveFile());
  const auto kept = file.Read(game::UserData::kCorruptKey);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->text, "42");
}

TEST_F(CorruptSaveTest, ARecordOfAnotherKindStartsFromTheDefaults) {
  for (const bool blob : {false, true}) {
    SCOPED_TRACE(blob ? "blob" : "real");
    fs::remove_all(save());
    MakeSave();
    {
      SaveFile file(saveFile());
      ASSERT_TRUE(blob ? file.WriteBlob(game::UserData::kDataKey, std::string("\x00\x01\x02", 3))
                       : file.WriteReal(game::UserData::kDataKey, 1.5));
    }
    const std::vector<Json> states = Restart();
    ASSERT_EQ(states.size(), 2u);
    ExpectDefaults(states[0]["gm"]);
    EXPECT_EQ(states[1]["gm"]["Money"], 5);
  }
}

TEST_F(CorruptSaveTest, SkinFlagsOfTheWrongKindReadAsNotBought) {
  MakeSave();
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(file.WriteText("SaveSkinBought0", "yes"));
    ASSERT_TRUE(file.WriteText("SaveSkinBought1", "1"));
    ASSERT_TRUE(file.WriteBlob("SaveSkinBought2", std::string("\x01", 1)));
    ASSERT_TRUE(file.WriteReal("SaveSkinBought3", 1.0));
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], kSavedMoney);  // the record itself is sound
  SaveFile file(saveFile());
  // Slot 0 is always bought and written back as the integer 1; the rest as 0.
  const auto first = file.Read("SaveSkinBought0");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->type, "integer");
  EXPECT_EQ(first->text, "1");
  for (const char* key : {"SaveSkinBought1", "SaveSkinBought2", "SaveSkinBought3"}) {
    const auto flag = file.Read(key);
    ASSERT_TRUE(flag.has_value()) << key;
    EXPECT_EQ(flag->type, "integer") << key;
    EXPECT_EQ(flag->text, "0") << key;
  }
}

// --- A cut or overwritten file. ---

struct Damage {
  const char* name;
  double keep;    // the fraction of the file left, from its start
  bool readable;  // the cut misses every page the record needs
};

class DamagedFileTest : public CorruptSaveTest, public ::testing::WithParamInterface<Damage> {};

// A file the store cannot read is reported with its path and left as it is (what it holds may
// still be saved by hand); the game plays on in memory from the defaults. A cut that only
// takes unused space loses nothing.
TEST_P(DamagedFileTest, StartsFromTheDefaultsAndLeavesAnUnreadableFileAlone) {
  MakeSave();
  const auto size = static_cast<double>(fs::file_size(saveFile()));
  fs::resize_file(saveFile(), static_cast<uintmax_t>(size * GetParam().keep));
  const std::string damaged = ReadFile(saveFile());

  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[1]["gm"]["Money"], 5);  // in memory at least
  if (GetParam().readable) {
    EXPECT_EQ(states[0]["gm"]["Money"], kSavedMoney);
    EXPECT_EQ(states[0]["gm"]["PlayerName"], "Ann");
    return;
  }
  ExpectDefaults(states[0]["gm"]);
  EXPECT_NE(log_.find(saveFile().string()), std::string::npos) << log_;
  EXPECT_TRUE(ReadFile(saveFile()) == damaged) << "the damaged file was written to";
}

INSTANTIATE_TEST_SUITE_P(Cuts, DamagedFileTest,
                         ::testing::Values(Damage{"InsideTheHeader", 0.002, false},
                                           Damage{"AfterTheHeader", 0.005, false},
                                           Damage{"AfterTheFirstPage", 0.2, false},
                                           Damage{"ToHalf", 0.5, false},
                                           Damage{"TheLastByte", 0.9999, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorruptSaveTest, AnEmptyFileIsAFirstStart) {
  MakeSave();
  fs::resize_file(saveFile(), 0);
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  ExpectDefaults(states[0]["gm"]);
  SaveFile file(saveFile());
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_FALSE(file.Read(game::UserData::kCorruptKey).has_value());
  const auto data = file.Read(game::UserData::kDataKey);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(game::UserData::FromJsonText(data->text, nullptr)->money, 5);
}

TEST_F(CorruptSaveTest, AFileOfGarbageStartsFromTheDefaults) {
  MakeSave();
  const auto size = fs::file_size(saveFile());
  std::string garbage(size, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
  std::ofstream(saveFile(), std::ios::binary | std::ios::trunc) << garbage;
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  ExpectDefaults(states[0]["gm"]);
  EXPECT_TRUE(ReadFile(saveFile()) == garbage) << "the damaged file was written to";
}

// A game killed while saving leaves its last writes in the journal (save.db-wal). A journal cut
// anywhere loses at most the writes in its cut part: the record read back is whole, either the
// one of the first start or one of the killed game's.
TEST_F(CorruptSaveTest, ACutJournalGivesBackAnEarlierWholeRecord) {
  MakeSave();
  std::string script = "wait 3\n";
  for (int i = 1; i <= 50; ++i) script += "set gm.Money " + std::to_string(1000 + i) + "\nstate\n";
  const fs::path scriptFile = dir_ / "saving.txt";
  std::ofstream(scriptFile) << script;
  {
    GameProcess game(save(), scriptFile);
    ASSERT_TRUE(game.started());
    int confirmed = 0;
    // Killed once 40 saves have returned, well before its end.
    while (auto line = game.ReadLine(GameProcess::Clock::now() + std::chrono::seconds(60))) {
      if (++confirmed == 40) break;
    }
    ASSERT_EQ(confirmed, 40) << game.log();
    game.Kill();
  }
  const fs::path journal = save() / "save.db-wal";
  ASSERT_TRUE(fs::exists(journal));
  const auto journalSize = fs::file_size(journal);
  const fs::path kept = dir_ / "kept";
  fs::copy(save(), kept);
  for (const double keep : {0.0, 0.1, 0.37, 0.5, 0.81, 0.999}) {
    SCOPED_TRACE(keep);
    fs::remove_all(save());
    fs::copy(kept, save());
    fs::resize_file(journal, static_cast<uintmax_t>(static_cast<double>(journalSize) * keep));
    const std::vector<Json> states = Restart();
    ASSERT_EQ(states.size(), 2u);
    const int money = states[0]["gm"]["Money"];
    EXPECT_TRUE(money == kSavedMoney || (money > 1000 && money <= 1050)) << money;
    EXPECT_EQ(states[0]["gm"]["PlayerName"], "Ann");
    EXPECT_EQ(states[1]["gm"]["Money"], 5);
    SaveFile file(saveFile());
    EXPECT_EQ(file.IntegrityCheck(), "ok");
    EXPECT_FALSE(file.Read(game::UserData::kCorruptKey).has_value());
  }
}

}  // namespace
