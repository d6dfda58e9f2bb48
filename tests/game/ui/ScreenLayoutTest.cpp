// What the player reads on the field stays clear of the screens over it: the menu's title and
// the gates' labels, the preparation hint and the enemy base's name. The main scene boots with a
// saved level, and the screens and the field are compared where the player sees them, on stages
// from the whole game and on screens of three shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/resources/ResourceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTargets.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/UserData.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMenu.h"
#include "support/EngineFixture.h"

namespace {

// A rectangle in window pixels.
struct Box {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  void Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bool Overlaps(const Box& o) const {
    return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
  }
  bool OnScreen() const {
    const glm::vec2 size(engine::Screen::windowWidth(), engine::Screen::windowHeight());
    return hi.x > 0 && hi.y > 0 && lo.x < size.x && lo.y < size.y;
  }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.lo.x << ", " << b.lo.y << ")-(" << b.hi.x << ", " << b.hi.y << ")";
}

Box OfWidget(engine::SceneObject& widget) {
  const glm::vec2 centre = engine::ui::ScreenCenter(widget);
  const glm::vec2 half = engine::ui::ScreenSize(widget) * 0.5f;
  Box box;
  box.Add(centre - half);
  box.Add(centre + half);
  return box;
}

// A world text faces the camera: about `size` tall, and a little over half that a letter wide.
Box OfWorldText(const engine::WorldText& text, const engine::Camera& camera) {
  const glm::vec3 at = text.transform().position();
  const glm::vec3 up = camera.transform().Up() * (text.size * 0.5f);
  const glm::vec3 across =
      camera.transform().Right() * (text.size * 0.3f * static_cast<float>(text.text.size()));
  Box box;
  for (const glm::vec3& corner :
       {at - up - across, at - up + across, at + up - across, at + up + across}) {
    box.Add(glm::vec2(camera.WorldToScreenPoint(corner)));
  }
  return box;
}

// A label on a world canvas (the bases' names): its rectangle as the camera sees it.
Box OfWorldLabel(const engine::SceneObject& label, const engine::Camera& camera) {
  Box box;
  for (const glm::vec3& corner : label.GetComponent<engine::ui::RectTransform>()->WorldCorners()) {
    box.Add(glm::vec2(camera.WorldToScreenPoint(corner)));
  }
  return box;
}

struct LayoutCase {
  int level;
  int width, height;  // window pixels
};

class ScreenLayoutTest : public testing_support::EngineFixture,
                         public ::testing::WithParamInterface<LayoutCase> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Prefs::Get().Close();  // nothing stored, nothing written to disk
    engine::Random::Seed(1);
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    engine::Screen::SetWindowSize(GetParam().width, GetParam().height);
    engine::ui::Canvas::SetScreenSize(GetParam().width, GetParam().height);
    game::UserData saved;
    saved.firstOpen = false;
    saved.level = GetParam().level;
    saved.playerName = "Ann";
    saved.Save();
    ASSERT_NE(engine::ResourceStore::Get().Instantiate("Scenes/Main"), nullptr);
    Seconds(6.0f);  // the start-up, the first level and the menu
    gm = game::GameManager::Instance();
    ui = game::UIManager::Instance();
    ASSERT_EQ(ui->currState, game::UISTATE::MENU);
    ASSERT_TRUE(gm->levelController);
  }
  void TearDown() override {
    engine::Screen::Reset();
    engine::Prefs::Get().Close();
    EngineFixture::TearDown();
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  std::vector<Box> GateLabels() const {
    std::vector<Box> boxes;
    for (const engine::WorldText* text :
         gm->levelController->object().GetComponentsInChildren<engine::WorldText>()) {
      const Box box = OfWorldText(*text, *engine::Camera::main());
      if (box.OnScreen()) boxes.push_back(box);
    }
    return boxes;
  }

  game::GameManager* gm = nullptr;
  game::UIManager* ui = nullptr;
};

TEST_P(ScreenLayoutTest, TheMenuTitleStandsClearOfTheGateLabels) {
  engine::SceneObject* title = ui->mainMenu->Find("Logo");
  ASSERT_NE(title, nullptr);
  const Box titleBox = OfWidget(*title);
  const std::vector<Box> labels = GateLabels();
  ASSERT_FALSE(labels.empty());  // the menu pose sees the nearest gates
  for (const Box& label : labels) {
    EXPECT_FALSE(titleBox.Overlaps(label)) << "title " << titleBox << ", label " << label;
  }
}

TEST_P(ScreenLayoutTest, ThePreparationHintStandsClearOfTheEnemyBasesName) {
  ui->uiMenu->Play();
  Seconds(1.5f);  // the game pose
  ASSERT_EQ(ui->currState, game::UISTATE::PREPSCREEN);
  engine::SceneObject* hint = ui->prepScreen->Find("Tip");
  ASSERT_NE(hint, nullptr);
  const game::EnemyBase* base = gm->levelController->enemyBase.get();
  ASSERT_TRUE(base && base->name);
  const Box name = OfWorldLabel(base->name->object(), *engine::Camera::main());
  const Box hintBox = OfWidget(*hint);
  EXPECT_FALSE(hintBox.Overlaps(name)) << "hint " << hintBox << ", name " << name;
}

INSTANTIATE_TEST_SUITE_P(StagesAndScreens, ScreenLayoutTest,
                         ::testing::Values(LayoutCase{1, 540, 960}, LayoutCase{17, 540, 960},
                                           LayoutCase{34, 540, 960}, LayoutCase{50, 540, 960},
                                           LayoutCase{1, 540, 1170}, LayoutCase{25, 480, 1040}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           const LayoutCase& c = info.param;
                           return "Level" + std::to_string(c.level) + "On" +
                                  std::to_string(c.width) + "x" + std::to_string(c.height);
                         });

}  // namespace
