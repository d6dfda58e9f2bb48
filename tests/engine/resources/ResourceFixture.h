// A clean engine with the resource store rooted at the test templates
// (tests/engine/resources/assets/) or at a scratch folder a test writes its own files into.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestComponents.h"
#include "engine/resources/ResourceStore.h"
#include "support/EngineFixture.h"

namespace resources_test {

class ResourceFixture : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RegisterTestClipLoader();
    store().SetRoot(FixtureRoot());
    store().TakeContentErrors();
  }
  void TearDown() override {
    store().SetRoot(LANEFALL_ASSETS_DIR);
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    EngineFixture::TearDown();
  }

  static std::filesystem::path FixtureRoot() {
    return std::filesystem::path(LANEFALL_TESTS_DIR) / "engine/resources/assets";
  }
  engine::ResourceStore& store() { return engine::ResourceStore::Get(); }

  // Roots the store at an empty scratch folder; WriteFile then adds content to it.
  void UseScratchRoot() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    scratch_ = std::filesystem::temp_directory_path() /
               ("lanefall_resources_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    store().SetRoot(scratch_);
  }
  void WriteFile(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = scratch_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    store().ClearCache();
  }

  std::filesystem::path scratch_;
};

}  // namespace resources_test
