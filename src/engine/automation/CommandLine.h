// CommandLine: reads the game's command line into LaunchOptions.
//
//   lanefall [--headless] [--script FILE|-] [--save-dir DIR] [--seed N] [--fps N]
//            [--assets DIR] [--window WxH] [--screenshot-every S DIR] [--autoplay]
//            [--bot PROFILE] [--bot-reaction S] [--bot-attempts N] [--bot-until N] [--levels N]
//            [--report FILE] [--analytics] [--help]
//
// Values follow their option as the next argument or after "=" (--seed=7); an option name is
// never taken as the value of the one before it. An unknown option, a missing value or a value
// out of range is an error that names the option. CheckPaths then looks at the files named: a
// script that is a folder, or assets that are no folder, is an error naming the option too.
#pragma once

#include <string>
#include <vector>

#include "engine/core/LaunchOptions.h"

namespace engine {

struct CommandLineResult {
  LaunchOptions options;
  std::string error;  // empty when the line was understood
};

class CommandLine {
 public:
  static CommandLineResult Parse(int argc, const char* const* argv);
  static CommandLineResult Parse(const std::vector<std::string>& args);  // without the program
  // The error for a --script or --assets that names the wrong kind of file; empty when none.
  static std::string CheckPaths(const LaunchOptions& options);
  static std::string Usage();  // the --help text
};

}  // namespace engine
