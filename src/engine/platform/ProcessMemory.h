// ProcessMemory: how much memory this process holds, as the system counts it.
//
//   std::optional<double> rss = engine::ProcessMemory::ResidentMiB();
//
// ResidentMiB reads the resident set (pages in RAM now, "VmRSS") from /proc/self/status; it
// is empty where that file does not exist or has no such line. ResidentMiBIn parses the same
// format from any stream, so the parsing is testable without the system.
#pragma once

#include <istream>
#include <optional>

namespace engine {

class ProcessMemory {
 public:
  static std::optional<double> ResidentMiB();                        // MiB, 1024 * 1024 bytes
  static std::optional<double> ResidentMiBIn(std::istream& status);  // "VmRSS:  1234 kB"
};

}  // namespace engine
