/*
 * Starts an Xvfb server as a child process, learns its display number through a pipe, and drives
 * its pointer and keys by running one xdotool process per call. The constructor has to set name_
 * first, since every xdotool command gets it as DISPLAY through env; the test's own environment
 * stays as it was. FindWindow reads xdotool's output, while the pointer and key methods judge by
 * its exit status alone. server_ holds the process to end and reap, or -1.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace window_test {

namespace {

// Runs a program to its end; its output is thrown away unless `out` asks for it.
int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
  int pipeFds[2] = {-1, -1};
  if (out != nullptr && pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (out != nullptr) {
      dup2(pipeFds[1], STDOUT_FILENO);
      close(pipeFds[0]);
    } else if (const int devNull = open("/dev/null", O_WRONLY); devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    // argv only points into the strings of args, which live until exec replaces the process.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when exec failed. _exit skips the exit handlers and buffered output that fork
    // copied from the test.
    _exit(127);
  }
  if (out != nullptr) {
    // With this copy of the write end open, read would never report the end. Reading comes before
    // waitpid because a program facing a full pipe would not exit.
    close(pipeFds[1]);
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out->append(buffer, n);
    close(pipeFds[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Pixel(float v) {
  return std::to_string(static_cast<int>(std::lround(v)));
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  // A busy machine may have another server take the number this one picked: try again.
  for (int attempt = 0; attempt < 3 && name_.empty(); ++attempt) StartServer();
  if (name_.empty()) {
    error_ = "Xvfb did not start (is the xvfb package installed? scripts/setup installs it)";
    return;
  }
  // A harmless query tests two things at once: a missing program and an unreachable server both
  // give a non-zero status.
  if (!Xdotool({"getmouselocation"})) {
    error_ = "xdotool is missing or cannot reach " + name_ + " (scripts/setup installs it)";
  }
}

// Xvfb writes the display number it took, and a line break, to the descriptor -displayfd names.
void VirtualDisplay::StartServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "540x960x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Leaves the server as the pipe's only writer, so its death ends the read below instead of using
  // up the 20 seconds.
  close(fds[1]);
  std::string written;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server_ > 0 && written.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fds[0], POLLIN, 0};
    if (poll(&ready, 1, 500) <= 0) continue;  // a signal, or not yet
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the server ended
    written.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  std::string number;
  for (char c : written) {
    if (c < '0' || c > '9') break;
    number += c;
  }
  // The line break proves the number is whole: "1" and "2\n" can arrive in separate reads, and
  // stopping early would give ":1" for ":12".
  if (!number.empty() && written.find('\n') != std::string::npos) {
    name_ = ":" + number;
    return;
  }
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  // The process is reaped, so its id may be reused; -1 keeps the destructor from signalling it.
  server_ = -1;
}

VirtualDisplay::~VirtualDisplay() {
  // Also keeps kill from getting -1, which would signal every process the user may signal.
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  waitpid(server_, nullptr, 0);
}

bool VirtualDisplay::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> command = {"env", "DISPLAY=" + name_, "xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  return Run(command) == 0;
}

std::string VirtualDisplay::FindWindow(const std::string& title, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string out;
    Run({"env", "DISPLAY=" + name_, "xdotool", "search", "--name", title}, &out);
    // Keeps the first id only: "41\n57\n" gives "41". No match leaves the output empty, and the
    // search repeats after 200 ms.
    if (const size_t end = out.find('\n'); end != std::string::npos && end > 0) {
      return out.substr(0, end);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return "";
}

bool VirtualDisplay::Click(const std::string& window, glm::vec2 at) const {
  return Xdotool({"mousemove", "--window", window, Pixel(at.x), Pixel(at.y), "click", "1"});
}

bool VirtualDisplay::PressButton(const std::string& window, glm::vec2 at) const {
  // The X server keeps the button down after xdotool exits, so ReleaseButton can lift it from a
  // separate process.
  return Xdotool({"mousemove", "--window", window, Pixel(at.x), Pixel(at.y), "mousedown", "1"});
}

bool VirtualDisplay::ReleaseButton() const {
  return Xdotool({"mouseup", "1"});
}

bool VirtualDisplay::Type(const std::string& window, const std::string& text) const {
  // Keys go to the window under the pointer (no window manager: focus follows it); xdotool's
  // --window would send them as synthetic events, which SDL leaves out.
  return Xdotool({"mousemove", "--window", window, "5", "5", "type", "--delay", "60", text});
}

bool VirtualDisplay::Key(const std::string& window, const std::string& key) const {
  return Xdotool({"mousemove", "--window", window, "5", "5", "key", key});
}

}  // namespace window_test
