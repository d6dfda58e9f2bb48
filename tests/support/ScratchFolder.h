// ScratchFolder: an empty folder of a test's own, removed with everything in it at the end.
//
//   testing_support::ScratchFolder dir("e2e");   // /tmp/lanefall_e2e_<test>_XXXXXX, empty
//   std::ofstream(dir / "script.txt") << "state\n";
//
// The name holds the label, the running test's name (when there is one) and a part made unique
// by the system, so tests in parallel processes, and a leftover of an earlier run, never meet.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& label);
  ~ScratchFolder();  // removes the folder and what it holds
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }  // where a path is wanted
  std::filesystem::path operator/(const std::filesystem::path& child) const {
    return path_ / child;
  }
  // Empties the folder again (a test that starts over).
  void Clear();

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
