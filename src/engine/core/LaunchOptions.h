// LaunchOptions: what the command line asked for, kept for the modules that read it later
// (the platform's window size, the bot, screenshots, printing the stored analytics).
//
// app/main.cpp parses the command line (engine/automation/CommandLine.h) and stores the result
// once with SetCurrent before anything starts; everyone else reads LaunchOptions::Current().
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct LaunchOptions {
  bool headless = false;            // --headless: no window, no audio, virtual time
  std::string script;               // --script FILE|-: "" none, "-" standard input
  std::filesystem::path saveDir;    // --save-dir DIR: empty means the user's data folder
  std::optional<uint64_t> seed;     // --seed N: none means 0 headless, random otherwise
  int fps = 60;                     // --fps N: frames per second (headless: 1/N s frames)
  std::filesystem::path assetsDir;  // --assets DIR: empty means the build's assets/
  int windowWidth = 540;            // --window WxH, pixels (portrait 9:16 by default)
  int windowHeight = 960;
  double screenshotEvery = 0.0;  // --screenshot-every S DIR: seconds of real time, 0 never
  std::filesystem::path screenshotDir;
  bool autoplay = false;              // --autoplay or --bot PROFILE: the play bot plays
  std::string botProfile = "player";  // --bot PROFILE: player, frugal or idle
  double botReaction = -1.0;     // --bot-reaction S: seconds to change lanes; below 0 the default
  int botAttempts = 0;           // --bot-attempts N: tries at a level before moving on; 0 no limit
  int botUntil = 0;              // --bot-until N: stop once level N is done; 0 never
  int levels = 0;                // --levels N: levels for the bot to play, 0 its default
  std::filesystem::path report;  // --report FILE: where the bot writes its report
  bool analytics = false;        // --analytics: print the stored analytics events and exit
  bool showFps = false;          // --show-fps: frame rate and frame time in the window
  bool help = false;             // --help

  float FrameDelta() const { return 1.0f / static_cast<float>(fps); }  // seconds

  static const LaunchOptions& Current() { return Storage(); }
  static void SetCurrent(const LaunchOptions& options) { Storage() = options; }

 private:
  static LaunchOptions& Storage() {
    static LaunchOptions options;
    return options;
  }
};

}  // namespace engine
