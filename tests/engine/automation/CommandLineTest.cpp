// The command line: every option, both value forms, and the errors that name the option.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/automation/CommandLine.h"

namespace {

using engine::CommandLine;

TEST(CommandLineTest, NoArgumentsGiveTheDefaults) {
  const auto result = CommandLine::Parse({});
  EXPECT_TRUE(result.error.empty());
  EXPECT_FALSE(result.options.headless);
  EXPECT_TRUE(result.options.script.empty());
  EXPECT_FALSE(result.options.seed.has_value());
  EXPECT_EQ(result.options.fps, 60);
  EXPECT_FLOAT_EQ(result.options.FrameDelta(), 1.0f / 60.0f);
  EXPECT_EQ(result.options.windowWidth, 540);
  EXPECT_EQ(result.options.windowHeight, 960);
}

TEST(CommandLineTest, ReadsEveryOption) {
  const auto result = CommandLine::Parse({"--headless",
                                          "--script",
                                          "-",
                                          "--save-dir",
                                          "/tmp/save",
                                          "--seed",
                                          "18446744073709551615",
                                          "--fps",
                                          "30",
                                          "--assets",
                                          "content",
                                          "--window",
                                          "720x1280",
                                          "--screenshot-every",
                                          "2.5",
                                          "shots",
                                          "--autoplay",
                                          "--levels",
                                          "5",
                                          "--report",
                                          "report.json",
                                          "--analytics",
                                          "--show-fps"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  const engine::LaunchOptions& o = result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.saveDir, "/tmp/save");
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.assetsDir, "content");
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);
  EXPECT_DOUBLE_EQ(o.screenshotEvery, 2.5);
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_TRUE(o.autoplay);
  EXPECT_EQ(o.levels, 5);
  EXPECT_EQ(o.report, "report.json");
  EXPECT_TRUE(o.analytics);
  EXPECT_TRUE(o.showFps);
  EXPECT_FALSE(o.help);
}

TEST(CommandLineTest, TakesAValueAfterAnEqualsSign) {
  const auto result = CommandLine::Parse({"--seed=7", "--script=run.txt"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.options.seed, 7u);
  EXPECT_EQ(result.options.script, "run.txt");
}

TEST(CommandLineTest, ABotProfileLetsTheBotPlay) {
  const auto result = CommandLine::Parse(
      {"--bot", "frugal", "--bot-reaction", "0.6", "--bot-attempts=3", "--bot-until", "50"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_TRUE(result.options.autoplay);
  EXPECT_EQ(result.options.botProfile, "frugal");
  EXPECT_DOUBLE_EQ(result.options.botReaction, 0.6);
  EXPECT_EQ(result.options.botAttempts, 3);
  EXPECT_EQ(result.options.botUntil, 50);
  EXPECT_EQ(CommandLine::Parse({"--autoplay"}).options.botProfile, "player");
}

TEST(CommandLineTest, HelpIsUnderstoodInBothForms) {
  EXPECT_TRUE(CommandLine::Parse({"--help"}).options.help);
  EXPECT_TRUE(CommandLine::Parse({"-h"}).options.help);
  EXPECT_NE(CommandLine::Usage().find("--script FILE|-"), std::string::npos);
}

struct BadArgs {
  std::vector<std::string> args;
  const char* error;
};

class CommandLineErrorTest : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineErrorTest, NamesTheOption) {
  const auto result = CommandLine::Parse(GetParam().args);
  EXPECT_EQ(result.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineErrorTest,
    ::testing::Values(
        BadArgs{{"--fast"}, "unknown option --fast (see --help)"},
        BadArgs{{"headless"}, "unknown option headless (see --help)"},
        BadArgs{{"--script"}, "--script needs a file or -"},
        BadArgs{{"--seed", "-1"}, "--seed needs a whole number"},
        BadArgs{{"--seed", "12x"}, "--seed needs a whole number"},
        BadArgs{{"--fps", "0"}, "--fps needs frames per second from 1 to 1000"},
        BadArgs{{"--fps", "5000"}, "--fps needs frames per second from 1 to 1000"},
        BadArgs{{"--window", "540"}, "--window needs a size like 540x960"},
        BadArgs{{"--window", "0x960"}, "--window needs a size like 540x960"},
        BadArgs{{"--screenshot-every", "2"},
                "--screenshot-every needs seconds above 0 and a folder"},
        BadArgs{{"--screenshot-every", "0", "dir"},
                "--screenshot-every needs seconds above 0 and a folder"},
        BadArgs{{"--levels", "0"}, "--levels needs a number of levels above 0"},
        BadArgs{{"--bot", "lazy"}, "--bot needs player, frugal or idle"},
        BadArgs{{"--bot-reaction", "-0.1"}, "--bot-reaction needs seconds from 0 to 5"},
        BadArgs{{"--bot-reaction", "6"}, "--bot-reaction needs seconds from 0 to 5"},
        BadArgs{{"--bot-attempts", "0"}, "--bot-attempts needs a number of attempts above 0"},
        BadArgs{{"--save-dir="}, "--save-dir needs a folder"},
        BadArgs{{"--headless=yes"}, "--headless takes no value"},
        BadArgs{{"--save-dir", "--headless"}, "--save-dir needs a folder"},
        BadArgs{{"--script", "--autoplay"}, "--script needs a file or -"},
        BadArgs{{"--screenshot-every", "2", "--headless"},
                "--screenshot-every needs seconds above 0 and a folder"}));

TEST(CommandLineTest, AScriptThatIsAFolderOrAssetsThatAreMissingNameTheOption) {
  const std::filesystem::path here = std::filesystem::temp_directory_path();
  engine::LaunchOptions options;
  options.script = here.string();
  EXPECT_EQ(CommandLine::CheckPaths(options),
            "--script needs a file or -, and " + here.string() + " is a folder");
  options.script = "-";
  options.assetsDir = here / "lanefall-no-such-folder";
  EXPECT_EQ(CommandLine::CheckPaths(options),
            "--assets needs a folder, and " + options.assetsDir.string() + " does not exist");
  options.assetsDir = here;
  EXPECT_EQ(CommandLine::CheckPaths(options), "");
}

}  // namespace
