/*
 * Checks what the automation driver can see and do in a battle. BattleAutomation::State()
 * condenses the current level into JSON, which the driver shows as its "battle" section, and names
 * such as "lane1" lead `hold`, `press` and `release` to the lane buttons. The tests build a level,
 * add buttons on a canvas where needed, and send command lines to the shared driver. A command
 * that succeeds gives no value; one that fails gives JSON with an "error" key.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/automation/Automation.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleAutomation.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/Hero.h"
#include "game/battle/SpawnCharacter.h"
#include "game/core/GameAutomation.h"

namespace battle_test {
namespace {

using Json = nlohmann::ordered_json;
using game::BattleAutomation;

class BattleAutomationTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // Adds the game's section and targets to the shared driver; the state and command tests below
    // rely on it.
    game::GameAutomation::Register(engine::Automation::Get());
  }
  // A screen canvas with a lane button for tower `id`.
  game::SpawnCharacter* AddLaneButton(int id, glm::vec2 at) {
    // The first call builds the canvas and its screen; later calls add their button to the same
    // screen.
    if (canvas == nullptr) canvas = scene().CreateObject("Canvas");
    if (canvas->GetComponent<engine::ui::Canvas>() == nullptr) {
      canvas->AddComponent<engine::ui::Canvas>();
      engine::SceneObject* screen = scene().CreateObject("Gameplay", canvas);
      auto* rect = screen->AddComponent<engine::ui::RectTransform>();
      // Anchors at opposite corners with no extra size stretch the screen over the whole canvas,
      // so `at` is measured on the full area.
      rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
      rect->SetSizeDelta({0.0f, 0.0f});
    }
    engine::SceneObject* button = scene().CreateObject("Lane", canvas->Child(0));
    auto* rect = button->AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({300.0f, 300.0f});
    rect->SetAnchoredPosition(at);
    button->AddComponent<engine::ui::Image>();
    button->AddComponent<engine::ui::Button>();
    auto* lane = button->AddComponent<game::SpawnCharacter>();
    // The id is the number in the target's name: id 1 answers to "lane1".
    lane->id = id;
    return lane;
  }
  engine::SceneObject* canvas = nullptr;
};

TEST_F(BattleAutomationTest, NullWithoutALevel) {
  // The game manager exists here but holds no level, and that alone makes the state null.
  EXPECT_TRUE(BattleAutomation::State().is_null());
}

TEST_F(BattleAutomationTest, TheBattleAtAGlance) {
  MakeLevel("Stage7");
  AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f});
  game::Tower* mid = AddTower(game::TOWER::MID, {0, 0, -3.3f});
  AddEnemyTower("A", {0, 0, 1.8f});
  AddBase(1000.0f);
  level->Init();
  StartPlay();
  Frames(1);
  Place<game::Character>("Prefabs/Test/Unit", {0, 0, 0});
  Place<game::Character>("Prefabs/Test/Unit", {0.5f, 0, 0});
  Place<game::Hero>("Prefabs/Test/Hero1", {-0.5f, 0, 0});
  Place<game::Enemy>("Prefabs/Test/Enemy", {1.0f, 0, 0.5f});
  // More than the tower's 500 health, so it falls; its place in "towers" stays as null, which
  // keeps the other lanes' positions.
  mid->TakeDamage(1000);
  Frames(1);
  // The keys must come in this order too, since ordered_json compares objects as sequences. The
  // lists of health values become arrays because their first element is no string.
  const Json expected = {{"stage", 7},
                         {"units", 2},
                         {"heroes", 1},
                         {"enemies", 1},
                         {"towers", {500, nullptr}},
                         {"enemyTowers", {300}},
                         {"ourBase", 1000},
                         {"enemyBase", nullptr}};
  EXPECT_EQ(BattleAutomation::State(), expected);
}

TEST_F(BattleAutomationTest, TheStageFallsBackToThePlayersLevel) {
  // A name without a number, so the stage has to come from the player's level.
  MakeLevel("Battlefield");
  gm->SetLevel(12);
  EXPECT_EQ(BattleAutomation::State()["stage"], 12);
  gm->SetLevel(51);  // above the authored stages the number is not known
  EXPECT_TRUE(BattleAutomation::State()["stage"].is_null());
}

TEST_F(BattleAutomationTest, TheSectionIsInTheState) {
  MakeLevel();
  AddBase(800.0f);
  level->Init();
  const Json state = engine::Automation::Get().State();
  ASSERT_TRUE(state.contains("battle"));
  EXPECT_EQ(state["battle"]["ourBase"], 800);
}

TEST_F(BattleAutomationTest, HoldPressesTheLaneButtonForItsSeconds) {
  MakeLevel();
  AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f});
  AddTower(game::TOWER::MID, {0, 0, -3.3f});
  level->Init();
  StartPlay();
  gm->CurrSpawn = 10.0f;
  // Each button is 300 wide and the centres are 350 apart, so a press on one cannot land on the
  // other.
  AddLaneButton(0, {-350.0f, -700.0f});
  game::SpawnCharacter* mid = AddLaneButton(1, {0.0f, -700.0f});
  Frames(30);
  EXPECT_EQ(BattleAutomation::FindTarget("lane1"), &mid->object());
  EXPECT_EQ(BattleAutomation::FindTarget("lane2"), nullptr);
  EXPECT_EQ(BattleAutomation::FindTarget("lanes"), nullptr);
  // The command runs the held second's frames itself before it returns: spawns at frames 0, 16, 32
  // and 48 make four, and the next would come at 64.
  const auto printed = engine::Automation::Get().Execute("hold lane1 1");
  // The dump is evaluated only when the expectation fails, which is when there is a value to read.
  EXPECT_FALSE(printed.has_value()) << printed->dump();
  EXPECT_FALSE(mid->isSpawn);  // released
  // One second held: the first spawn at once, then one every 16 frames.
  EXPECT_EQ(CountLive<game::Character>(), 4);
  int left = 0;
  // The left tower stands at x = -1.1 and the middle one at 0, so a unit left of -0.5 would mean
  // the wrong lane was pressed.
  for (const game::Character* c : scene().FindObjectsOfType<game::Character>()) {
    if (c->transform().position().x < -0.5f) ++left;
  }
  EXPECT_EQ(left, 0);
}

// The HUD hides the lane buttons when a level ends, perhaps under a held finger: the release
// still lifts the finger, or the next tap would be a second finger and do nothing.
TEST_F(BattleAutomationTest, AReleaseLiftsTheFingerFromAButtonThatHasGone) {
  MakeLevel();
  AddTower(game::TOWER::MID, {0, 0, -3.3f});
  level->Init();
  StartPlay();
  game::SpawnCharacter* mid = AddLaneButton(1, {0.0f, -700.0f});
  Frames(5);
  engine::Automation& automation = engine::Automation::Get();
  EXPECT_FALSE(automation.Execute("press lane1").has_value());
  EXPECT_EQ(engine::Input::Get().PointerCount(), 1);
  // Hidden while the finger is still down, so the release has no active button to find.
  mid->object().SetActive(false);
  const auto printed = automation.Execute("release lane1");
  EXPECT_FALSE(printed.has_value()) << printed->dump();
  Frames(1);  // a lifted finger is seen ending for one frame
  EXPECT_EQ(engine::Input::Get().PointerCount(), 0);
  // With no finger down, a target that is not there is still an error.
  const auto again = automation.Execute("release lane1");
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->contains("error"));
}

TEST_F(BattleAutomationTest, HoldNamesWhatItCannotFind) {
  const auto printed = engine::Automation::Get().Execute("hold lane0 1");
  ASSERT_TRUE(printed.has_value());
  EXPECT_TRUE(printed->contains("error"));
  // A duration that is no number comes back as an error value as well, not as an exception.
  const auto bad = engine::Automation::Get().Execute("hold lane0 soon");
  ASSERT_TRUE(bad.has_value());
  EXPECT_TRUE(bad->contains("error"));
}

}  // namespace
}  // namespace battle_test
