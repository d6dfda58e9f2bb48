// The built game started on a damaged save: a record that is not one, members of the wrong
// kind, values of another kind in the table, a table without its key, a foreign journal or
// database, a cut file or a cut journal. It always starts and never crashes; it keeps what is
// readable, takes the defaults only for what is lost, and keeps a damaged record's text under
// "_data.corrupt.<time>".
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/UserData.h"
#include "game/robustness/SaveFile.h"
#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using robustness::SaveFile;
using testing_support::GameProcess;
using Json = nlohmann::ordered_json;

constexpr int32_t kSavedMoney = 777;
constexpr int32_t kDefaultMoney = 100;
// A first start that leaves a record behind, and a later start that shows what it loaded
// and then saves once more.
constexpr const char* kFirstStart = "wait 3\nset gm.Money 777\nset gm.PlayerName Ann\nquit\n";
constexpr const char* kLaterStart = "wait 3\nstate\nset gm.Money 5\nstate\nquit\n";

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CorruptSaveTest : public ::testing::Test {
 protected:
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
    std::vector<Json> states = run.States();
    EXPECT_EQ(states.size(), 2u) << run.log;
    return states;
  }

  fs::path save() const { return dir_ / "save"; }
  fs::path saveFile() const { return save() / "save.db"; }

  testing_support::ScratchFolder dir_{"corrupt"};
  std::string log_;
};

void ExpectDefaults(const Json& gm) {
  EXPECT_EQ(gm["Money"], kDefaultMoney);
  EXPECT_EQ(gm["PlayerName"], "");
  EXPECT_EQ(gm["FirstOpen"], true);
  EXPECT_EQ(gm["Level"], 1);
}

// The texts kept as evidence of damaged records, oldest first.
std::vector<std::string> KeptDamaged(const fs::path& file) {
  SaveFile save(file);
  std::vector<std::string> texts;
  for (const std::string& key : save.Keys(game::UserData::kCorruptKey)) {
    texts.push_back(save.Read(key)->text);
  }
  return texts;
}

// --- Damaged records: what is readable is kept, and so is the text. ---

struct BadRecord {
  const char* name;
  std::string text;
  int32_t money;        // loaded: the defaults' 100 when the record is lost
  const char* player;   // loaded name
  const char* warning;  // in the log
};

std::string Nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// A whole saved record (Money 777, the name Ann) with one member's value replaced.
std::string WithMember(const std::string& member, const std::string& value) {
  game::UserData record;
  record.money = kSavedMoney;
  record.playerName = "Ann";
  record.firstOpen = false;
  std::string text = record.ToJsonText();
  const std::string name = "\"" + member + "\":";
  const size_t at = text.find(name) + name.size();
  const size_t end = text[at] == '[' ? text.find(']', at) + 1 : text.find_first_of(",}", at);
  return text.replace(at, end - at, value);
}

const std::vector<BadRecord>& BadRecords() {
  static const std::vector<BadRecord> records = {
      // No record at all: the defaults.
      {"Garbage", "garbage{", kDefaultMoney, "", "not JSON"},
      {"CutShort", R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"tutorialUp)",
       kDefaultMoney, "", "not JSON"},
      {"AnArray", "[1,2,3]", kDefaultMoney, "", "not a JSON object"},
      {"ANumberAsText", "42", kDefaultMoney, "", "not a JSON object"},
      {"BrokenUtf8InTheName", "{\"playerName\":\"\xff\xfe\xc3\"}", kDefaultMoney, "", "not JSON"},
      {"DeeplyNested", Nested(100000), kDefaultMoney, "", "not a JSON object"},
      // One member of the wrong kind: it alone takes its default.
      {"MoneyWithAFraction", WithMember("money", "777.5"), kDefaultMoney, "Ann", "\"money\""},
      {"MoneyAsText", WithMember("money", "\"lots\""), kDefaultMoney, "Ann", "\"money\""},
      {"MoneyPastInt32", WithMember("money", "12345678901"), kDefaultMoney, "Ann", "\"money\""},
      {"MoneyNull", WithMember("money", "null"), kDefaultMoney, "Ann", "\"money\""},
      {"SoundAsNumber", WithMember("sound", "1"), kSavedMoney, "Ann", "\"sound\""},
      {"NameAsNumber", WithMember("playerName", "5"), kSavedMoney, "", "\"playerName\""},
      {"StarsOfText", WithMember("saveStar", R"([1,"x"])"), kSavedMoney, "Ann", "\"saveStar\""},
      {"SkinsNotAnArray", WithMember("skinUnlock", R"({"a":true})"), kSavedMoney, "Ann",
       "\"skinUnlock\""},
  };
  return records;
}

