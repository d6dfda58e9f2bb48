/*
 * Checks how recorded UI commands become vertices, indices and batches. Each test fills a command
 * list, lets the batcher turn it into streams, and inspects the result without drawing it.
 * Commands outside a panel go to the screen stream and those inside one to the world stream. The
 * batches keep the painting order, so neighbours merge only when their kind of paint, texture and
 * clip agree.
 */
#include <gtest/gtest.h>

#include "engine/render/TextIcons.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiBatcher.h"
#include "engine/render/UiCommandPainter.h"
#include "engine/resources/ResourceStore.h"

using namespace engine;

namespace {

// Building batches needs no GL context.
class UiBatcherTest : public testing::Test {
 protected:
  UiCommandList list;
  UiBatcher batcher{UiCommandPainter::Instance().font()};
  // Begin drops what an earlier build produced, but the command list stays as it is, so a test
  // that builds twice clears the list itself. The returned reference points into the batcher and
  // shows new contents after the next call.
  const UiBatcher::Stream& Build() {
    batcher.Begin();
    batcher.AddCommands(list);
    return batcher.screen();
  }
  // Returns a copy, so a test may change a sprite without touching the one the store keeps.
  static Sprite Load(const char* path) { return *ResourceStore::Get().Load<Sprite>(path); }
};

TEST_F(UiBatcherTest, AtlasSpritesShareABatchAndEachKindOfQuadRunsInItsOwn) {
  list.AddSprite(Load("Sprites/UI/Panel"), {0, 0, 300, 200}, Color(1), true, FillMethod::None,
                 FillOrigin::Left, 1);
  list.AddSprite(TextIcons::Get(TextIcons::kCoin), {100, 10, 40, 40}, Color(1), false,
                 FillMethod::None, FillOrigin::Left, 1);
  list.AddSprite(Load("Sprites/UI/Button"), {0, 300, 200, 80}, Color(0, 1, 0, 1), true,
                 FillMethod::None, FillOrigin::Left, 1);
  list.AddRect({10, 10, 50, 50}, Color(1, 0, 0, 1), 8);
  list.AddRect({70, 10, 50, 50}, Color(0, 0, 1, 1), 0);
  list.AddText("Hello", {20, 100}, 30, Color(1), 2, Color(0, 0, 0, 1));  // shadow and face
  list.AddRect({10, 70, 50, 50}, Color(1, 0, 0, 1), 8);
  const UiBatcher::Stream& s = Build();
  using Paint = UiBatcher::Paint;
  // Seven commands give four batches: the three sprites share the atlas, and the first two
  // rectangles merge despite their different colours and corner radii. The last rectangle can't
  // join them, because the text was painted in between and the order would change.
  const Paint expected[] = {Paint::Sprite, Paint::Rect, Paint::Text, Paint::Rect};
  ASSERT_EQ(s.batches.size(), std::size(expected));
  uint32_t next = 0;
  for (size_t i = 0; i < s.batches.size(); ++i) {
    EXPECT_EQ(s.batches[i].paint, expected[i]) << i;
    EXPECT_EQ(s.batches[i].firstIndex, next) << i;  // in the order they were painted
    next += s.batches[i].indexCount;
  }
  EXPECT_EQ(s.batches[0].texture, UiAtlas::texture().get());
  // With each batch starting where the one before it ended, an equal total shows that no index is
  // left out or drawn twice.
  EXPECT_EQ(next, s.indices.size());
}

TEST_F(UiBatcherTest, ClipsAndOtherTexturesStartNewBatches) {
  Sprite outside = Load("Sprites/UI/Panel");
  // A texture of its own takes this copy out of the atlas, which forces a batch break against the
  // atlas sprite that follows.
  outside.texture = Texture::FromImage(Image(2, 2, 4));
  list.AddRect({0, 0, 10, 10}, Color(1), 0);
  list.PushClip({0, 0, 100, 100});
  list.AddRect({0, 0, 10, 10}, Color(1), 0);
  list.PopClip();
  list.AddSprite(outside, {0, 0, 10, 10}, Color(1), false, FillMethod::None, FillOrigin::Left, 1);
  list.AddSprite(Load("Sprites/UI/Circle"), {0, 0, 10, 10}, Color(1), false, FillMethod::None,
                 FillOrigin::Left, 1);
  const UiBatcher::Stream& s = Build();
  // The four are the plain rectangle, the same one under a clip, the sprite with its own texture
  // and the atlas sprite. The two rectangles differ only in the clip.
  ASSERT_EQ(s.batches.size(), 4u);
  EXPECT_TRUE(s.batches[1].clipped);
  EXPECT_FALSE(s.batches[2].clipped);
}

TEST_F(UiBatcherTest, NineSliceKeepsItsCornersAndFillsCrop) {
  const Sprite button = Load("Sprites/UI/Button");
  list.AddSprite(button, {0, 0, 300, 120}, Color(1), true, FillMethod::None, FillOrigin::Left, 1);
  // Nine cells of four vertices each; neighbouring cells don't share vertices.
  EXPECT_EQ(Build().vertices.size(), 9u * 4);
  // A bar filled to a tenth shows only its left cells, cut at 30 pixels.
  list.Clear();
  list.AddSprite(button, {0, 0, 300, 120}, Color(1), true, FillMethod::Horizontal, FillOrigin::Left,
                 0.1f);
  const UiBatcher::Stream& s = Build();
  ASSERT_FALSE(s.vertices.empty());
  float right = 0;
  for (const auto& v : s.vertices) right = std::max(right, v.position.x);
  EXPECT_FLOAT_EQ(right, 30.0f);
  // A tenth of 300 pixels is 30, which falls inside the left column, so only its three cells
  // remain. The fill cuts the full-size sprite and does not squeeze all nine cells into 30 pixels.
  EXPECT_EQ(s.vertices.size(), 3u * 4);
}

// Covers four ways to be invisible: no width, zero alpha, a fill of nothing and an empty text.
// Each must add no indices at all, not merely quads without area.
TEST_F(UiBatcherTest, EmptyAndInvisibleCommandsDrawNothing) {
  list.AddRect({0, 0, 0, 10}, Color(1), 0);
  list.AddRect({0, 0, 10, 10}, Color(1, 1, 1, 0), 0);
  list.AddSprite(Load("Sprites/UI/Bar"), {0, 0, 100, 10}, Color(1), true, FillMethod::Horizontal,
                 FillOrigin::Left, 0.0f);
  list.AddText("", {0, 0}, 20, Color(1), 0, Color(1));
  EXPECT_TRUE(Build().indices.empty());
}

TEST_F(UiBatcherTest, WorldPanelsGoToTheWorldStreamInWorldUnits) {
  glm::mat4 panelToWorld(0.01f);
  // The constructor puts 0.01 on the whole diagonal, the last element included. Replacing the
  // fourth column sets the position and also brings w back to 1.
  panelToWorld[3] = glm::vec4(1, 2, 3, 1);
  list.BeginPanel(panelToWorld);
  list.AddRect({0, 0, 100, 50}, Color(1), 0);
  list.EndPanel();
  // This one comes after EndPanel and must land in the screen stream, which shows that the panel's
  // transform does not leak into later commands.
  list.AddRect({0, 0, 10, 10}, Color(1), 0);
  batcher.Begin();
  batcher.AddCommands(list);
  EXPECT_EQ(batcher.screen().vertices.size(), 4u);
  ASSERT_EQ(batcher.world().vertices.size(), 4u);
  // The rectangle grows by one pixel for its smooth edge: -1 → 1 - 0.01.
  EXPECT_NEAR(batcher.world().vertices[0].position.x, 0.99f, 1e-5f);
  EXPECT_NEAR(batcher.world().vertices[0].position.z, 3.0f, 1e-5f);
}

TEST_F(UiBatcherTest, RadialFillsMakeAFanFromTheCentre) {
  list.AddSprite(Load("Sprites/UI/Circle"), {0, 0, 100, 100}, Color(1), false,
                 FillMethod::Radial360, FillOrigin::Top, 0.5f);
  const UiBatcher::Stream& s = Build();
  ASSERT_GT(s.vertices.size(), 3u);
  // The centre comes first and the rim points follow, so the fan starts at the middle of the 100
  // by 100 square.
  EXPECT_EQ(s.vertices[0].position, glm::vec3(50, 50, 0));
  // Clockwise from the top, half way: the right half only.
  for (const auto& v : s.vertices) EXPECT_GE(v.position.x, 50.0f - 1e-3f);
}

}  // namespace
