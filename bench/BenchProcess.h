// BenchProcess: what a benchmark program needs of its own process.
//
// Fresh runs. Some figures need a process of their own: the start-up from nothing, the peak
// memory of one battle. The program runs itself again with "--bench-child MODE" (and the
// extra arguments), the child does the one job its main() recognises by ChildMode() and
// prints its result on standard output, which RunSelf() returns (the child's standard error,
// where the game logs, goes nowhere: a child reports its own errors in its result):
//
//   int main(int argc, char** argv) {
//     if (const char* mode = BenchProcess::ChildMode(argc, argv)) return RunChild(mode, ...);
//     ...
//   }
//   std::optional<std::string> out = BenchProcess::RunSelf("startup", {saveDir});
//
// One core. PinToOneCore() keeps the process (and threads it starts later) on the core it runs
// on now, so that a figure is one core's whatever `taskset` the caller used.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class BenchProcess {
 public:
  static constexpr const char* kChildFlag = "--bench-child";

  // The mode when this process is a child run ("--bench-child MODE ..."), else null. The
  // child's own arguments follow at argv[3] on.
  static const char* ChildMode(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0) return argv[2];
    return nullptr;
  }

  // Runs this program again as a child in `mode` and returns what it printed, or none when it
  // could not start or did not exit with status 0.
  static std::optional<std::string> RunSelf(const std::string& mode,
                                            const std::vector<std::string>& args = {}) {
    // Everything the child needs is made before the fork: it only redirects and execs.
    std::vector<std::string> words = {"/proc/self/exe", kChildFlag, mode};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    int pipeEnds[2];
    if (devNull < 0 || pipe(pipeEnds) != 0) {
      if (devNull >= 0) close(devNull);
      return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      close(devNull);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      return std::nullopt;
    }
    if (pid == 0) ExecChild(pipeEnds, devNull, argv.data());  // never returns
    close(devNull);
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
  }

  // Keeps this process on the core it is running on. False when the system refused.
  static bool PinToOneCore() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
  }

  // The peak resident memory of this process so far (VmHWM), in MiB; negative when unknown.
  static double PeakResidentMiB() { return StatusMiB("VmHWM:"); }
  // The resident memory of this process now (VmRSS), in MiB; negative when unknown.
  static double ResidentMiB() { return StatusMiB("VmRSS:"); }

 private:
  // A "Key:  1234 kB" line of /proc/self/status, in MiB.
  static double StatusMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.compare(0, key.size(), key) != 0) continue;
      long kib = 0;
      if (std::sscanf(line.c_str() + key.size(), " %ld kB", &kib) == 1) {
        return static_cast<double>(kib) / 1024.0;
      }
    }
    return -1.0;
  }

  // In the forked child: standard output into the pipe, standard error dropped, then this
  // program again.
  [[noreturn]] static void ExecChild(const int pipeEnds[2], int devNull, char* const* argv) {
    close(pipeEnds[0]);
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[1]);
    dup2(devNull, STDERR_FILENO);
    execv(argv[0], argv);
    _exit(127);
  }
};

}  // namespace bench
