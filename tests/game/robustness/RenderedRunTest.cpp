// The built game drawing frames: a first start into the battle, with a screenshot on the menu
// and one in play. It must end cleanly with both pictures written; in the sanitizer build
// (scripts/test asan) that means no sanitizer error and no leak at exit while the system's GL
// driver is loaded and drawing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameProcess;

constexpr uintmax_t kSmallestPicture = 10000;  // bytes: a 540x960 frame with something on it

class RenderedRunTest : public ::testing::Test {
 protected:
  testing_support::ScratchFolder dir_{"rendered"};
};

TEST_F(RenderedRunTest, TheGameDrawsTheMenuAndTheBattleAndExitsCleanly) {
  const fs::path menu = dir_ / "menu.png";
  const fs::path battle = dir_ / "battle.png";
  const GameProcess::Result run = GameProcess::Run(dir_, dir_ / "save",
                                                   "wait 5\n"
                                                   "tap InputName.inputField\n"
                                                   "type Ann\n"
                                                   "tap InputName.accept\n"
                                                   "wait 1\n"
                                                   "screenshot " +
                                                       menu.string() +
                                                       "\n"
                                                       "tap MainMenu.play\n"
                                                       "wait 0.5\n"
                                                       "tap PrepScreen.battle\n"
                                                       "wait 3\n"
                                                       "screenshot " +
                                                       battle.string() + "\nquit\n");
  EXPECT_TRUE(run.exit.exited && run.exit.status == 0) << run.exit.Describe() << "\n" << run.log;
  for (const std::string& line : run.lines)
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  for (const fs::path& picture : {menu, battle}) {
    ASSERT_TRUE(fs::exists(picture)) << picture;
    EXPECT_GT(fs::file_size(picture), kSmallestPicture) << picture;
  }
}

}  // namespace
