#include "engine/platform/ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace engine {

namespace {

constexpr const char* kStatusFile = "/proc/self/status";
constexpr const char* kResidentKey = "VmRSS:";
constexpr double kKiBPerMiB = 1024.0;

}  // namespace

std::optional<double> ProcessMemory::ResidentMiB() {
  std::ifstream status(kStatusFile);
  if (!status) return std::nullopt;
  return ResidentMiBIn(status);
}

std::optional<double> ProcessMemory::ResidentMiBIn(std::istream& status) {
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(kResidentKey, 0) != 0) continue;
    std::istringstream fields(line.substr(std::string(kResidentKey).size()));
    double amount = 0.0;
    std::string unit;
    // The kernel writes the amount in kB (KiB); any other unit is not a figure we know.
    if (!(fields >> amount >> unit) || unit != "kB" || amount < 0.0) return std::nullopt;
    return amount / kKiBPerMiB;
  }
  return std::nullopt;
}

}  // namespace engine
