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
  // The frame length is worked out from fps, so the default of 60 gives 1/60 second.
  EXPECT_FLOAT_EQ(result.options.FrameDelta(), 1.0f / 60.0f);
  EXPECT_EQ(result.options.windowWidth, 540);
  EXPECT_EQ(result.options.windowHeight, 960);
}

TEST(CommandLineTest, ReadsEveryOption) {
  // One run of mixed options shows that they do not disturb each other. A lone - is taken as the
  // script's value despite its dash, and --screenshot-every takes two values, the seconds and then
  // the folder.
  const auto result = CommandLine::Parse(
      {"--headless", "--script", "-", "--save-dir", "/tmp/save", "--seed", "18446744073709551615",
       "--fps", "30", "--assets", "content", "--window", "720x1280", "--screenshot-every", "2.5",
       "shots", "--analytics", "--show-fps"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  const engine::LaunchOptions& o = result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.saveDir, "/tmp/save");
  // The largest 64-bit value must come through whole, which a signed or floating-point reading
  // would not manage.
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.assetsDir, "content");
  EXPECT_EQ(o.windowWidth, 720);
  EXPECT_EQ(o.windowHeight, 1280);
  EXPECT_DOUBLE_EQ(o.screenshotEvery, 2.5);
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_TRUE(o.analytics);
  EXPECT_TRUE(o.showFps);
  EXPECT_FALSE(o.help);
}

TEST(CommandLineTest, TakesAValueAfterAnEqualsSign) {
  // The text after the equals sign is read by the same rules as a separate argument, so both forms
  // end up in the same fields.
  const auto result = CommandLine::Parse({"--seed=7", "--script=run.txt"});
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.options.seed, 7u);
  EXPECT_EQ(result.options.script, "run.txt");
}

TEST(CommandLineTest, HelpIsUnderstoodInBothForms) {
  EXPECT_TRUE(CommandLine::Parse({"--help"}).options.help);
  EXPECT_TRUE(CommandLine::Parse({"-h"}).options.help);
  EXPECT_NE(CommandLine::Usage().find("--script FILE|-"), std::string::npos);
}

// Arguments that must be refused, and the whole message expected for them.
struct BadArgs {
  std::vector<std::string> args;
  const char* error;
};

class CommandLineErrorTest : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineErrorTest, NamesTheOption) {
  const auto result = CommandLine::Parse(GetParam().args);
  EXPECT_EQ(result.error, GetParam().error);
}

// Numbers must be used up to the last character, so 12x fails, and 0 and 5000 lie outside the
// allowed 1 to 1000. An empty text after the equals sign counts as no value. Where a value is due,
// another option such as --headless is not swallowed as a folder or file name, so a forgotten
// value is reported at the option that lacks it.
INSTANTIATE_TEST_SUITE_P(
    Args, CommandLineErrorTest,
    ::testing::Values(BadArgs{{"--fast"}, "unknown option --fast (see --help)"},
                      BadArgs{{"--autoplay"}, "unknown option --autoplay (see --help)"},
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
                      BadArgs{{"--save-dir="}, "--save-dir needs a folder"},
                      BadArgs{{"--headless=yes"}, "--headless takes no value"},
                      BadArgs{{"--save-dir", "--headless"}, "--save-dir needs a folder"},
                      BadArgs{{"--script", "--autoplay"}, "--script needs a file or -"},
                      BadArgs{{"--screenshot-every", "2", "--headless"},
                              "--screenshot-every needs seconds above 0 and a folder"}));

// Options added from outside: read by the same rules, and listed in the help after the
// engine's run options with their further lines under the first.
TEST(CommandLineTest, ReadsAndListsExtraOptions) {
  int count = 0;
  bool flag = false;
  // Each entry holds the name, how many values it takes, a reader that returns whether they were
  // accepted, the wording after "needs" in the error, and the two parts of its help line. The
  // flag's reader sets the variable and returns true in one expression. The readers capture the
  // locals above by reference, so those must outlive the calls to Parse.
  const engine::ExtraOptions extras = {
      {"--flag", 0, [&](const std::vector<std::string>&) { return flag = true; }, "", "--flag",
       "sets the flag"},
      {"--count", 1,
       [&](const std::vector<std::string>& v) { return CommandLine::ReadWhole(v[0], count); },
       "a whole number", "--count N", "how many\nof them"},
  };
  // Extra and built-in options may be mixed in any order, and the equals form works for the added
  // ones too.
  const auto result = CommandLine::Parse({"--count=4", "--headless", "--flag"}, extras);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(result.options.headless);
  // When the reader returns false, the message is put together from the option's name and its
  // wording: "--count" and "a whole number".
  EXPECT_EQ(CommandLine::Parse({"--count", "x"}, extras).error, "--count needs a whole number");
  // Another option in the value's place gives the same message as an unreadable value, and it
  // names the option that went wrong.
  EXPECT_EQ(CommandLine::Parse({"--count", "--flag"}, extras).error,
            "--count needs a whole number");
  EXPECT_EQ(CommandLine::Parse({"--flag=1"}, extras).error, "--flag takes no value");

  const std::string usage = CommandLine::Usage(extras);
  // The line break inside the description starts a new line, indented to the column where the
  // descriptions begin.
  const size_t listed = usage.find(
      "  --flag                   sets the flag\n"
      "  --count N                how many\n"
      "                           of them\n");
  ASSERT_NE(listed, std::string::npos) << usage;
  // The two comparisons pin the place of the added lines: after --screenshot-every and before
  // --analytics.
  EXPECT_LT(usage.find("--screenshot-every"), listed);
  EXPECT_GT(usage.find("--analytics"), listed);
}

TEST(CommandLineTest, AScriptThatIsAFolderOrAssetsThatAreMissingNameTheOption) {
  // The temporary folder serves both sides of the test: it is the wrong kind of thing for a script
  // and the right kind for assets.
  const std::filesystem::path here = std::filesystem::temp_directory_path();
  engine::LaunchOptions options;
  options.script = here.string();
  EXPECT_EQ(CommandLine::CheckPaths(options),
            "--script needs a file or -, and " + here.string() + " is a folder");
  // The script has to be made valid first, so that the assets check is the one that reports. A -
  // stands for standard input and is not looked up as a path.
  options.script = "-";
  options.assetsDir = here / "lanefall-no-such-folder";
  EXPECT_EQ(CommandLine::CheckPaths(options),
            "--assets needs a folder, and " + options.assetsDir.string() + " does not exist");
  options.assetsDir = here;
  // An empty string means that the paths passed.
  EXPECT_EQ(CommandLine::CheckPaths(options), "");
}

}  // namespace
