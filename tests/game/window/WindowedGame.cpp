#include "WindowedGame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace window_test {

WindowedGame::WindowedGame(const std::string& display, const std::filesystem::path& saveDir)
    : logFile_(saveDir.parent_path() / "windowed-game.log") {
  int toGame[2], fromGame[2];
  if (pipe(toGame) != 0 || pipe(fromGame) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(toGame[0], STDIN_FILENO);
    dup2(fromGame[1], STDOUT_FILENO);
    const int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) dup2(log, STDERR_FILENO);
    close(toGame[1]);
    close(fromGame[0]);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string save = saveDir.string();
    execl(LANEFALL_BINARY, LANEFALL_BINARY, "--save-dir", save.c_str(), "--seed", "1", "--script",
          "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toGame[0]);
  close(fromGame[1]);
  in_ = toGame[1];
  out_ = fromGame[0];
  signal(SIGPIPE, SIG_IGN);  // a game that died makes Send fail, not the test
}

WindowedGame::~WindowedGame() {
  if (pid_ > 0) Quit();
  if (out_ >= 0) close(out_);
}

void WindowedGame::Send(const std::string& line) {
  const std::string text = line + "\n";
  if (in_ >= 0 && write(in_, text.data(), text.size()) < 0) {
    close(in_);
    in_ = -1;
  }
}

std::optional<std::string> WindowedGame::ReadLine(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (const size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) return std::nullopt;
    pollfd ready{out_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

std::optional<Json> WindowedGame::Ask(const std::string& line, double seconds) {
  Send(line);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  const std::optional<std::string> reply = ReadLine(deadline);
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
  if (pid_ <= 0) return -1;
  Send("quit");
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  // The game ends at once on "quit"; a hung one is killed after a while.
  for (int waited = 0; waited < 200; ++waited) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

std::string WindowedGame::log() const {
  std::ifstream in(logFile_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace window_test
