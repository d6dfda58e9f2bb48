// Every template of the game loads without a content error. The test binary links the whole
// game, so every component type the templates name is registered.
#include <gtest/gtest.h>

#include "engine/resources/ResourceStore.h"

namespace {

TEST(AllTemplatesTest, EveryTemplateUnderAssetsLoadsWithoutContentErrors) {
  engine::ResourceStore& store = engine::ResourceStore::Get();
  store.SetRoot(LANEFALL_ASSETS_DIR);
  store.TakeContentErrors();
  const std::vector<std::string> templates = store.ListTemplates();
  for (const std::string& path : templates) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(store.LoadTemplate(path).IsValid());
  }
  const std::vector<std::string> errors = store.TakeContentErrors();
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  std::cout << "checked " << templates.size() << " templates\n";
}

}  // namespace
