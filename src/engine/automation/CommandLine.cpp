#include "engine/automation/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace engine {
namespace {

constexpr int kMaxFps = 1000;
constexpr int kMaxWindowSide = 16384;
constexpr double kMaxBotReaction = 5.0;  // seconds; slower than that is not playing

// Whole numbers only: "12", never "12x" or "1e3".
template <class T>
bool ParseWhole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, out);
  return error == std::errc() && ptr == end && !text.empty();
}

bool ParseSeconds(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseSize(const std::string& text, int& width, int& height) {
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
      {"--autoplay", {0, [](LaunchOptions& o, const Args&) { return o.autoplay = true; }, ""}},
      {"--bot",
       {1,
        [](LaunchOptions& o, const Args& v) {
          o.botProfile = v[0];
          o.autoplay = true;
          return v[0] == "player" || v[0] == "frugal" || v[0] == "idle";
        },
        "player, frugal or idle"}},
      {"--bot-reaction",
       {1,
        [](LaunchOptions& o, const Args& v) {
          return ParseSeconds(v[0], o.botReaction) && o.botReaction >= 0 &&
                 o.botReaction <= kMaxBotReaction;
        },
        "seconds from 0 to 5"}},
      {"--bot-attempts",
       {1,
        [](LaunchOptions& o, const Args& v) {
          return ParseWhole(v[0], o.botAttempts) && o.botAttempts > 0;
        },
        "a number of attempts above 0"}},
      {"--bot-until",
       {1,
        [](LaunchOptions& o, const Args& v) {
          return ParseWhole(v[0], o.botUntil) && o.botUntil > 0;
        },
        "a level above 0"}},
      {"--levels",
       {1,
        [](LaunchOptions& o, const Args& v) { return ParseWhole(v[0], o.levels) && o.levels > 0; },
        "a number of levels above 0"}},
      {"--report",
       {1,
        [](LaunchOptions& o, const Args& v) {
          o.report = v[0];
          return !v[0].empty();
        },
        "a file"}},
      {"--analytics", {0, [](LaunchOptions& o, const Args&) { return o.analytics = true; }, ""}},
      {"--show-fps", {0, [](LaunchOptions& o, const Args&) { return o.showFps = true; }, ""}},
      {"--help", {0, [](LaunchOptions& o, const Args&) { return o.help = true; }, ""}},
      {"-h", {0, [](LaunchOptions& o, const Args&) { return o.help = true; }, ""}},
  };
  return options;
}

bool IsOptionName(const std::string& arg) {
  return arg.rfind("--", 0) == 0 || Options().count(arg) != 0;
}

}  // namespace

std::string CommandLine::CheckPaths(const LaunchOptions& options) {
  namespace fs = std::filesystem;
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

CommandLineResult CommandLine::Parse(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Parse(args);
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLineResult result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::vector<std::string> values;
    if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      values.push_back(name.substr(equals + 1));
      name.resize(equals);
    }
    auto option = Options().find(name);
    if (option == Options().end()) {
      result.error = "unknown option " + name + " (see --help)";
      return result;
    }
    const size_t wanted = static_cast<size_t>(option->second.values);
    if (values.size() > wanted) {
      result.error = name + " takes no value";
      return result;
    }
    // The next option is never taken for a value: "--save-dir --headless" lacks its folder.
    while (values.size() < wanted && i + 1 < args.size() && !IsOptionName(args[i + 1])) {
      values.push_back(args[++i]);
    }
    if (values.size() < wanted || !option->second.apply(result.options, values)) {
      result.error = name + " needs " + option->second.expected;
      return result;
    }
  }
  return result;
}

std::string CommandLine::Usage() {
  return R"(Usage: lanefall [options]

  --headless               no window and no audio; virtual time in fixed frames
  --script FILE|-          run automation commands from FILE, or - for standard input
  --save-dir DIR           keep the save (save.db) in DIR instead of the user's data folder
  --seed N                 seed of the random generator (headless default: 0)
  --fps N                  frames per second; headless frames last 1/N s (default 60)
  --assets DIR             read the game's content from DIR instead of the built-in assets/
  --window WxH             window size in pixels (default 540x960)
  --screenshot-every S DIR save a screenshot every S seconds of real time into DIR
  --autoplay               let the play bot play (the same as --bot player)
  --bot PROFILE            let the play bot play as player (buys upgrades), frugal (never
                           buys one) or idle (never presses a lane)
  --bot-reaction S         seconds the bot takes to change lanes (default 0.2)
  --bot-attempts N         tries the bot gives a level before it moves on (default: no limit)
  --bot-until N            the bot stops once it has won or given up level N
  --levels N               number of levels for the play bot
  --report FILE            where the play bot writes its report
  --analytics              print the stored analytics events as JSON lines and exit
  --show-fps               frames per second and frame time in the window's corner
  --help                   this text
)";
}

}  // namespace engine
