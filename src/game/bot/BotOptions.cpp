/*
 * Builds the table that turns command-line words into BotOptions fields. Each entry pairs an
 * option name and its number of values with a lambda that stores the reading and returns whether
 * it is acceptable, followed by the error and help texts. The lambdas capture `this`, so a copy of
 * the struct is not what the table writes to.
 */
#include "game/bot/BotOptions.h"

namespace game {
namespace {

constexpr double kMaxReaction = 5.0;  // seconds; slower than that is not playing

using engine::CommandLine;
using Values = std::vector<std::string>;

}  // namespace

engine::ExtraOptions BotOptions::CommandLineOptions() {
  return {
      {"--autoplay", 0, [this](const Values&) { return autoplay = true; }, "", "--autoplay",
       "let the play bot play (the same as --bot player)"},
      {"--bot", 1,
       [this](const Values& v) {
         // The profile is stored before it is checked, so the return value alone tells whether the
         // name is known.
         profile = v[0];
         autoplay = true;
         return v[0] == "player" || v[0] == "frugal" || v[0] == "idle";
       },
       "player, frugal or idle", "--bot PROFILE",
       "let the play bot play as player (buys upgrades), frugal (never\n"
       "buys one) or idle (never presses a lane)"},
      {"--bot-reaction", 1,
       [this](const Values& v) {
         // 0 is accepted and differs from the unset -1: PlayBot then changes lanes without
         // waiting.
         return CommandLine::ReadSeconds(v[0], reaction) && reaction >= 0 &&
                reaction <= kMaxReaction;
       },
       "seconds from 0 to 5", "--bot-reaction S",
       "seconds the bot takes to change lanes (default 0.2)"},
      {"--bot-attempts", 1,
       [this](const Values& v) { return CommandLine::ReadWhole(v[0], attempts) && attempts > 0; },
       "a number of attempts above 0", "--bot-attempts N",
       "tries the bot gives a level before it moves on (default: no limit)"},
      {"--bot-until", 1,
       [this](const Values& v) { return CommandLine::ReadWhole(v[0], until) && until > 0; },
       "a level above 0", "--bot-until N", "the bot stops once it has won or given up level N"},
      {"--levels", 1,
       [this](const Values& v) { return CommandLine::ReadWhole(v[0], levels) && levels > 0; },
       "a number of levels above 0", "--levels N", "number of levels for the play bot"},
      {"--report", 1,
       [this](const Values& v) {
         // Only emptiness is checked here. A path that cannot be written shows up after play, when
         // PlayBot::Run writes the report and returns 1.
         report = v[0];
         return !v[0].empty();
       },
       "a file", "--report FILE", "where the play bot writes its report"},
  };
}

}  // namespace game
