// The built game, run headless with a script, as the play bot and CI run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct RunResult {
  int status = -1;
  std::vector<Json> lines;  // standard output, one JSON object a line
  std::string log;          // standard error
};

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("lanefall_e2e_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game with `arguments` (shell words), `script` written to a file and passed by
  // --script unless the arguments bring their own.
  RunResult Run(const std::string& script, const std::string& arguments = "") {
    const fs::path scriptFile = dir_ / "script.txt";
    std::ofstream(scriptFile) << script;
    const fs::path logFile = dir_ / "stderr.txt";
    std::string command = std::string("SDL_AUDIODRIVER=dummy '") + LANEFALL_BINARY + "' " +
                          (arguments.empty() ? DefaultArguments(scriptFile) : arguments) + " 2>'" +
                          logFile.string() + "'";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      Json parsed = Json::parse(line, nullptr, false);
      EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
      result.lines.push_back(parsed);
    }
    std::ifstream log(logFile);
    result.log.assign(std::istreambuf_iterator<char>(log), {});
    return result;
  }
  std::string DefaultArguments(const fs::path& scriptFile) const {
    return "--headless --seed 1 --save-dir '" + (dir_ / "save").string() + "' --script '" +
           scriptFile.string() + "'";
  }

  fs::path dir_;
};

TEST_F(EndToEndTest, RunsAScriptAndPrintsOneJsonObjectPerCommand) {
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
  const RunResult run = Run("", "--headless --fps 20 --save-dir '" + (dir_ / "save").string() +
                                    "' --script '" + script.string() + "'");
  ASSERT_EQ(run.lines.size(), 1u) << run.log;
  EXPECT_EQ(run.lines[0]["frame"], 20);
}

TEST_F(EndToEndTest, ReadsTheScriptFromStandardInput) {
  const std::string arguments = "--headless --save-dir '" + (dir_ / "save").string() +
                                "' --script - <<'EOF'\nframes 4\nstate\nEOF\n";
  const RunResult run = Run("", arguments);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["frame"], 4);
}

TEST_F(EndToEndTest, TheSameSeedAndScriptGiveTheSameOutput) {
  const std::string script = "wait 2\nstate\ndump\n";
  const RunResult first = Run(script);
  fs::remove_all(dir_ / "save");
  const RunResult second = Run(script);
  EXPECT_EQ(first.lines, second.lines);
}

TEST_F(EndToEndTest, ASaveThatCannotBeOpenedIsReportedOnceAndTheGameRunsOn) {
  std::ofstream(dir_ / "file") << "in the way";
  const fs::path script = dir_ / "s.txt";
  std::ofstream(script) << "frames 10\nstate\n";
  const RunResult run = Run("", "--headless --save-dir '" + (dir_ / "file" / "save").string() +
                                    "' --script '" + script.string() + "'");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["frame"], 10);
  const std::string path = (dir_ / "file" / "save" / "save.db").string();
  size_t mentions = 0;
  for (size_t at = run.log.find(path); at != std::string::npos; at = run.log.find(path, at + 1)) {
    ++mentions;
  }
  EXPECT_EQ(mentions, 1u) << run.log;
}

TEST_F(EndToEndTest, ABadCommandLineIsRefusedWithUsage) {
  const RunResult run = Run("", "--fps 0");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.log.find("--fps needs"), std::string::npos);
  EXPECT_NE(run.log.find("Usage"), std::string::npos);
}

TEST_F(EndToEndTest, AnOptionForAValueOrAPathOfTheWrongKindIsRefusedNamingTheOption) {
  const struct {
    std::string arguments, message;
  } cases[] = {
      {"--save-dir --headless", "--save-dir needs a folder"},
      {"--headless --script '" + dir_.string() + "'", "--script needs a file or -"},
      {"--headless --assets /nonexistent",
       "--assets needs a folder, and /nonexistent does not exist"},
  };
  for (const auto& c : cases) {
    const RunResult run = Run("", c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.log.find(c.message), std::string::npos) << c.arguments << "\n" << run.log;
  }
}

TEST_F(EndToEndTest, AMissingScriptFileIsAnError) {
  const RunResult run = Run("", "--headless --save-dir '" + (dir_ / "save").string() +
                                    "' --script '" + (dir_ / "none.txt").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.log.find("none.txt"), std::string::npos);
}

}  // namespace
