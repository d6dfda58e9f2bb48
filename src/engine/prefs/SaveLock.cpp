/*
 * Keeps a folder descriptor open with an exclusive flock on it; the lock lasts as long as that
 * descriptor, and a refusal comes back at once as a Result.
 */
#include "engine/prefs/SaveLock.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>

namespace engine {

SaveLock::~SaveLock() {
  Release();
}

SaveLock::Result SaveLock::Acquire(const std::filesystem::path& dir) {
  // Any earlier folder is let go first, so a failed Acquire leaves nothing held.
  Release();
  std::error_code error;
  if (dir.empty()) return Result::NoFolder;
  std::filesystem::create_directories(dir, error);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::NoFolder;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read errno before close, which may overwrite it.
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? Result::HeldByOther : Result::NoFolder;
  }
  fd_ = fd;
  return Result::Held;
}

void SaveLock::TellHeldByOther(const std::filesystem::path& dir, bool inAWindow) {
  const std::string message =
      "Lanefall is already running with the save in " + dir.string() + "; close it first.";
  std::cerr << "lanefall: " << message << std::endl;
  if (inAWindow)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Lanefall", message.c_str(), nullptr);
}

void SaveLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the folder drops its lock
  // With -1 a second Release, such as the destructor's, does nothing.
  fd_ = -1;
}

}  // namespace engine