class BadRecordTest : public CorruptSaveTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecordTest, KeepsWhatIsReadableAndTheText) {
  MakeSave();
  const std::string& text = GetParam().text;
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(file.WriteText(game::UserData::kDataKey, text)) << file.error();
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], GetParam().money);
  EXPECT_EQ(states[0]["gm"]["PlayerName"], GetParam().player);
  EXPECT_NE(log_.find("damaged"), std::string::npos) << log_;
  EXPECT_NE(log_.find(GetParam().warning), std::string::npos) << log_;

  EXPECT_EQ(KeptDamaged(saveFile()), std::vector<std::string>{text});
  // The game saves a whole new record over the bad one.
  SaveFile file(saveFile());
  const auto data = file.Read(game::UserData::kDataKey);
  ASSERT_TRUE(data.has_value());
  const auto record = game::UserData::FromJsonText(data->text, nullptr);
  ASSERT_TRUE(record.has_value()) << data->text;
  EXPECT_EQ(record->money, 5);
  EXPECT_EQ(record->playerName, GetParam().player);
}

INSTANTIATE_TEST_SUITE_P(Records, BadRecordTest, ::testing::ValuesIn(BadRecords()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorruptSaveTest, EachDamageKeepsItsOwnTextAndTheOldOutlivesTheNextStarts) {
  MakeSave();
  for (const char* damage : {"garbage{", "[1]"}) {
    {
      SaveFile file(saveFile());
      ASSERT_TRUE(file.WriteText(game::UserData::kDataKey, damage));
    }
    Restart();
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], 5);  // the new record, read back whole
  EXPECT_EQ(log_.find("damaged"), std::string::npos) << log_;
  EXPECT_EQ(KeptDamaged(saveFile()), (std::vector<std::string>{"garbage{", "[1]"}));
}

TEST_F(CorruptSaveTest, ValuesOutOfRangeAreBroughtIntoItAndTheRestKept) {
  MakeSave();
  {
    game::UserData record;
    record.money = -50;
    record.level = 0;
    record.upgradeLeft = 50'000'000;
    record.upgradeMid = 3;
    record.playerName = std::string(10'000'000, 'x');
    record.firstOpen = false;
    SaveFile file(saveFile());
    ASSERT_TRUE(file.WriteText(game::UserData::kDataKey, record.ToJsonText()));
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  const Json& gm = states[0]["gm"];
  EXPECT_EQ(gm["Money"], 0);
  EXPECT_EQ(gm["Level"], 1);
  EXPECT_EQ(gm["UpgradeLeft"], 11);
  EXPECT_EQ(gm["UpgradeMid"], 3);
  EXPECT_EQ(gm["PlayerName"], std::string(game::UserData::kNameLimit, 'x'));
  EXPECT_EQ(states[0]["battle"]["stage"], 1);  // a stage that exists is played
  for (const char* change : {"level 0 -> 1", "money -50 -> 0", "upgradeLeft 50000000 -> 11"}) {
    EXPECT_NE(log_.find(change), std::string::npos) << change;
  }
  EXPECT_TRUE(KeptDamaged(saveFile()).empty());
}

// --- Values of another kind in the table. ---

struct OtherKind {
  const char* name;
  std::function<bool(SaveFile&)> plant;
  std::vector<std::string> kept;  // the evidence
  int32_t money;                  // loaded
};

class OtherKindTest : public CorruptSaveTest, public ::testing::WithParamInterface<OtherKind> {};

TEST_P(OtherKindTest, IsReadAsTextWhenItIsTextAndKeptOtherwise) {
  MakeSave();
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(GetParam().plant(file)) << file.error();
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], GetParam().money);
  EXPECT_EQ(states[1]["gm"]["Money"], 5);
  EXPECT_EQ(KeptDamaged(saveFile()), GetParam().kept);
}

