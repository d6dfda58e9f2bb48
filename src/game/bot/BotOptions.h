// BotOptions: the play bot's options on the command line, and the table that adds them to it.
//
//   [--autoplay] [--bot PROFILE] [--bot-reaction S] [--bot-attempts N] [--bot-until N]
//   [--levels N] [--report FILE]
//
// app/main.cpp passes CommandLineOptions() to engine::CommandLine's Parse and Usage; each
// option's apply writes into this struct, so it must outlive the parse. The readings, the
// errors ("--bot needs player, frugal or idle") and the help lines follow the engine's rules.
#pragma once

#include <filesystem>
#include <string>

#include "engine/automation/CommandLine.h"

namespace game {

struct BotOptions {
  bool autoplay = false;           // --autoplay or --bot PROFILE: the play bot plays
  std::string profile = "player";  // --bot PROFILE: player, frugal or idle
  double reaction = -1.0;          // --bot-reaction S: seconds to change lanes; below 0 the default
  int attempts = 0;              // --bot-attempts N: tries at a level before moving on; 0 no limit
  int until = 0;                 // --bot-until N: stop once level N is done; 0 never
  int levels = 0;                // --levels N: levels for the bot to play, 0 its default
  std::filesystem::path report;  // --report FILE: where the bot writes its report

  // The options above as command-line entries, in their --help order, writing into *this.
  engine::ExtraOptions CommandLineOptions();
};

}  // namespace game
