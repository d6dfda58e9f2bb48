/*
 * Spawns the game with its standard streams redirected, then turns its output pipe into lines and
 * its wait status into an Exit. Output flows from Fill into pending_, and from there TakeLine cuts
 * whole lines for ReadLine. Every way of ending goes through exit_, which is set once when the
 * process is reaped and guards against signalling or waiting for that id again. The static Run
 * puts the calls in their working order: send, close the input, read, kill if late, wait, then
 * collect what is left.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testing_support {
namespace fs = std::filesystem;

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr const char* kSetpriv = "/usr/bin/setpriv";  // util-linux, in every Debian system

// The name part of "NAME=value".
std::string NameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

// The parent's environment with the audio on the dummy driver (no sound device in tests) and
// the launch's own entries over it.
std::vector<std::string> GameEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> added = {"SDL_AUDIODRIVER=dummy"};
  added.insert(added.end(), extra.begin(), extra.end());
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string name = NameOf(*entry);
    const bool replaced = std::any_of(added.begin(), added.end(),
                                      [&](const std::string& a) { return NameOf(a) == name; });
    // Drops the parent's entry instead of adding a second one: with DISPLAY=:0 outside and
    // DISPLAY=:5 in the launch, the game sees only :5.
    if (!replaced) env.emplace_back(*entry);
  }
  env.insert(env.end(), added.begin(), added.end());
  return env;
}

// The pointers lead into `texts`, which must stay alive and unchanged while they are used. The
// closing null is how posix_spawn finds the end of the list.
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

GameProcess::Launch GameProcess::Script(const fs::path& saveDir, const fs::path& script,
                                        uint64_t seed, bool asAPlayer) {
  Launch launch;
  launch.arguments = {"--headless",     "--seed",   std::to_string(seed), "--save-dir",
                      saveDir.string(), "--script", script.string()};
  // The script's extension is replaced: dir/script.txt logs to dir/script.log.
  launch.log = script.parent_path() / (script.stem().string() + ".log");
  launch.asAPlayer = asAPlayer;
  return launch;
}

GameProcess::GameProcess(const fs::path& saveDir, const fs::path& script, uint64_t seed,
                         bool asAPlayer)
    : GameProcess(Script(saveDir, script, seed, asAPlayer)) {}

GameProcess::GameProcess(const Launch& launch)
    : logFile_(launch.log.empty() ? fs::path("/dev/null") : launch.log) {
  int outEnds[2];
  int inEnds[2] = {-1, -1};
  // O_CLOEXEC keeps these descriptors out of the game, except for the copies that dup2 makes on 0
  // and 1. A game that inherited the write end of its own input would never see that input end.
  if (pipe2(outEnds, O_CLOEXEC) != 0) return;
  if (launch.input && pipe2(inEnds, O_CLOEXEC) != 0) {
    close(outEnds[0]);
    close(outEnds[1]);
    return;
  }
  // This holds for the whole test process and stays in force after this object is gone.
  if (launch.input) signal(SIGPIPE, SIG_IGN);  // a game that died makes Send fail, not the test
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (launch.input) {
    posix_spawn_file_actions_adddup2(&actions, inEnds[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, outEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {LANEFALL_BINARY};
  args.insert(args.end(), launch.arguments.begin(), launch.arguments.end());
  std::string program = LANEFALL_BINARY;
  if (launch.asAPlayer && geteuid() == 0) {
    // Root reads and writes past any permission: drop that right for the game alone.
    program = kSetpriv;
    // The command becomes setpriv, its option, "--", then the game and its arguments. setpriv
    // replaces itself with the game, so pid_ is still the game's own process.
    args.insert(args.begin(), {kSetpriv, "--bounding-set=-dac_override,-dac_read_search", "--"});
  }
  std::vector<std::string> env = GameEnvironment(launch.environment);
  // posix_spawn returns the error number itself, 0 for success. The temporary pointer lists last
  // until the call is over.
  const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, Pointers(args).data(),
                                 Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  // The game has its own copies by now. Keeping this write end open would stop the output pipe
  // from ever reporting its end.
  close(outEnds[1]);
  if (launch.input) close(inEnds[0]);
  if (failed != 0) {
    pid_ = -1;
    close(outEnds[0]);
    if (launch.input) close(inEnds[1]);
    return;
  }
  out_ = outEnds[0];
  in_ = inEnds[1];
}

GameProcess::~GameProcess() {
  if (started() && !exit_) Kill();
  CloseInput();
  if (out_ >= 0) close(out_);
}

// A pipe may take only part of the text, so the loop goes on from `written`. A failed write closes
// the input, which makes later calls return false at once, as they do without Launch::input.
bool GameProcess::Send(const std::string& text) {
  size_t written = 0;
  while (in_ >= 0 && written < text.size()) {
    const ssize_t n = write(in_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      CloseInput();
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return in_ >= 0;
}

void GameProcess::CloseInput() {
  if (in_ >= 0) close(in_);
  // Makes a second call harmless: the descriptor number may belong to something else by then.
  in_ = -1;
}

// True means that bytes were added to pending_, not that a line is complete. False means the
// deadline, a failed poll or the end of the output; only a read that finds no more data sets
// outputEnded_.
bool GameProcess::Fill(Clock::time_point deadline) {
  if (outputEnded_ || out_ < 0) return false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd wanted{out_, POLLIN, 0};
    // A deadline already past gives a timeout of 0, so data waiting in the pipe is still taken.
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

// With "a\nb" pending, returns "a" and leaves "b" until its line break arrives.
std::optional<std::string> GameProcess::TakeLine() {
  const size_t end = pending_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}

// Lines already in pending_ come first, so they are returned even after the deadline or the end of
// the output.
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
  if (!started() || exit_) return;
  kill(pid_, SIGKILL);
  Wait();
}

// A status of 3 gives {true, 3, 0}; an end by SIGKILL gives {false, -1, SIGKILL}.
GameProcess::Exit ExitOf(int waitStatus) {
  GameProcess::Exit exit;
  exit.exited = WIFEXITED(waitStatus);
  exit.status = exit.exited ? WEXITSTATUS(waitStatus) : -1;
  exit.signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
  return exit;
}

GameProcess::Exit GameProcess::Wait() {
  // A process can be reaped only once, so later calls answer from the stored result.
  if (exit_) return *exit_;
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(pid_, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  exit_ = reaped == pid_ ? ExitOf(status) : Exit{};
  return *exit_;
}

GameProcess::Exit GameProcess::WaitAtMost(Clock::duration limit) {
  if (exit_ || !started()) return exit_.value_or(Exit{});
  const Clock::time_point deadline = Clock::now() + limit;
  for (int status = 0; Clock::now() < deadline;) {
    // WNOHANG returns at once while the game runs, so the limit is checked about every 20 ms.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_ = ExitOf(status);
      return *exit_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Kill reaps through Wait, which fills exit_ for the line below.
  Kill();
  return *exit_;
}

std::string GameProcess::log() const {
  std::ifstream in(logFile_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<nlohmann::ordered_json> GameProcess::Result::Parsed() const {
  std::vector<nlohmann::ordered_json> parsed;
  for (const std::string& line : lines) {
    // Parsing without exceptions keeps one entry per line, so parsed[i] belongs to lines[i] even
    // when that line is no JSON.
    parsed.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
  }
  return parsed;
}

std::vector<nlohmann::ordered_json> GameProcess::Result::States() const {
  std::vector<nlohmann::ordered_json> states;
  for (const std::string& line : lines) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(line, nullptr, false);
    // The "gm" key is what marks a line as a state; other JSON lines are left out.
    if (!parsed.is_discarded() && parsed.contains("gm")) states.push_back(std::move(parsed));
  }
  return states;
}

GameProcess::Result GameProcess::Run(const Launch& launch, Clock::duration limit,
                                     const std::string& input) {
  GameProcess game(launch);
  Result result;
  if (!game.started()) return result;
  game.Send(input);
  game.CloseInput();
  // Read to the end of the output first: the game may write more than a pipe holds.
  const Clock::time_point deadline = Clock::now() + limit;
  while (auto line = game.ReadLine(deadline)) result.lines.push_back(*line);
  // The loop also stops when the output ends; only a run that used up its time is killed.
  if (Clock::now() >= deadline) game.Kill();
  result.exit = game.Wait();
  // Picks up whole lines that were written between the last read and the end of the process.
  for (std::string& line : game.RemainingLines()) result.lines.push_back(std::move(line));
  result.log = game.log();
  return result;
}

GameProcess::Result GameProcess::Run(const fs::path& dir, const fs::path& saveDir,
                                     const std::string& script, uint64_t seed, bool asAPlayer) {
  const fs::path scriptFile = dir / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game opens it.
  std::ofstream(scriptFile, std::ios::binary) << script;
  return Run(Script(saveDir, scriptFile, seed, asAPlayer));
}

}  // namespace testing_support
