/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it with the
 * object. path_ is set once, from the name that mkdtemp fills in.
 */
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <stdexcept>

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// The running test's name as a file name part ("Values_3" for "Values/3"), empty outside one.
std::string TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "";
  std::string name = std::string(info->name()) + "_";
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& label) {
  std::string pattern =
      (fs::temp_directory_path() / ("lanefall_" + label + "_" + TestName() + "XXXXXX")).string();
  // mkdtemp replaces the X's inside `pattern` itself, so afterwards the string is the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch folder like " + pattern);
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchFolder::Clear() {
  for (const fs::directory_entry& entry : fs::directory_iterator(path_)) fs::remove_all(entry);
}

}  // namespace testing_support
