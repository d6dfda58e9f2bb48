/*
 * Checks that sprites reach callers correctly by each route: generated UI shapes and named icons
 * from the shared atlas, text icons by index, and PNG files under the resource root. Loads go
 * through the resource store, which gives an empty result for an unknown name. The last test
 * paints the atlas into memory and inspects its pixels, cell by cell.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/render/SpriteLoader.h"
#include "engine/render/TextIcons.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiPainter.h"
#include "engine/resources/ResourceStore.h"
#include "support/ScratchFolder.h"

using namespace engine;

namespace {

TEST(SpriteLoader, GeneratedUiSpritesLoadByPathWithTheirBorders) {
  for (const char* path : {"Sprites/UI/Button", "Sprites/UI/Panel", "Sprites/UI/Bar",
                           "Sprites/UI/Circle", "Sprites/UI/Shadow", "Sprites/UI/White"}) {
    const auto sprite = ResourceStore::Get().Load<Sprite>(path);
    ASSERT_TRUE(sprite) << path;
    EXPECT_TRUE(sprite->IsValid()) << path;
    EXPECT_EQ(sprite->path, path);
    // Sharing the atlas texture is what lets different UI sprites be drawn in one batch.
    EXPECT_EQ(sprite->texture, UiAtlas::texture()) << path;
  }
  const auto button = ResourceStore::Get().Load<Sprite>("Sprites/UI/Button");
  EXPECT_GT(button->border.x, 0.0f);
  EXPECT_GT(button->border.w, button->border.y);  // the lip sits at the bottom
  EXPECT_FALSE(ResourceStore::Get().Load<Sprite>("Sprites/UI/NoSuchThing"));
}

TEST(SpriteLoader, IconsLoadByName) {
  const auto coin = ResourceStore::Get().Load<Sprite>("Sprites/Icons/Coin");
  ASSERT_TRUE(coin);
  // Equal texture coordinates show that the path and the icon index lead to the same cell.
  EXPECT_EQ(coin->uv, TextIcons::Get(TextIcons::kCoin).uv);
  EXPECT_FALSE(ResourceStore::Get().Load<Sprite>("Sprites/Icons/Nope"));
}

TEST(SpriteLoader, TheTextSpriteSetHasTheCoinAndTheStar) {
  UiPainter& painter = UiPainter::Get();
  EXPECT_GE(painter.TextSpriteCount(), 46);
  EXPECT_EQ(TextIcons::Name(45), "Coin");
  EXPECT_EQ(TextIcons::Name(3), "Star");
  EXPECT_TRUE(painter.TextSprite(45).IsValid());
  EXPECT_FALSE(painter.TextSprite(-1).IsValid());
  EXPECT_FALSE(painter.TextSprite(painter.TextSpriteCount()).IsValid());
  // Every icon has its own name and cell.
  for (int i = 0; i < TextIcons::kCount; ++i) {
    // If two icons had the same name, Find could return only one of their indices and the other
    // would fail here.
    EXPECT_EQ(TextIcons::Find(TextIcons::Name(i)), i);
  }
}

TEST(SpriteLoader, PngFilesLoadPremultiplied) {
  const testing_support::ScratchFolder root("sprites");
  std::filesystem::create_directories(root / "Sprites");
  Image image(2, 1, 4);
  // One opaque pixel and one at alpha 128: only the second can show whether the colour was
  // multiplied by alpha.
  const uint8_t pixels[] = {255, 255, 255, 255, 200, 100, 0, 128};
  std::copy(std::begin(pixels), std::end(pixels), image.pixels.begin());
  ASSERT_TRUE(image.WritePng((root / "Sprites" / "Dot.png").string()));
  ResourceStore& store = ResourceStore::Get();
  const auto previous = store.root();
  store.SetRoot(root);
  const auto sprite = store.Load<Sprite>("Sprites/Dot");
  // The root is put back before the first check on the sprite, because a failed ASSERT leaves the
  // test at once and later tests would look in the scratch folder.
  store.SetRoot(previous);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->size, glm::vec2(2, 1));
  const Image& loaded = sprite->texture->image();
  EXPECT_EQ(loaded.At(1, 0)[0], 100);  // 200 × 128/255
  EXPECT_EQ(loaded.At(1, 0)[1], 50);
  EXPECT_EQ(loaded.At(1, 0)[3], 128);
}

TEST(SpriteLoader, TheAtlasPaintsEveryIconInsideItsCell) {
  const Image atlas = UiAtlas::Paint();
  ASSERT_EQ(atlas.width, UiAtlas::kWidth);
  ASSERT_EQ(atlas.height, UiAtlas::height());
  for (int i = 0; i < TextIcons::kCount; ++i) {
    // Icons fill the atlas row by row, so icon i is in column i % kColumns and row i / kColumns.
    const int x0 = (i % TextIcons::kColumns) * TextIcons::kCellSize;
    const int y0 = (i / TextIcons::kColumns) * TextIcons::kCellSize;
    int covered = 0;
    for (int y = y0; y < y0 + TextIcons::kCellSize; y += 2) {
      // Every second pixel is sampled in both directions, so more than 300 hits stand for roughly
      // 1200 well covered pixels.
      for (int x = x0; x < x0 + TextIcons::kCellSize; x += 2) covered += atlas.At(x, y)[3] > 128;
    }
    EXPECT_GT(covered, 300) << TextIcons::Name(i);
    // The cell's border row stays clear, so neighbours never touch.
    for (int x = x0; x < x0 + TextIcons::kCellSize; ++x) {
      EXPECT_LT(atlas.At(x, y0)[3], 40) << TextIcons::Name(i);
    }
  }
}

}  // namespace
