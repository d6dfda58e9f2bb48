// The key-value store: values and their kinds, what survives reopening, and a save that cannot
// be opened or written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// Prefs is a single shared store, so each test must leave it closed for the next. Error messages
// are collected from the log, which lets tests count how often a failure is reported.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = engine::Log::AddListener([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
  }
  void TearDown() override {
    // The listener holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    engine::Log::RemoveListener(listener_);
    prefs().Close();
  }
  Prefs& prefs() { return Prefs::Get(); }

  // What the file itself holds for a key, read with a separate connection.
  std::string StoredType(const std::string& key) {
    // Reads only save.db directly in dir_, not in a nested folder. The read-only connection
    // bypasses the store's values in memory, so it shows what was really written.
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir_ / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT typeof(value) FROM kv WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string type = "missing";
    if (sqlite3_step(select) == SQLITE_ROW) {
      // Copied into a string here, because the column's text is gone once the statement is
      // finalized.
      type = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return type;
  }

  // Must be declared before dir_, whose initializer uses it; members are initialized in order of
  // declaration.
  testing_support::ScratchFolder scratch_{"prefs"};
  fs::path dir_ = scratch_ / "save";  // not there until the store makes it
  int listener_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(PrefsTest, OpensAFileInTheFolderItCreates) {
  ASSERT_TRUE(prefs().Open(dir_ / "nested"));
  EXPECT_TRUE(prefs().IsOpen());
  EXPECT_EQ(prefs().path(), dir_ / "nested" / "save.db");
  EXPECT_TRUE(fs::exists(dir_ / "nested" / "save.db"));
  EXPECT_NE(prefs().RawDatabase(), nullptr);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, StoresIntegersAndTextsAsTheirOwnKinds) {
  ASSERT_TRUE(prefs().Open(dir_));
  EXPECT_TRUE(prefs().SetInt("SaveSkinBought0", 1));
  EXPECT_TRUE(prefs().SetString("_data", R"({"money":100})"));
  EXPECT_EQ(prefs().GetInt("SaveSkinBought0"), 1);
  EXPECT_EQ(prefs().GetString("_data"), R"({"money":100})");
  EXPECT_EQ(StoredType("SaveSkinBought0"), "integer");
  EXPECT_EQ(StoredType("_data"), "text");
}

// Nothing is converted between kinds: the text "5" does not read as the number 5. HasKey ignores
// the kind, so a key can exist while FindInt finds nothing.
TEST_F(PrefsTest, AKeyOfTheOtherKindOrAMissingKeyReadsAsTheFallback) {
  ASSERT_TRUE(prefs().Open(dir_));
  prefs().SetInt("number", 5);
  prefs().SetString("text", "5");
  EXPECT_EQ(prefs().GetString("number", "none"), "none");
  EXPECT_EQ(prefs().GetInt("text", -1), -1);
  EXPECT_EQ(prefs().GetInt("missing", 42), 42);
  EXPECT_EQ(prefs().GetString("missing", "x"), "x");
  EXPECT_FALSE(prefs().FindInt("text").has_value());
  EXPECT_FALSE(prefs().FindString("number").has_value());
  EXPECT_TRUE(prefs().HasKey("number"));
  EXPECT_TRUE(prefs().HasKey("text"));
  EXPECT_FALSE(prefs().HasKey("missing"));
}

// A key has one value of one kind; writing a text removes the integer instead of standing beside
// it.
TEST_F(PrefsTest, RewritingAKeyReplacesItsValueAndKind) {
  ASSERT_TRUE(prefs().Open(dir_));
  prefs().SetInt("key", 1);
  prefs().SetString("key", "now a text");
  EXPECT_FALSE(prefs().FindInt("key").has_value());
  EXPECT_EQ(prefs().GetString("key"), "now a text");
  EXPECT_EQ(StoredType("key"), "text");
}

TEST_F(PrefsTest, EveryValueSurvivesReopening) {
  const std::string record(600, 'r');
  // Keys and values go to the file as bound parameters, never as SQL text.
  const std::string awkward = "quote ' and \"double\"; DROP TABLE kv; --";
  // The length is given because a plain literal would end at the NUL: 6 + 1 + 5 = 12 bytes.
  const std::string withNul = std::string("before\0after", 12);
  ASSERT_TRUE(prefs().Open(dir_));
  // The largest 64-bit value would lose digits if it passed through a double anywhere on the way.
  prefs().SetInt("big", INT64_MAX);
  prefs().SetInt("negative", -7);
  prefs().SetString("_data", record);
  prefs().SetString("empty", "");
  prefs().SetString("unicode", "Ann \xC3\xA9\xE2\x82\xAC");
  prefs().SetString(awkward, awkward);
  prefs().SetString("nul", withNul);
  prefs().SetInt("gone", 3);
  // Deletion has to reach the file as well, or the key would come back on reopening.
  prefs().DeleteKey("gone");
  prefs().Close();
  // Proves that the reads after reopening come from the file and not from values left in memory.
  EXPECT_FALSE(prefs().HasKey("big"));  // closing drops the values read

  ASSERT_TRUE(prefs().Open(dir_));
  EXPECT_EQ(prefs().GetInt("big"), INT64_MAX);
  EXPECT_EQ(prefs().GetInt("negative"), -7);
  EXPECT_EQ(prefs().GetString("_data"), record);
  EXPECT_TRUE(prefs().HasKey("empty"));
  // An empty text is a stored value, so the fallback must not replace it.
  EXPECT_EQ(prefs().GetString("empty", "fallback"), "");
  EXPECT_EQ(prefs().GetString("unicode"), "Ann \xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(prefs().GetString(awkward), awkward);
  EXPECT_EQ(prefs().GetString("nul"), withNul);
  EXPECT_FALSE(prefs().HasKey("gone"));
}

TEST_F(PrefsTest, RunsInWalModeWithFullSynchronousWrites) {
  ASSERT_TRUE(prefs().Open(dir_));
  // Uses the store's own connection, since the synchronous setting belongs to a connection and a
  // second one would show its own.
  auto* db = static_cast<sqlite3*>(prefs().RawDatabase());
  auto pragma = [db](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::string value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
  };
  EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(pragma("PRAGMA synchronous"), "2");  // FULL
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeGivesOneErrorAndAStoreInMemory) {
  // A plain file where the folder should be: no user, root included, can make a folder there.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "file") << "not a folder";
  EXPECT_FALSE(prefs().Open(dir_ / "file" / "save"));
  // Stops the test here if nothing was logged, because the next line reads the first entry.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find((dir_ / "file" / "save" / "save.db").string()), std::string::npos);
  EXPECT_FALSE(prefs().IsOpen());
  EXPECT_EQ(prefs().RawDatabase(), nullptr);

  // The game keeps running: values live in memory, each write saying it did not reach a file,
  // with no further errors.
  EXPECT_FALSE(prefs().SetInt("Level", 3));
  // False means only that the value is not in a file; it is still kept and can be read back below.
  EXPECT_FALSE(prefs().SetString("_data", "{}"));
  EXPECT_EQ(prefs().GetInt("Level"), 3);
  EXPECT_EQ(prefs().GetString("_data"), "{}");
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(PrefsTest, AFileThatIsNotADatabaseIsLeftAloneAndReportedOnce) {
  fs::create_directories(dir_);
  // Lacks the header of an SQLite file, so the open has to fail on its content, not on access.
  const std::string garbage(4096, 'x');
  std::ofstream(dir_ / "save.db") << garbage;
  EXPECT_FALSE(prefs().Open(dir_));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find((dir_ / "save.db").string()), std::string::npos);
  prefs().SetInt("Level", 2);
  EXPECT_EQ(prefs().GetInt("Level"), 2);
  std::ifstream in(dir_ / "save.db");
  // The extra parentheses keep this from being read as a function declaration.
  const std::string after((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(after, garbage);  // the player's file is not overwritten
}

TEST_F(PrefsTest, ARefusedWriteIsKeptReportedOnceAndWrittenWithTheNextWriteThatGoesThrough) {
  ASSERT_TRUE(prefs().Open(dir_));
  prefs().SetInt("Money", 1);
  prefs().SetString("_data", "first");
  EXPECT_TRUE(prefs().TakeNewProblems().empty());
  auto* db = static_cast<sqlite3*>(prefs().RawDatabase());
  // Makes SQLite refuse writes on this connection while reads go on working. It has to be set on
  // the store's own handle, because it does not affect other connections.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA query_only = ON", nullptr, nullptr, nullptr), SQLITE_OK);

  EXPECT_FALSE(prefs().SetInt("Money", 2));
  EXPECT_FALSE(prefs().SetString("_data", "{}"));
  // The key never existed, so the result tells whether the store could write, not whether anything
  // was deleted.
  EXPECT_FALSE(prefs().DeleteKey("gone"));
  EXPECT_EQ(prefs().GetInt("Money"), 2);
  EXPECT_EQ(prefs().GetString("_data"), "{}");
  // Three refused writes give one error; a game that saves often would otherwise flood the log.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find((dir_ / "save.db").string()), std::string::npos);
  EXPECT_EQ(prefs().TakeNewProblems(), std::vector<Prefs::Problem>{Prefs::Problem::ReadOnly});
  EXPECT_TRUE(prefs().TakeNewProblems().empty());  // each kind is handed out once
  EXPECT_EQ(StoredType("_data"), "text");

  // Room again: the next write carries everything refused before it.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA query_only = OFF", nullptr, nullptr, nullptr), SQLITE_OK);
  // Returns true only for a write that goes through, and takes the waiting Money and _data values
  // along with it.
  EXPECT_TRUE(prefs().SetInt("Level", 4));
  EXPECT_EQ(errors_.size(), 1u);
  // Reopening drops the values in memory, so the reads below show that the refused writes reached
  // the file.
  prefs().Close();
  ASSERT_TRUE(prefs().Open(dir_));
  EXPECT_EQ(prefs().GetInt("Money"), 2);
  EXPECT_EQ(prefs().GetString("_data"), "{}");
  EXPECT_EQ(prefs().GetInt("Level"), 4);
}

TEST_F(PrefsTest, ValuesOfOtherKindsAreKeptAsTheyAreAndATextBlobReadsAsText) {
  ASSERT_TRUE(prefs().Open(dir_));
  prefs().SetInt("untouched", 1);
  auto* db = static_cast<sqlite3*>(prefs().RawDatabase());
  // Rows are added behind the store's back, through its handle but not its methods, so it must
  // close and reopen to see them.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO kv VALUES('real', 1.5), ('bytes', x'00ff'), "
                         "('text', CAST('Ann' AS BLOB)), ('halfUtf8', x'41c3')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  prefs().Close();
  ASSERT_TRUE(prefs().Open(dir_));
  // A blob whose bytes are valid UTF-8 counts as text. The one ending in a cut-off sequence does
  // not, and is handed out as an SQL literal instead.
  EXPECT_EQ(prefs().FindString("text"), "Ann");
  EXPECT_EQ(prefs().FindOtherKind("real"), "1.5");
  EXPECT_EQ(prefs().FindOtherKind("bytes"), "X'00ff'");
  EXPECT_EQ(prefs().FindOtherKind("halfUtf8"), "X'41c3'");
  EXPECT_FALSE(prefs().FindString("real").has_value());
  // A key belongs to one group only: what FindString returns is not offered as another kind.
  EXPECT_FALSE(prefs().FindOtherKind("text").has_value());
  // Other writes leave them as the file has them.
  prefs().SetInt("untouched", 2);
  EXPECT_EQ(StoredType("real"), "real");
  EXPECT_EQ(StoredType("bytes"), "blob");
}

TEST_F(PrefsTest, ASecondOpenSwitchesToTheOtherFile) {
  ASSERT_TRUE(prefs().Open(dir_ / "a"));
  prefs().SetInt("only.a", 1);
  // Opens without a Close in between; the first file's values must be dropped, not carried into
  // the second.
  ASSERT_TRUE(prefs().Open(dir_ / "b"));
  EXPECT_FALSE(prefs().HasKey("only.a"));
  EXPECT_EQ(prefs().path(), dir_ / "b" / "save.db");
}

}  // namespace
