// The built game, run headless with a script, as the play bot and CI run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::GameProcess;

struct RunResult {
  // Stays -1 when the game did not end by a normal exit, so a crash cannot be taken for one of the
  // statuses the tests expect.
  int status = -1;
  std::vector<Json> lines;  // standard output, one JSON object a line
  std::string log;          // standard error
};

class EndToEndTest : public ::testing::Test {
 protected:
  // Runs the game with `arguments`, or by default headless on `script` (written to a file)
  // with seed 1 and the test's save; `input` is its standard input.
  RunResult Run(const std::string& script, std::vector<std::string> arguments = {},
                const std::string& input = "") {
    const fs::path scriptFile = dir_ / "script.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game starts and reads the file.
    std::ofstream(scriptFile) << script;
    GameProcess::Launch launch = GameProcess::Script(save(), scriptFile);
    // Given arguments replace the default ones completely. A test that passes its own has to name
    // --headless, the save folder and the script again where it needs them.
    if (!arguments.empty()) launch.arguments = std::move(arguments);
    // Standard input is only requested when there is text to send.
    launch.input = !input.empty();
    const GameProcess::Result run = GameProcess::Run(launch, std::chrono::minutes(5), input);
    RunResult result;
    result.status = run.exit.exited ? run.exit.status : -1;
    result.log = run.log;
    for (const Json& parsed : run.Parsed()) {
      // A fatal assertion cannot be used in a function that returns a value, so a bad line is
      // noted as a failure and still added. The later lines keep their positions that way.
      EXPECT_FALSE(parsed.is_discarded()) << "not JSON in " << run.lines.size() << " lines";
      result.lines.push_back(parsed);
    }
    return result;
  }
  std::string save() const { return (dir_ / "save").string(); }

  // Each test gets its own folder, but runs within one test share it, and with it the save.
  testing_support::ScratchFolder dir_{"e2e"};
};

TEST_F(EndToEndTest, RunsAScriptAndPrintsOneJsonObjectPerCommand) {
  // Only the two states and the dump print, which makes three lines. The 30 frames and the second
  // of waiting, 60 more, add up to frame 90 and 90 / 60 = 1.5 seconds.
  const RunResult run = Run("# first start\nstate\nframes 30\nwait 1\nstate\ndump\nquit\n");
  EXPECT_EQ(run.status, 0) << run.log;
  ASSERT_EQ(run.lines.size(), 3u) << run.log;
  EXPECT_EQ(run.lines[0]["frame"], 0);
  EXPECT_EQ(run.lines[1]["frame"], 90);
  EXPECT_DOUBLE_EQ(run.lines[1]["realtime"].get<double>(), 1.5);
  EXPECT_TRUE(run.lines[1]["since"].contains("logs"));
  EXPECT_TRUE(run.lines[2].contains("scene"));
  EXPECT_TRUE(fs::exists(dir_ / "save" / "save.db"));
}

TEST_F(EndToEndTest, AnUnknownCommandPrintsAnErrorAndTheRunEndsWithStatusOne) {
  const RunResult run = Run("bogus\nframes 2\nstate\n");
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0]["error"], "unknown command \"bogus\"");
  EXPECT_EQ(run.lines[1]["frame"], 2);
}

TEST_F(EndToEndTest, FpsSetsTheLengthOfAHeadlessFrame) {
  const fs::path script = dir_ / "fps.txt";
  std::ofstream(script) << "wait 1\nstate\n";
  const RunResult run =
      Run("", {"--headless", "--fps", "20", "--save-dir", save(), "--script", script.string()});
  ASSERT_EQ(run.lines.size(), 1u) << run.log;
  // One second at 20 frames a second takes 20 frames.
  EXPECT_EQ(run.lines[0]["frame"], 20);
}

TEST_F(EndToEndTest, ReadsTheScriptFromStandardInput) {
  const RunResult run =
      Run("", {"--headless", "--save-dir", save(), "--script", "-"}, "frames 4\nstate\n");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["frame"], 4);
}

TEST_F(EndToEndTest, TheSameSeedAndScriptGiveTheSameOutput) {
  const std::string script = "wait 2\nstate\ndump\n";
  const RunResult first = Run(script);
  // Without this the second run would start from the save left by the first, and the two would not
  // begin alike.
  fs::remove_all(dir_ / "save");
  const RunResult second = Run(script);
  // Compares the printed JSON only; the log may differ between the runs.
  EXPECT_EQ(first.lines, second.lines);
}

TEST_F(EndToEndTest, ASaveThatCannotBeOpenedIsReportedOnceAndTheGameRunsOn) {
  // A plain file stands where a parent folder is needed, so the save folder below it cannot be
  // created.
  std::ofstream(dir_ / "file") << "in the way";
  const fs::path script = dir_ / "s.txt";
  std::ofstream(script) << "frames 10\nstate\n";
  const RunResult run = Run("", {"--headless", "--save-dir", (dir_ / "file" / "save").string(),
                                 "--script", script.string()});
  // A save that cannot be opened is not a script error, so the run still ends with 0.
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["frame"], 10);
  const std::string path = (dir_ / "file" / "save" / "save.db").string();
  size_t mentions = 0;
  // Counts how often the full path occurs in the log, moving on by one character after each find.
  // Exactly one mention shows that the failure was reported and not repeated later in the run.
  for (size_t at = run.log.find(path); at != std::string::npos; at = run.log.find(path, at + 1)) {
    ++mentions;
  }
  EXPECT_EQ(mentions, 1u) << run.log;
}

TEST_F(EndToEndTest, ABadCommandLineIsRefusedWithUsage) {
  const RunResult run = Run("", {"--fps", "0"});
  // Status 2 marks a refused command line, apart from the 1 that a failing script gives.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.log.find("--fps needs"), std::string::npos);
  EXPECT_NE(run.log.find("Usage"), std::string::npos);
}

TEST_F(EndToEndTest, AnOptionForAValueOrAPathOfTheWrongKindIsRefusedNamingTheOption) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--save-dir", "--headless"}, "--save-dir needs a folder"},
      {{"--headless", "--script", dir_.path().string()}, "--script needs a file or -"},
      {{"--headless", "--assets", "/nonexistent"},
       "--assets needs a folder, and /nonexistent does not exist"},
  };
  for (const auto& c : cases) {
    // Adds the first and last argument to a failure's output, since the cases share the same two
    // checks.
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const RunResult run = Run("", c.arguments);
    EXPECT_EQ(run.status, 2);
    // Looks for the message within the log, as other text such as the usage may surround it.
    EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
  }
}

TEST_F(EndToEndTest, AMissingScriptFileIsAnError) {
  const RunResult run =
      Run("", {"--headless", "--save-dir", save(), "--script", (dir_ / "none.txt").string()});
  // The options themselves are well formed here, so a file that is not there ends with 1 and not
  // with the 2 of a refused command line.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.log.find("none.txt"), std::string::npos);
}

}  // namespace
