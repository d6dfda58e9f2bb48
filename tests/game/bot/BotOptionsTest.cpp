// The bot's options as the game's command line reads them: values, errors naming the option,
// and their place in the help text.
#include <gtest/gtest.h>

#include "game/bot/BotOptions.h"

namespace {

using engine::CommandLine;

// Keeps the filled options beside the parse error, so a test can check either from one call.
struct Parsed {
  game::BotOptions bot;
  std::string error;
};

Parsed ParseWithBot(const std::vector<std::string>& args) {
  Parsed parsed;
  // The option list is built from parsed.bot, and parsing writes the values into that same object;
  // only the error comes from the result.
  parsed.error = CommandLine::Parse(args, parsed.bot.CommandLineOptions()).error;
  return parsed;
}

TEST(BotOptionsTest, ReadsTheBotsOptions) {
  const Parsed parsed =
      ParseWithBot({"--headless", "--bot", "frugal", "--bot-reaction", "0.6", "--bot-attempts=3",
                    "--bot-until", "50", "--levels", "5", "--report", "report.json"});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  // --bot alone turns autoplay on, since --autoplay is not among these arguments.
  EXPECT_TRUE(parsed.bot.autoplay);
  EXPECT_EQ(parsed.bot.profile, "frugal");
  EXPECT_DOUBLE_EQ(parsed.bot.reaction, 0.6);
  EXPECT_EQ(parsed.bot.attempts, 3);
  EXPECT_EQ(parsed.bot.until, 50);
  EXPECT_EQ(parsed.bot.levels, 5);
  EXPECT_EQ(parsed.bot.report, "report.json");

  const Parsed autoplay = ParseWithBot({"--autoplay"});
  EXPECT_TRUE(autoplay.bot.autoplay);
  // Without --bot the profile keeps its default.
  EXPECT_EQ(autoplay.bot.profile, "player");
  EXPECT_FALSE(ParseWithBot({"--headless"}).bot.autoplay);
}

TEST(BotOptionsTest, ABadValueNamesTheOption) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--levels", "0"}, "--levels needs a number of levels above 0"},
      {{"--bot", "lazy"}, "--bot needs player, frugal or idle"},
      {{"--bot-reaction", "-0.1"}, "--bot-reaction needs seconds from 0 to 5"},
      {{"--bot-reaction", "6"}, "--bot-reaction needs seconds from 0 to 5"},
      {{"--bot-attempts", "0"}, "--bot-attempts needs a number of attempts above 0"},
      {{"--bot-until", "x"}, "--bot-until needs a level above 0"},
      {{"--report="}, "--report needs a file"},
      {{"--report", "--autoplay"}, "--report needs a file"},
      {{"--autoplay=yes"}, "--autoplay takes no value"},
  };
  // Whole messages are compared, so a change of wording must be made here too. An option that
  // follows --report is not taken as its file name, and the reaction cases fall just outside both
  // ends of 0 to 5.
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(ParseWithBot(args).error, error) << args[0];
  }
}

TEST(BotOptionsTest, HelpListsTheBotAfterTheEnginesRunOptions) {
  game::BotOptions bot;
  const std::string usage = CommandLine::Usage(bot.CommandLineOptions());
  // The text includes the line break and indentation, so a change to the help's column or wrap
  // width fails here as well.
  const size_t profile = usage.find(
      "  --bot PROFILE            let the play bot play as player (buys upgrades), "
      "frugal (never\n"
      "                           buys one) or idle (never presses a lane)\n");
  ASSERT_NE(profile, std::string::npos) << usage;
  EXPECT_LT(usage.find("--screenshot-every S DIR"), usage.find("--autoplay"));
  EXPECT_LT(usage.find("--autoplay"), profile);
  // The bot's options end before --analytics, so they sit between two groups of other options.
  EXPECT_LT(usage.find("--report FILE"), usage.find("--analytics"));
}

}  // namespace
