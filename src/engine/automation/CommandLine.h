// CommandLine: reads the program's command line into LaunchOptions.
//
//   lanefall [--headless] [--script FILE|-] [--save-dir DIR] [--seed N] [--fps N]
//            [--assets DIR] [--window WxH] [--screenshot-every S DIR] [extra options]
//            [--analytics] [--show-fps] [--help]
//
// Values follow their option as the next argument or after "=" (--seed=7); an option name is
// never taken as the value of the one before it. An unknown option, a missing value or a value
// out of range is an error that names the option. CheckPaths then looks at the files named: a
// script that is a folder, or assets that are no folder, is an error naming the option too.
//
// The program adds options of its own as a table of ExtraOption, passed to Parse and Usage
// alike: each writes into the program's own options (its apply captures them), is read by the
// same rules and errors as the engine's options, and has its lines in the --help text after
// --screenshot-every, in the table's order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LaunchOptions.h"

namespace engine {

struct CommandLineResult {
  LaunchOptions options;
  std::string error;  // empty when the line was understood
};

// An option the engine does not know, added by the program.
struct ExtraOption {
  std::string name;  // "--name", as typed
  int values = 0;    // how many values follow it
  // Takes the values (as many as `values`); false when one is bad.
  std::function<bool(const std::vector<std::string>&)> apply;
  std::string expected;  // what a bad value needed: "--name needs <expected>"
  std::string synopsis;  // the name with its values in the help text: "--name N"
  std::string help;      // its help; a '\n' starts another line under the first
};
using ExtraOptions = std::vector<ExtraOption>;

class CommandLine {
 public:
  static CommandLineResult Parse(int argc, const char* const* argv,
                                 const ExtraOptions& extras = {});
  // Without the program's name.
  static CommandLineResult Parse(const std::vector<std::string>& args,
                                 const ExtraOptions& extras = {});
  // The error for a --script or --assets that names the wrong kind of file; empty when none.
  static std::string CheckPaths(const LaunchOptions& options);
  static std::string Usage(const ExtraOptions& extras = {});  // the --help text

  // The readings the engine's options use, for extra options to share: a whole number with
  // nothing after it ("12", never "12x" or "1e3"), and finite seconds ("0.25").
  static bool ReadWhole(const std::string& text, int& out);
  static bool ReadSeconds(const std::string& text, double& out);
};

}  // namespace engine
