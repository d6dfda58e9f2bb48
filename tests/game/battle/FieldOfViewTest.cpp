/*
 * Checks which objects a field of view lists as visible: those on the target layer, within the
 * radius, inside the cone and not hidden by an obstacle. The scan runs at intervals, so the tests
 * let time pass before they read the list.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/contacts/SphereTrigger.h"
#include "game/battle/FieldOfView.h"

namespace battle_test {
namespace {

class FieldOfViewTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    engine::SceneObject* eye = scene().CreateObject("Eye", &level->object());
    view = eye->AddComponent<game::FieldOfView>();
    view->viewRadius = 2.0f;
    // The full width of the cone, 45 degrees to either side of forward. "Aside" at 79 degrees is
    // thus outside, though its distance of about 1.53 is within the radius.
    view->viewAngle = 90.0f;
    view->targetMask = engine::LayerBit(kPlayerLayer);
    view->obstacleMask = engine::LayerBit(kStaticLayer);
  }
  engine::SceneObject* Target(const std::string& name, glm::vec3 at) {
    engine::SceneObject* object = scene().CreateObject(name, &level->object());
    object->SetLayer(kPlayerLayer);
    object->transform().SetPosition(at);
    object->AddComponent<engine::SphereTrigger>()->radius = 0.04f;
    return object;
  }
  std::vector<std::string> Seen() const {
    std::vector<std::string> names;
    for (const auto& t : view->visibleTargets) names.push_back(t->name());
    return names;
  }
  game::FieldOfView* view = nullptr;
};

TEST_F(FieldOfViewTest, ListsTheTargetsInsideTheConeEveryTwentiethOfASecond) {
  Target("Ahead", {0.2f, 0.0f, 1.0f});
  Target("Behind", {0.0f, 0.0f, -1.0f});
  Target("Aside", {1.5f, 0.0f, 0.3f});  // 79 degrees off the forward axis
  Target("Far", {0.0f, 0.0f, 3.0f});
  Frames(1);
  // One frame of 1/60 s is shorter than the scan interval of 0.05 s, so nothing is listed yet.
  EXPECT_TRUE(view->visibleTargets.empty());
  Seconds(0.1f);
  EXPECT_EQ(Seen(), std::vector<std::string>{"Ahead"});
}

TEST_F(FieldOfViewTest, AnObstacleHidesWhatIsBehindIt) {
  Target("Hidden", {0.0f, 0.0f, 1.5f});
  // About 39 degrees off the axis, so still in the cone. Its line of sight passes the obstacle's z
  // of 0.7 at x -0.56, well to the side.
  Target("Open", {-0.8f, 0.0f, 1.0f});
  AddObstacle({0.0f, 0.0f, 0.7f});
  Seconds(0.1f);
  EXPECT_EQ(Seen(), std::vector<std::string>{"Open"});
}

}  // namespace
}  // namespace battle_test
