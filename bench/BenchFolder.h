// BenchFolder: an empty folder of a benchmark's own, removed with what it holds when it goes.
//
//   const bench::BenchFolder save("startup");  // /tmp/lanefall_bench_startup_XXXXXX, empty
//   engine::Prefs::Get().Open(save.path());
//
// The system makes the name unique, so a folder an earlier run left behind (one killed, or one
// whose process id comes round again) is never found: a save from it would turn a first start
// into a returning player's and change what is measured. A folder that cannot be made ends
// the program with the reason (a benchmark without its folder would measure nothing).
#pragma once

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class BenchFolder {
 public:
  explicit BenchFolder(const std::string& label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("lanefall_bench_" + label + "_XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "cannot make a folder like %s: %s\n", pattern.c_str(),
                   std::strerror(errno));
      std::exit(1);
    }
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const {
    return path_ / child;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
