// LaunchOptions: what the command line asked for, kept for the modules that read it later
// (the platform's window size, screenshots, printing the stored analytics). Options the
// program adds to the command line (CommandLine's ExtraOption) live in its own structs.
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
  bool analytics = false;  // --analytics: print the stored analytics events and exit
  bool showFps = false;    // --show-fps: frame rate and frame time in the window
  bool help = false;       // --help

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
