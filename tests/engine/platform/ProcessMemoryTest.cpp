/*
 * Feeds status text in the format of Linux's /proc/self/status to the resident memory parser, then
 * asks for the running process's own figure.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/platform/ProcessMemory.h"

namespace engine {
namespace {

std::optional<double> Parse(const std::string& text) {
  std::istringstream status(text);
  return ProcessMemory::ResidentMiBIn(status);
}

TEST(ProcessMemoryTest, ReadsTheResidentSetInMiB) {
  // Kibibytes become MiB by dividing by 1024: 20480 / 1024 = 20.
  EXPECT_EQ(Parse("Name:\tlanefall\nVmPeak:\t  999999 kB\nVmRSS:\t   20480 kB\nVmData: 1 kB\n"),
            std::optional<double>(20.0));
  EXPECT_EQ(Parse("VmRSS: 512 kB"), std::optional<double>(0.5));  // no line end
}

// The peak figure VmHWM is no substitute, and a missing number, another unit or a negative value
// gives nothing instead of zero.
TEST(ProcessMemoryTest, NoFigureWithoutAWellFormedResidentLine) {
  EXPECT_EQ(Parse(""), std::nullopt);
  EXPECT_EQ(Parse("Name:\tlanefall\nVmHWM:\t 20480 kB\n"), std::nullopt);
  EXPECT_EQ(Parse("VmRSS:\t\n"), std::nullopt);
  EXPECT_EQ(Parse("VmRSS:\t 20480 pages\n"), std::nullopt);
  EXPECT_EQ(Parse("VmRSS:\t -5 kB\n"), std::nullopt);
}

TEST(ProcessMemoryTest, ThisProcessHoldsSomeMemory) {
  const std::optional<double> resident = ProcessMemory::ResidentMiB();
  ASSERT_TRUE(resident.has_value());
  EXPECT_GT(*resident, 0.0);
}

}  // namespace
}  // namespace engine
