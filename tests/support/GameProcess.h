// GameProcess: the built game started as a separate process, the one way tests run it.
//
//   GameProcess game(saveDir, scriptFile);          // headless on a script (seed 1)
//   while (auto line = game.ReadLine(deadline)) {}  // standard output, one JSON text a line
//   game.Kill();                                    // SIGKILL, then reaped
//   game.Wait();                                    // or let it end by itself
//
//   GameProcess::Launch bot;                        // any command line
//   bot.arguments = {"--headless", "--autoplay", "--levels", "1", "--report", report};
//   bot.log = dir / "bot.log";
//   GameProcess::Result run = GameProcess::Run(bot, std::chrono::minutes(15));
//
// Standard error goes to a file (log()); standard output comes back line by line through a pipe
// that is read as the game writes, so it never blocks on a full pipe. Standard input is empty,
// or with `Launch::input` a pipe the test writes to (Send) while the game runs. The audio is on
// SDL's dummy driver. Run() does the whole of a run at once; a game still running at its time
// limit is killed, so a hung game ends the test and not the whole suite.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class GameProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // How to start it.
  struct Launch {
    std::vector<std::string> arguments;    // after the program's name
    std::filesystem::path log;             // standard error (default: /dev/null)
    std::vector<std::string> environment;  // "NAME=value", over the test's own environment
    bool input = false;                    // standard input: a pipe for Send, not empty
    // File permissions hold for the game even when the tests run as root (it runs without the
    // right to override them), so a read-only folder is read-only to it.
    bool asAPlayer = false;
  };
  // `--headless --seed SEED --save-dir SAVE --script SCRIPT`, the log next to the script.
  static Launch Script(const std::filesystem::path& saveDir, const std::filesystem::path& script,
                       uint64_t seed = 1, bool asAPlayer = false);

  // How the process ended.
  struct Exit {
    bool exited = false;  // ended by itself: `status` is its exit status
    int status = -1;
    int signal = 0;  // or the signal that ended it
    std::string Describe() const;
  };

  // What a whole run gave.
  struct Result {
    Exit exit;
    std::vector<std::string> lines;                      // standard output
    std::string log;                                     // standard error
    std::vector<nlohmann::ordered_json> Parsed() const;  // every line, parsed (discarded: no JSON)
    std::vector<nlohmann::ordered_json> States() const;  // the lines of `state`, parsed
  };

  // started() is false when the process could not be made.
  explicit GameProcess(const Launch& launch);
  GameProcess(const std::filesystem::path& saveDir, const std::filesystem::path& script,
              uint64_t seed = 1, bool asAPlayer = false);
  ~GameProcess();  // kills a game still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Writes `text` to the game's standard input (with Launch::input); false once the game is
  // gone. CloseInput() ends that input, as the end of a script file does.
  bool Send(const std::string& text);
  void CloseInput();
  // The next whole line of standard output, waiting until `deadline` at most. None at the
  // deadline, or when the output has ended.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  // Everything still in the pipe, once the process is gone (a last line without its line
  // break, cut by a kill, is dropped).
  std::vector<std::string> RemainingLines();
  void Kill();                             // SIGKILL and reap
  Exit Wait();                             // waits for the end (after Kill: how it ended)
  Exit WaitAtMost(Clock::duration limit);  // waits `limit` at most, then kills it
  std::string log() const;

  // Starts the game, gives it `input` (with Launch::input), reads its output to the end or to
  // `limit` (then kills it) and collects everything.
  static Result Run(const Launch& launch, Clock::duration limit = std::chrono::minutes(5),
                    const std::string& input = "");
  // Writes `script` to dir/script.txt and runs the game headless on it to its end.
  static Result Run(const std::filesystem::path& dir, const std::filesystem::path& saveDir,
                    const std::string& script, uint64_t seed = 1, bool asAPlayer = false);

 private:
  bool Fill(Clock::time_point deadline);  // reads what comes before the deadline
  std::optional<std::string> TakeLine();

  pid_t pid_ = -1;
  int in_ = -1;   // write end of the standard input pipe (with Launch::input)
  int out_ = -1;  // read end of the standard output pipe
  bool outputEnded_ = false;
  std::string pending_;  // read, not yet split into lines
  std::filesystem::path logFile_;
  std::optional<Exit> exit_;
};

// How a wait status reads.
GameProcess::Exit ExitOf(int waitStatus);

}  // namespace testing_support
