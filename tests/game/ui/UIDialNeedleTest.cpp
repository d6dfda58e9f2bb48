/*
 * Checks that a row of dots follows a turning needle, from its hub to its full length. Each case
 * sets the needle's angle, runs one frame so the component can place the dots, then reads their
 * positions.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/ui/UIDialNeedle.h"

namespace {

class UIDialNeedleTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Needle and dots are siblings under the dial, so dot positions include the hub's offset of
    // (10, 20).
    engine::SceneObject* dial = Panel("Dial", {0, 0}, {600, 300});
    needle = Panel("Needle", {10, 20}, {10, 10}, dial)->AddComponent<game::UIDialNeedle>();
    needle->length = 200.0f;
    for (int i = 0; i < 5; ++i) {
      needle->dots.push_back(Panel("Dot" + std::to_string(i), {0, 0}, {20, 20}, dial)
                                 ->GetComponent<engine::ui::RectTransform>());
    }
  }
  glm::vec2 Dot(size_t i) const { return needle->dots[i]->anchoredPosition; }
  game::UIDialNeedle* needle = nullptr;
};

TEST_F(UIDialNeedleTest, TheDotsRunFromTheHubAlongTheNeedle) {
  const struct {
    float z;
    glm::vec2 tip;  // from the hub
  } cases[] = {{0, {0, 200}}, {90, {-200, 0}}, {-90, {200, 0}}, {45, {-141.42f, 141.42f}}};
  // Positive angles turn counterclockwise from straight up: at 45 degrees the tip offset is
  // (-141.42, 141.42), which puts the last dot at (-131.42, 161.42).
  for (const auto& c : cases) {
    needle->transform().SetEulerAngles({0, 0, c.z});
    Frames(1);
    EXPECT_NEAR(Dot(0).x, 10, 1e-3) << c.z;
    EXPECT_NEAR(Dot(0).y, 20, 1e-3) << c.z;
    EXPECT_NEAR(Dot(4).x, 10 + c.tip.x, 0.01) << c.z;
    EXPECT_NEAR(Dot(4).y, 20 + c.tip.y, 0.01) << c.z;
    EXPECT_NEAR(Dot(2).x, 10 + c.tip.x / 2, 0.01) << c.z;  // evenly spaced
  }
}

}  // namespace
