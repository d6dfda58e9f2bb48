// GameProcess: the built game started headless on a script, as a separate process.
//
//   GameProcess game(saveDir, scriptFile);         // starts it
//   while (auto line = game.ReadLine(deadline)) {}  // standard output, one JSON text a line
//   game.Kill();                                    // SIGKILL, then reaped
//   game.Wait();                                    // or let it end by itself
//
// Standard input is empty, standard error goes to a file (log()), standard output comes back
// line by line through a pipe that is read as the game writes, so it never blocks on a full
// pipe. Run() does the whole of a short run at once.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace robustness {

class GameProcess {
 public:
  using Clock = std::chrono::steady_clock;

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
    std::vector<nlohmann::ordered_json> States() const;  // the lines of `state`, parsed
  };

  // Starts `lanefall --headless --seed SEED --save-dir SAVE --script SCRIPT`; the log file is
  // next to the script. started() is false when the process could not be made. With
  // `asAPlayer`, file permissions hold for the game even when the tests run as root (it runs
  // without the right to override them), so a read-only folder is read-only to it.
  GameProcess(const std::filesystem::path& saveDir, const std::filesystem::path& script,
              uint64_t seed = 1, bool asAPlayer = false);
  ~GameProcess();  // kills a game still running
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // The next whole line of standard output, waiting until `deadline` at most. None at the
  // deadline, or when the output has ended.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  // Everything still in the pipe, once the process is gone (a last line without its line
  // break, cut by a kill, is dropped).
  std::vector<std::string> RemainingLines();
  void Kill();  // SIGKILL and reap
  Exit Wait();  // waits for the end (after Kill: how it ended)
  std::string log() const;

  // Writes `script` to dir/script.txt, runs the game on it to its end and collects everything.
  static Result Run(const std::filesystem::path& dir, const std::filesystem::path& saveDir,
                    const std::string& script, uint64_t seed = 1, bool asAPlayer = false);

 private:
  bool Fill(Clock::time_point deadline);  // reads what comes before the deadline
  std::optional<std::string> TakeLine();

  pid_t pid_ = -1;
  int out_ = -1;  // read end of the standard output pipe
  bool outputEnded_ = false;
  std::string pending_;  // read, not yet split into lines
  std::filesystem::path logFile_;
  std::optional<Exit> exit_;
};

}  // namespace robustness
