// A clean engine with the resource store rooted at the test templates
// (tests/engine/resources/assets/) or at a scratch folder a test writes its own files into.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TestComponents.h"
#include "engine/resources/ResourceStore.h"
#include "support/EngineFixture.h"
#include "support/ScratchFolder.h"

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
    scratchFolder_.reset();
    EngineFixture::TearDown();
  }

  static std::filesystem::path FixtureRoot() {
    return std::filesystem::path(LANEFALL_TESTS_DIR) / "engine/resources/assets";
  }
  engine::ResourceStore& store() { return engine::ResourceStore::Get(); }

  // Roots the store at an empty scratch folder; WriteFile then adds content to it.
  void UseScratchRoot() {
    scratchFolder_.emplace("resources");
    scratch_ = scratchFolder_->path();
    store().SetRoot(scratch_);
  }
  void WriteFile(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = scratch_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    store().ClearCache();
  }

  std::optional<testing_support::ScratchFolder> scratchFolder_;
  std::filesystem::path scratch_;
};

}  // namespace resources_test
