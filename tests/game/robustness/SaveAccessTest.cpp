// The built game on a save it may not write: a read-only folder, or a folder another copy of
// the game holds. The player keeps their progress on screen and is told, calmly and once, that
// it cannot be saved; a second copy refuses to start and leaves the save alone. A script's
// write that comes before the start-up has loaded the record is refused, not saved over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

constexpr const char* kNotice = "SaveNotice";

bool Shows(const Json& state, const char* screen) {
  const Json& screens = state["screens"];
  return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

class SaveAccessTest : public ::testing::Test {
 protected:
  // The folder goes with the fixture; a save made read-only is opened up again first.
  void TearDown() override {
    std::error_code none;
    fs::permissions(save(), fs::perms::owner_all, fs::perm_options::add, none);
  }

  GameProcess::Result Play(const std::string& script, bool asAPlayer = false) {
    return GameProcess::Run(dir_, save(), script, 1, asAPlayer);
  }
  // A save as the game leaves it: Money 777, the name Ann, the name entry done.
  void MakeSave() {
    const GameProcess::Result run =
        Play("wait 3\nset gm.Money 777\nset gm.PlayerName Ann\nset gm.FirstOpen false\nquit\n");
    ASSERT_TRUE(run.exit.exited && run.exit.status == 0) << run.log;
  }
  std::string StoredRecord() {
    SaveFile file(save() / "save.db");
    const auto data = file.Read(game::UserData::kDataKey);
    return data ? data->text : "";
  }

  fs::path save() const { return dir_ / "save"; }
  testing_support::ScratchFolder dir_{"access"};
};

TEST_F(SaveAccessTest, AReadOnlyFolderKeepsTheProgressOnScreenAndSaysOnceItCannotBeSaved) {
  MakeSave();
  const std::string stored = StoredRecord();
  fs::permissions(save() / "save.db",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(save(), fs::perms::owner_read | fs::perms::owner_exec);

  // The notice comes once the menu is up and stays a few seconds; a later refused save of the
  // same kind does not bring it back.
  const GameProcess::Result run = Play(
      "wait 5\nstate\nset gm.Money 900\nstate\nwait 5\nset gm.Money 901\nwait 1\nstate\nquit\n",
      /*asAPlayer=*/true);
  EXPECT_TRUE(run.exit.exited && run.exit.status == 0) << run.log;
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 3u) << run.log;
  EXPECT_EQ(states[0]["gm"]["Money"], 777);  // not a new player
  EXPECT_EQ(states[0]["gm"]["PlayerName"], "Ann");
  EXPECT_EQ(states[0]["gm"]["FirstOpen"], false);
  EXPECT_TRUE(Shows(states[0], kNotice)) << states[0]["screens"];
  EXPECT_EQ(states[1]["gm"]["Money"], 900);  // the game plays on in memory
  EXPECT_FALSE(Shows(states[2], kNotice)) << states[2]["screens"];
  EXPECT_NE(run.log.find("cannot write " + (save() / "save.db").string()), std::string::npos)
      << run.log;
  EXPECT_NE(run.log.find("read-only"), std::string::npos) << run.log;

  fs::permissions(save(), fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(StoredRecord(), stored);
}

TEST_F(SaveAccessTest, ANewPlayerInAReadOnlyFolderIsToldToo) {
  fs::create_directories(save());
  fs::permissions(save(), fs::perms::owner_read | fs::perms::owner_exec);
  const GameProcess::Result run = Play("wait 5\nstate\nquit\n", /*asAPlayer=*/true);
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 1u) << run.log;
  EXPECT_EQ(states[0]["gm"]["FirstOpen"], true);
  EXPECT_TRUE(Shows(states[0], kNotice)) << states[0]["screens"];
}

TEST_F(SaveAccessTest, ASecondGameOnTheSameFolderRefusesAndLeavesTheSaveAlone) {
  MakeSave();
  const fs::path script = dir_ / "first.txt";
  std::ofstream(script) << "wait 5\nset gm.Money 1234\nstate\nwait 100000\n";
  GameProcess first(save(), script);
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.ReadLine(GameProcess::Clock::now() + std::chrono::seconds(60))) << first.log();
  const std::string before = StoredRecord();

  const GameProcess::Result second = Play("wait 3\nset gm.Money 5\nstate\nquit\n");
  EXPECT_TRUE(second.exit.exited && second.exit.status == 2) << second.exit.Describe();
  EXPECT_TRUE(second.lines.empty());
  EXPECT_NE(second.log.find("already running with the save in " + save().string()),
            std::string::npos)
      << second.log;
  EXPECT_EQ(StoredRecord(), before);
  EXPECT_EQ(game::UserData::FromJsonText(before, nullptr)->money, 1234);

  first.Kill();  // the lock goes with the process
  const GameProcess::Result third = Play("wait 3\nstate\nquit\n");
  EXPECT_TRUE(third.exit.exited && third.exit.status == 0) << third.log;
  ASSERT_EQ(third.States().size(), 1u);
  EXPECT_EQ(third.States()[0]["gm"]["Money"], 1234);
}

TEST_F(SaveAccessTest, AWriteBeforeTheRecordHasLoadedIsRefusedAndTheRecordKept) {
  MakeSave();
  const std::string stored = StoredRecord();

  // The first line runs before the start-up's first frame.
  const GameProcess::Result run = Play("set gm.Money 5\nstate\nwait 5\nstate\nquit\n");
  EXPECT_TRUE(run.exit.exited && run.exit.status == 1) << run.exit.Describe();
  const std::vector<Json> lines = run.Parsed();
  ASSERT_FALSE(lines.empty()) << run.log;
  EXPECT_EQ(lines[0], Json({{"error",
                             "cannot set \"gm.Money\": the saved record has not loaded yet (the "
                             "start-up loads it before the menu)"}}));
  const std::vector<Json> states = run.States();
  ASSERT_EQ(states.size(), 2u) << run.log;
  EXPECT_EQ(states[0]["gm"]["Money"], 100);  // the defaults, not yet the record
  EXPECT_EQ(states[1]["gm"]["Money"], 777);
  EXPECT_EQ(states[1]["gm"]["PlayerName"], "Ann");
  EXPECT_EQ(StoredRecord(), stored);
}

}  // namespace
