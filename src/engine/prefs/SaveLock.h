// SaveLock: one running game per save folder.
//
// Two copies of the game on one folder would each write their whole, stale record over the
// other's. The first copy holds an exclusive lock on the folder itself (an advisory lock on
// the directory, so a read-only folder can be locked too) for as long as it runs; a second
// copy finds it taken and stops before it reads or writes the save. The lock goes with the
// process, however it ends.
#pragma once

#include <filesystem>

namespace engine {

class SaveLock {
 public:
  enum class Result {
    Held,         // this process holds the folder now
    HeldByOther,  // another process holds it: the game is already running there
    NoFolder,     // the folder cannot be made or opened; the save will say why
  };

  SaveLock() = default;
  ~SaveLock();  // releases
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Makes the folder when it is missing and takes its lock without waiting.
  Result Acquire(const std::filesystem::path& dir);
  void Release();
  bool held() const { return fd_ >= 0; }

  // "Lanefall is already running with the save in DIR": on standard error, and in a message
  // box too when the game would have opened a window.
  static void TellHeldByOther(const std::filesystem::path& dir, bool inAWindow);

 private:
  int fd_ = -1;  // the open folder that carries the lock
};

}  // namespace engine
