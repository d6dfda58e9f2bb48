#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/UiPainter.h"

using namespace engine;

namespace {

class TextureTest : public testing_support::RenderFixture {};

// Painted pixels live on the GPU once uploaded; memory holds them only while they are needed.
TEST_F(TextureTest, PaintedPixelsAreLetGoOnceUploadedAndPaintedAgainWhenNeeded) {
  int paints = 0;
  auto texture = Texture::FromProducer(8, 4, [&paints] {
    ++paints;
    return Image(8, 4, 4);
  });
  EXPECT_EQ(paints, 0) << "nothing is painted before it is drawn";
  texture->Bind(0);
  texture->Bind(0);
  EXPECT_EQ(paints, 1) << "one paint for the first upload";
  EXPECT_EQ(texture->image().width, 8) << "asked for, the pixels are painted again";
  EXPECT_EQ(paints, 2);
  texture->PixelsChanged();
  texture->Bind(0);
  EXPECT_EQ(paints, 3) << "a change is painted again for the GPU";

  // A new context takes the pixels again.
  Platform::Shutdown();
  PlatformOptions options;
  options.headless = true;
  options.render = false;
  ASSERT_TRUE(Platform::Init(options));
  ASSERT_TRUE(Platform::EnsureGlContext());
  texture->Bind(0);
  EXPECT_EQ(paints, 4);
  EXPECT_EQ(texture->width(), 8);
  EXPECT_EQ(texture->height(), 4);
}

TEST_F(TextureTest, GivenPixelsStayForANewContext) {
  Image image(2, 2, 4);
  image.pixels[0] = 200;
  auto texture = Texture::FromImage(image);
  texture->Bind(0);
  EXPECT_EQ(texture->image().pixels[0], 200);
}

// The font's atlas was uploaded for the first text; a glyph met later is added to it and shows.
TEST_F(TextureTest, AGlyphFirstDrawnAfterTheFontWasUploadedShows) {
  Frames(1);
  UiPainter& ui = UiPainter::Get();
  ui.FillRect({0, 0, 540, 960}, Rgb(0x000000));
  ui.DrawTextRun("H", {100, 300}, 80, Rgb(0xFFFFFF));
  Render();
  ui.FillRect({0, 0, 540, 960}, Rgb(0x000000));
  ui.DrawTextRun("\xC3\x9C\xC3\x9C", {100, 300}, 80, Rgb(0xFFFFFF));  // "ÜÜ"
  const Image image = Render();
  int white = 0;
  for (int y = 200; y < 300; ++y) {
    for (int x = 100; x < 300; ++x) white += PixelAt(image, x, y).g > 200;
  }
  EXPECT_GT(white, 1000);
}

}  // namespace
