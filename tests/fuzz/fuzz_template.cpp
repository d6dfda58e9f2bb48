// Fuzzes the template loader with any file content.
//
// The input is written as the template "Fuzz" in a resource root that also holds the game's
// own content (linked in), so a fuzzed template may place the game's templates, sprites and
// clips. It is loaded, checked and, when it passes, instantiated with every component it
// names; then the scene is cleared. A content error is fine; a crash, an escaped exception or
// a sanitizer report is not. No frame runs: the components' own updates are not under test.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ResourceStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplate = "Fuzz";

// A fresh folder with links to everything under assets/.
fs::path MakeRoot() {
  std::string pattern = (fs::temp_directory_path() / "lanefall_fuzz_template_XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) __builtin_trap();
  const fs::path root(made);
  for (const fs::directory_entry& entry : fs::directory_iterator(LANEFALL_ASSETS_DIR)) {
    std::error_code error;
    fs::create_symlink(entry.path(), root / entry.path().filename(), error);
  }
  return root;
}

// Made once, removed at exit (kept on the heap so that it outlives the exit handlers).
const fs::path& Root() {
  static const fs::path* root = [] {
    engine::Log::SetQuiet(true);  // content errors are the common case
    auto* made = new fs::path(MakeRoot());
    engine::ResourceStore::Get().SetRoot(*made);
    std::atexit([] {
      std::error_code error;
      fs::remove_all(*root, error);
    });
    return made;
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& root = Root();
  {
    std::ofstream file(root / (std::string(kTemplate) + ".json"),
                       std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::ResourceStore& store = engine::ResourceStore::Get();
  store.ClearCache();
  store.TakeContentErrors();
  const engine::Prefab prefab = store.LoadTemplate(kTemplate);
  if (prefab.IsValid()) store.Instantiate(prefab);
  engine::Engine::Get().ResetForTests();
  return 0;
}