std::string SavedRecordText() {
  game::UserData record;
  record.money = kSavedMoney;
  record.playerName = "Ann";
  return record.ToJsonText();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherKindTest,
    ::testing::Values(
        OtherKind{"ANumber",
                  [](SaveFile& f) { return f.WriteInt(game::UserData::kDataKey, 42); },
                  {"42"},
                  kDefaultMoney},
        OtherKind{"AReal",
                  [](SaveFile& f) { return f.WriteReal(game::UserData::kDataKey, 1.5); },
                  {"1.5"},
                  kDefaultMoney},
        OtherKind{"ABlobOfBytes",
                  [](SaveFile& f) {
                    return f.WriteBlob(game::UserData::kDataKey, std::string("\x00\x01\xff", 3));
                  },
                  {"X'0001ff'"},
                  kDefaultMoney},
        OtherKind{
            "ABlobOfText",
            [](SaveFile& f) { return f.WriteBlob(game::UserData::kDataKey, SavedRecordText()); },
            {},
            kSavedMoney}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorruptSaveTest, ATableWithoutItsKeyIsRebuiltKeepingTheNewestRows) {
  MakeSave();
  {
    SaveFile file(saveFile());
    ASSERT_TRUE(
        file.Execute("CREATE TABLE old AS SELECT key, value FROM kv; DROP TABLE kv; "
                     "CREATE TABLE kv(key TEXT, value); "
                     "INSERT INTO kv SELECT key, value FROM old; DROP TABLE old;"));
    game::UserData newer;
    newer.money = 4242;
    newer.firstOpen = false;
    ASSERT_TRUE(file.Execute("INSERT INTO kv VALUES('_data', '" + newer.ToJsonText() + "')"));
  }
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], 4242);
  EXPECT_NE(log_.find("rebuilt"), std::string::npos) << log_;
  Restart();  // saves again: the key now keeps one row
  SaveFile file(saveFile());
  const std::vector<std::string> keys = file.Keys(game::UserData::kDataKey);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), game::UserData::kDataKey), 1);
  EXPECT_EQ(game::UserData::FromJsonText(file.Read(game::UserData::kDataKey)->text, nullptr)->money,
            5);
}

// --- Files that are not ours. ---

// A small database of another program, in WAL mode; its journal is copied to `journalCopy`
// while it still holds the writes.
void MakeForeignDatabase(const fs::path& file, const fs::path& journalCopy = {}) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; CREATE TABLE notes(text); "
                         "INSERT INTO notes VALUES('not a save');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  if (!journalCopy.empty()) fs::copy_file(file.string() + "-wal", journalCopy);
  sqlite3_close(db);
}

std::vector<fs::path> SetAside(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

TEST_F(CorruptSaveTest, AJournalOfAnotherDatabaseIsSetAsideAndTheRecordKept) {
  MakeSave();
  ASSERT_FALSE(fs::exists(save() / "save.db-wal"));  // a clean exit leaves no journal
  MakeForeignDatabase(dir_ / "other.db", save() / "save.db-wal");
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["gm"]["Money"], kSavedMoney);
  EXPECT_EQ(states[0]["gm"]["PlayerName"], "Ann");
  EXPECT_NE(log_.find("belongs to another database"), std::string::npos) << log_;
  EXPECT_EQ(SetAside(save(), "save.db-wal.foreign-").size(), 1u);
  SaveFile file(saveFile());
  EXPECT_EQ(file.IntegrityCheck(), "ok");
  EXPECT_EQ(game::UserData::FromJsonText(file.Read(game::UserData::kDataKey)->text, nullptr)->money,
            5);
}

TEST_F(CorruptSaveTest, AnotherProgramsDatabaseIsSetAsideAndANewSaveStarted) {
  MakeSave();
  fs::remove(saveFile());
  MakeForeignDatabase(saveFile());
  const std::string theirs = ReadFile(saveFile());
  const std::vector<Json> states = Restart();
  ASSERT_EQ(states.size(), 2u);
  ExpectDefaults(states[0]["gm"]);
  EXPECT_NE(log_.find("another program's database"), std::string::npos) << log_;
  std::vector<fs::path> kept = SetAside(save(), "save.db.foreign-");
  std::erase_if(kept, [](const fs::path& p) {  // its journal and index went with it
    const std::string name = p.filename().string();
    return name.ends_with("-wal") || name.ends_with("-shm");
  });
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(ReadFile(kept[0]) == theirs) << "their file was changed";
  SaveFile file(saveFile());
  EXPECT_EQ(game::UserData::FromJsonText(file.Read(game::UserData::kDataKey)->text, nullptr)->money,
            5);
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
  EXPECT_TRUE(file.Keys(game::UserData::kCorruptKey).empty());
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
    EXPECT_TRUE(file.Keys(game::UserData::kCorruptKey).empty());
  }
}

}  // namespace
