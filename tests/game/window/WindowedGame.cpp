#include "WindowedGame.h"

#include <gtest/gtest.h>

namespace window_test {

using testing_support::GameProcess;

namespace {

GameProcess::Launch InTheWindow(const std::string& display, const std::filesystem::path& saveDir) {
  GameProcess::Launch launch;
  // The frame rate is logged every few seconds, so that the test can say what the window ran at.
  launch.arguments = {"--save-dir", saveDir.string(), "--seed", "1", "--script", "-", "--show-fps"};
  launch.log = saveDir.parent_path() / "windowed-game.log";
  launch.environment = {"DISPLAY=" + display};
  launch.input = true;
  return launch;
}

}  // namespace

WindowedGame::WindowedGame(const std::string& display, const std::filesystem::path& saveDir)
    : game_(InTheWindow(display, saveDir)) {}

void WindowedGame::Send(const std::string& line) {
  game_.Send(line + "\n");
}

std::optional<Json> WindowedGame::Ask(const std::string& line, double seconds) {
  Send(line);
  const auto deadline =
      GameProcess::Clock::now() + std::chrono::duration_cast<GameProcess::Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  const std::optional<std::string> reply = game_.ReadLine(deadline);
  // A reply that never came would leave the next one answering this question: stop here.
  if (!reply) {
    ADD_FAILURE() << "no reply to \"" << line << "\" within " << seconds << " s";
    Send("quit");
    return std::nullopt;
  }
  Json parsed = Json::parse(*reply, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

int WindowedGame::Quit() {
  if (!game_.started()) return -1;
  Send("quit");
  game_.CloseInput();
  // The game ends at once on "quit"; a hung one is killed after a while.
  const GameProcess::Exit exit = game_.WaitAtMost(std::chrono::seconds(10));
  return exit.exited ? exit.status : -1;
}

std::string WindowedGame::log() const {
  return game_.log();
}

}  // namespace window_test
