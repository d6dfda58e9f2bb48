// WindowedGame: the built game in a real window on a test's X display, with its script fed
// line by line from the test while it runs.
//
//   WindowedGame game(display.name(), saveDir);
//   game.Send("wait 1");                        // a command that prints nothing
//   std::optional<Json> state = game.Ask("state");  // a command and its one JSON line
//   game.Quit();                                // "quit", then the exit status
//
// The window takes the test's X events at the same time (VirtualDisplay): the script only
// watches (`state`, `locate`) while the pointer and keys come from the X server.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/GameProcess.h"

namespace window_test {

using Json = nlohmann::ordered_json;

class WindowedGame {
 public:
  WindowedGame(const std::string& display, const std::filesystem::path& saveDir);
  ~WindowedGame() { Quit(); }  // a game still running is asked to quit, then killed

  bool started() const { return game_.started(); }
  void Send(const std::string& line);
  // The command's printed line, parsed; none when nothing came within `seconds`.
  std::optional<Json> Ask(const std::string& line, double seconds = 120.0);
  int Quit();  // the exit status (-1 when it had to be killed)
  std::string log() const;

 private:
  testing_support::GameProcess game_;  // killed with the test if it never quit
};

}  // namespace window_test
