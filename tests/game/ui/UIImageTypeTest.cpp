/*
 * Checks that the component hands its drawing kind to the image when the object is activated,
 * which is why the holder stays inactive until imageType has been set.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/ui/UIImageType.h"

namespace {

class UIImageTypeTest : public ui_screens_test::ScreenFixture {};

TEST_F(UIImageTypeTest, AnImageTakesItsDrawingKindWhenItsObjectIsCreated) {
  engine::SceneObject* holder = Panel("Bar", {0, 0}, {300, 40});
  holder->SetActive(false);
  auto* image = holder->AddComponent<engine::ui::Image>();
  holder->AddComponent<game::UIImageType>()->imageType = engine::ui::ImageType::Filled;
  EXPECT_EQ(image->type, engine::ui::ImageType::Simple);
  holder->SetActive(true);
  EXPECT_EQ(image->type, engine::ui::ImageType::Filled);
}

}  // namespace
