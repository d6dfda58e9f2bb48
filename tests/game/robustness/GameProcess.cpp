/*
 * Starts the game as a child process with its standard output on a pipe and its standard error in
 * a log file, then reads its lines, kills it and reports how it ended. Output goes from the pipe
 * through Fill into pending_, and TakeLine cuts it into lines for ReadLine. Wait reaps the child
 * once and keeps the result in exit_, which Kill and the destructor consult. Run joins these steps
 * for a script that plays to its end.
 */
#include "game/robustness/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace robustness {
namespace fs = std::filesystem;

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr const char* kSetpriv = "/usr/bin/setpriv";  // util-linux, in every Debian system

// The parent's environment with the audio on the dummy driver (no sound device in tests).
std::vector<std::string> GameEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The 16 characters compared include the equals sign, so a longer name with the same start is
    // kept. Dropping the inherited entry leaves just one value for the driver.
    if (std::strncmp(*entry, "SDL_AUDIODRIVER=", 16) != 0) env.emplace_back(*entry);
  }
  env.emplace_back("SDL_AUDIODRIVER=dummy");
  return env;
}

// The pointers borrow the strings' buffers, so texts must stay alive and unchanged while they are
// used. The closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string GameProcess::Exit::Describe() const {
  if (exited) return "exit status " + std::to_string(status);
  if (signal != 0) return std::string("signal ") + strsignal(signal);
  return "not started";
}

// The log lies beside the script and takes its stem: script.txt gives script.log, emptied at each
// start.
GameProcess::GameProcess(const fs::path& saveDir, const fs::path& script, uint64_t seed,
                         bool asAPlayer)
    : logFile_(script.parent_path() / (script.stem().string() + ".log")) {
  int pipeEnds[2];
  // Close-on-exec keeps both ends out of games that other threads start meanwhile; a stray copy of
  // the write end would hold back the end of this game's output. The dup2 onto standard output
  // clears the flag for that copy.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {LANEFALL_BINARY,      "--headless",   "--seed",
                                   std::to_string(seed), "--save-dir",   saveDir.string(),
                                   "--script",           script.string()};
  std::string program = LANEFALL_BINARY;
  if (asAPlayer && geteuid() == 0) {
    // Root reads and writes past any permission: drop that right for the game alone.
    program = kSetpriv;
    // setpriv replaces itself with the game, so pid_ is still the game's own process and a kill
    // hits it directly.
    args.insert(args.begin(), {kSetpriv, "--bounding-set=-dac_override,-dac_read_search", "--"});
  }
  std::vector<std::string> env = GameEnvironment();
  const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, Pointers(args).data(),
                                 Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held a write end, reads would never report the end of the output.
  close(pipeEnds[1]);
  if (failed != 0) {
    pid_ = -1;
    close(pipeEnds[0]);
    return;
  }
  out_ = pipeEnds[0];
}

GameProcess::~GameProcess() {
  if (started() && !exit_) Kill();
  if (out_ >= 0) close(out_);
}

// Returns true once some bytes were added to pending_, false at the deadline, on an error or at
// the end of the output. A deadline already past becomes a zero timeout, so data waiting in the
// pipe is still taken.
bool GameProcess::Fill(Clock::time_point deadline) {
  if (outputEnded_ || out_ < 0) return false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd wanted{out_, POLLIN, 0};
    const int ready = poll(&wanted, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[kReadChunk];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      outputEnded_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  }
}

// Text after the last newline stays in pending_: from "ab\ncd" comes "ab", and a "cd" cut short by
// a kill is never returned as a line.
std::optional<std::string> GameProcess::TakeLine() {
  const size_t end = pending_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}

std::optional<std::string> GameProcess::ReadLine(Clock::time_point deadline) {
  for (;;) {
    if (auto line = TakeLine()) return line;
    if (!Fill(deadline)) return std::nullopt;
  }
}

std::vector<std::string> GameProcess::RemainingLines() {
  std::vector<std::string> lines;
  // The writer is gone: every read ends at once, with data or with the end of the pipe.
  const auto now = Clock::now();
  while (auto line = ReadLine(now + std::chrono::seconds(5))) lines.push_back(*line);
  return lines;
}

void GameProcess::Kill() {
  // Once reaped, the process id may belong to another process, so no signal is sent after exit_ is
  // set.
  if (!started() || exit_) return;
  kill(pid_, SIGKILL);
  Wait();
}

GameProcess::Exit GameProcess::Wait() {
  // A child can be reaped only once; later calls get the stored result. A game that ended by
  // itself before Kill still reports its own exit status.
  if (exit_) return *exit_;
  Exit exit;
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == pid_) {
    exit.exited = WIFEXITED(status);
    exit.status = exit.exited ? WEXITSTATUS(status) : -1;
    exit.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  exit_ = exit;
  return exit;
}

std::string GameProcess::log() const {
  std::ifstream in(logFile_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<nlohmann::ordered_json> GameProcess::Result::States() const {
  std::vector<nlohmann::ordered_json> states;
  for (const std::string& line : lines) {
    // With exceptions off, a line that is not JSON comes back discarded and is skipped.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    if (!parsed.is_discarded() && parsed.contains("gm")) states.push_back(std::move(parsed));
  }
  return states;
}

GameProcess::Result GameProcess::Run(const fs::path& dir, const fs::path& saveDir,
                                     const std::string& script, uint64_t seed, bool asAPlayer) {
  const fs::path scriptFile = dir / "script.txt";
  std::ofstream(scriptFile, std::ios::binary) << script;
  GameProcess game(saveDir, scriptFile, seed, asAPlayer);
  Result result;
  if (!game.started()) return result;
  // Read to the end of the output first: the game may write more than a pipe holds.
  while (auto line = game.ReadLine(Clock::now() + std::chrono::minutes(5))) {
    result.lines.push_back(*line);
  }
  result.exit = game.Wait();
  for (std::string& line : game.RemainingLines()) result.lines.push_back(std::move(line));
  result.log = game.log();
  return result;
}

}  // namespace robustness
