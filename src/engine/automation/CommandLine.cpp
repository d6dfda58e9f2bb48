/*
 * Turns argument strings into LaunchOptions through a table that maps each option name to a value
 * count and a setter. Parse walks the arguments once: it splits off a value after "=", gathers
 * further values, then runs the setter from the table or from the program's extras, and stops at
 * the first error. It never touches the disk; CheckPaths does that as a separate call on the
 * finished options. The help text is written by hand, so an option added to the table shows up
 * there only when Usage gets a line too.
 */
#include "engine/automation/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace engine {
namespace {

// The error text of --fps spells this limit out as 1000, so the two must change together.
constexpr int kMaxFps = 1000;
constexpr int kMaxWindowSide = 16384;
constexpr size_t kHelpColumn = 27;  // where the help of an option starts

// Whole numbers only: "12", never "12x" or "1e3".
template <class T>
bool ParseWhole(const std::string& text, T& out) {
  // from_chars stores the number before the end is checked: "12x" leaves 12 in out and still
  // returns false, so callers must go by the result. A number too big for T is refused, and so is
  // "-1" for an unsigned T.
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && ptr == end && !text.empty();
}

bool ParseSeconds(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    // stod throws on text with no number and on overflow, but it reads "inf" and "nan", hence the
    // finite check. Negative seconds pass here; --screenshot-every refuses them itself.
    return used == text.size() && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseSize(const std::string& text, int& width, int& height) {
  // For "540x960" x is 3, giving "540" and "960". "540x" yields an empty height, which ParseWhole
  // refuses, and "1x2x3" fails on "2x3".
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseWhole(text.substr(0, x), width) && ParseWhole(text.substr(x + 1), height) &&
         width > 0 && height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide;
}

// One option: how many values it takes and what it does with them (false: a bad value).
struct Option {
  int values;
  std::function<bool(LaunchOptions&, const std::vector<std::string>&)> apply;
  const char* expected;  // said in the error for a bad value
};

const std::map<std::string, Option>& Options() {
  using Args = std::vector<std::string>;
  static const std::map<std::string, Option> options = {
      {"--headless", {0, [](LaunchOptions& o, const Args&) { return o.headless = true; }, ""}},
      {"--script",
       {1, [](LaunchOptions& o, const Args& v) { return !(o.script = v[0]).empty(); },
        "a file or -"}},
      {"--save-dir",
       {1,
        [](LaunchOptions& o, const Args& v) {
          o.saveDir = v[0];
          return !v[0].empty();
        },
        "a folder"}},
      {"--seed",
       {1,
        [](LaunchOptions& o, const Args& v) {
          // Parsed into a local so that a bad number leaves o.seed as it was.
          uint64_t seed = 0;
          if (!ParseWhole(v[0], seed)) return false;
          o.seed = seed;
          return true;
        },
        "a whole number"}},
      {"--fps",
       {1,
        [](LaunchOptions& o, const Args& v) {
          return ParseWhole(v[0], o.fps) && o.fps >= 1 && o.fps <= kMaxFps;
        },
        "frames per second from 1 to 1000"}},
      {"--assets",
       {1,
        [](LaunchOptions& o, const Args& v) {
          o.assetsDir = v[0];
          return !v[0].empty();
        },
        "a folder"}},
      {"--window",
       {1,
        [](LaunchOptions& o, const Args& v) {
          return ParseSize(v[0], o.windowWidth, o.windowHeight);
        },
        "a size like 540x960"}},
      {"--screenshot-every",
       {2,
        [](LaunchOptions& o, const Args& v) {
          o.screenshotDir = v[1];
          return ParseSeconds(v[0], o.screenshotEvery) && o.screenshotEvery > 0 && !v[1].empty();
        },
        "seconds above 0 and a folder"}},
      {"--analytics", {0, [](LaunchOptions& o, const Args&) { return o.analytics = true; }, ""}},
      {"--show-fps", {0, [](LaunchOptions& o, const Args&) { return o.showFps = true; }, ""}},
      {"--help", {0, [](LaunchOptions& o, const Args&) { return o.help = true; }, ""}},
      {"-h", {0, [](LaunchOptions& o, const Args&) { return o.help = true; }, ""}},
  };
  return options;
}

const ExtraOption* FindExtra(const ExtraOptions& extras, const std::string& name) {
  for (const ExtraOption& extra : extras) {
    if (extra.name == name) return &extra;
  }
  return nullptr;
}

bool IsOptionName(const std::string& arg, const ExtraOptions& extras) {
  // An unknown "--" word counts as a name too, so "--save-dir --typo" lacks its folder. A lone "-"
  // is not in the table, which lets --script take it. A value that starts with "--" has to be
  // given after "=".
  return arg.rfind("--", 0) == 0 || Options().count(arg) != 0 || FindExtra(extras, arg);
}

// "  --name N               what it does", further lines of the help under the first.
std::string HelpLines(const ExtraOption& extra) {
  std::string lines = "  " + extra.synopsis;
  // "--name N" makes 10 characters and gets 17 spaces; a synopsis that reaches the column gets a
  // single space, so it never runs into the help.
  lines.append(lines.size() < kHelpColumn ? kHelpColumn - lines.size() : 1, ' ');
  for (const char c : extra.help) {
    lines += c;
    if (c == '\n') lines.append(kHelpColumn, ' ');
  }
  return lines + "\n";
}

}  // namespace

std::string CommandLine::CheckPaths(const LaunchOptions& options) {
  namespace fs = std::filesystem;
  // Passing an error_code keeps these filesystem calls from throwing; on failure they return
  // false. A missing script is not a folder, so it passes here, while a missing assets folder is
  // refused.
  std::error_code error;
  if (!options.script.empty() && options.script != "-" && fs::is_directory(options.script, error)) {
    return "--script needs a file or -, and " + options.script + " is a folder";
  }
  if (!options.assetsDir.empty() && !fs::is_directory(options.assetsDir, error)) {
    return "--assets needs a folder, and " + options.assetsDir.string() +
           (fs::exists(options.assetsDir, error) ? " is not one" : " does not exist");
  }
  return "";
}

bool CommandLine::ReadWhole(const std::string& text, int& out) {
  return ParseWhole(text, out);
}

bool CommandLine::ReadSeconds(const std::string& text, double& out) {
  return ParseSeconds(text, out);
}

CommandLineResult CommandLine::Parse(int argc, const char* const* argv,
                                     const ExtraOptions& extras) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args, extras);
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args,
                                     const ExtraOptions& extras) {
  CommandLineResult result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::vector<std::string> values;
    // Only the first "=" splits: "--save-dir=a=b" gives "a=b". "--seed=" gives an empty value,
    // which counts as given and is left to the setter to refuse.
    if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      values.push_back(name.substr(equals + 1));
      name.resize(equals);
    }
    const auto option = Options().find(name);
    // The engine's table wins over an extra of the same name.
    const ExtraOption* extra = option == Options().end() ? FindExtra(extras, name) : nullptr;
    if (option == Options().end() && extra == nullptr) {
      result.error = "unknown option " + name + " (see --help)";
      return result;
    }
    const size_t wanted = static_cast<size_t>(extra ? extra->values : option->second.values);
    // At most one value exists so far, the one after "=", so this catches "--headless=1".
    if (values.size() > wanted) {
      result.error = name + " takes no value";
      return result;
    }
    // The next option is never taken for a value: "--save-dir --headless" lacks its folder.
    while (values.size() < wanted && i + 1 < args.size() && !IsOptionName(args[i + 1], extras)) {
      // With "--screenshot-every=2 shots" the "2" is already there and only "shots" is taken; ++i
      // also keeps the outer loop from reading it as an option.
      values.push_back(args[++i]);
    }
    // The count is tested first because the setters index v[0] and v[1] unchecked.
    const bool applied =
        values.size() == wanted &&
        (extra ? extra->apply(values) : option->second.apply(result.options, values));
    if (!applied) {
      result.error = name + " needs " + (extra ? extra->expected : option->second.expected);
      return result;
    }
  }
  return result;
}

std::string CommandLine::Usage(const ExtraOptions& extras) {
  std::string usage = R"(Usage: lanefall [options]

  --headless               no window and no audio; virtual time in fixed frames
  --script FILE|-          run automation commands from FILE, or - for standard input
  --save-dir DIR           keep the save (save.db) in DIR instead of the user's data folder
  --seed N                 seed of the random generator (headless default: 0)
  --fps N                  frames per second; headless frames last 1/N s (default 60)
  --assets DIR             read the game's content from DIR instead of the built-in assets/
  --window WxH             window size in pixels (default 540x960)
  --screenshot-every S DIR save a screenshot every S seconds of real time into DIR
)";
  for (const ExtraOption& extra : extras) usage += HelpLines(extra);
  return usage +
         R"(  --analytics              print the stored analytics events as JSON lines and exit
  --show-fps               frames per second and frame time in the window's corner
  --help                   this text
)";
}

}  // namespace engine
