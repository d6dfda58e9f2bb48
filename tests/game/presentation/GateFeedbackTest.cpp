/*
 * Checks the running count a gate shows for the clones it adds, and the flash of its panel. The
 * fixture builds a gate at the origin with its feedback on a child frame. Pass sends real units
 * through the gate, while the timing tests call Added directly, so that the size and moment of
 * each batch are exact.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/battle/BattleFixture.h"
#include "game/battle/Character.h"
#include "game/presentation/GateFeedback.h"

namespace battle_test {
namespace {

using game::Character;
using game::GateFeedback;
using game::MULTIPLY;

class GateFeedbackTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
  // A gate with its frame, panel and feedback as the gate templates build them.
  GateFeedback* AddGateWithFeedback(MULTIPLY factor) {
    gate = AddGate(factor, {0.0f, 0.0f, 0.0f});
    engine::SceneObject* frame = scene().CreateObject("Frame", &gate->object());
    panel = scene().CreateObject("Panel", frame)->AddComponent<engine::MeshRenderer>();
    panel->color = engine::Rgb(0x4FE3FF);
    auto* feedback = frame->AddComponent<GateFeedback>();
    feedback->panel = panel;
    return feedback;
  }
  // `count` units walk through the gate, one a frame.
  void Pass(int count) {
    // Each unit takes two frames: one at z = -1 after it is activated, one at the origin, where
    // the gate stands.
    for (int i = 0; i < count; ++i) {
      Character* unit = Place<Character>("Prefabs/Test/Unit", {0.0f, 0.0f, -1.0f});
      unit->canMultiply = true;
      unit->ActiveCharacter(*unit, 0);
      Frames(1);
      MoveTo(*unit, {0.0f, 0.0f, 0.0f});
      Frames(1);
    }
  }
  game::Multiply* gate = nullptr;
  engine::MeshRenderer* panel = nullptr;
};

TEST_F(GateFeedbackTest, TheCountShowsTheClonesTheGateAdded) {
  const struct {
    MULTIPLY factor;
    int units;
    int clones;
  } cases[] = {
      {MULTIPLY::X1, 1, 1}, {MULTIPLY::X3, 1, 3}, {MULTIPLY::X3, 3, 9}, {MULTIPLY::X6, 2, 12}};
  for (const auto& c : cases) {
    GateFeedback* feedback = AddGateWithFeedback(c.factor);
    const int before = CountLive<Character>();
    Pass(c.units);
    // Clones come on top of the units that walked in. With X3 and 3 units, 12 characters are live
    // at the end, and 12 - 0 - 3 leaves the 9 clones expected.
    const int added = CountLive<Character>() - before - c.units;
    EXPECT_EQ(added, c.clones);
    EXPECT_EQ(feedback->total(), added);
    EXPECT_EQ(feedback->CountText(), GateFeedback::CountFor(added));
    // Gate and characters go before the next case, so no leftover unit meets the new gate at the
    // same spot.
    engine::Destroy(&gate->object());
    for (Character* unit : scene().FindObjectsOfType<Character>()) engine::Destroy(&unit->object());
    Frames(1);
  }
}

TEST_F(GateFeedbackTest, AnX0GateShowsNoCount) {
  GateFeedback* feedback = AddGateWithFeedback(MULTIPLY::X0);
  Pass(2);
  EXPECT_EQ(feedback->total(), 0);
  EXPECT_EQ(feedback->CountText(), "");
}

TEST_F(GateFeedbackTest, ThePanelFlashesAndReturnsToItsColour) {
  GateFeedback* feedback = AddGateWithFeedback(MULTIPLY::X2);
  const engine::Color rest = panel->color;
  Frames(1);
  feedback->Added(2);
  Frames(1);
  // Red is the lowest channel of the panel's 0x4FE3FF, so it has the most room to rise.
  EXPECT_GT(panel->color.r, rest.r + 0.3f);
  Seconds(feedback->flashTime + 0.1f);
  EXPECT_NEAR(panel->color.r, rest.r, 1e-4f);
  EXPECT_NEAR(panel->color.g, rest.g, 1e-4f);
}

TEST_F(GateFeedbackTest, ACountFloatsAwayOnceTheStreamStopsAndLaterClonesStartAfresh) {
  GateFeedback* feedback = AddGateWithFeedback(MULTIPLY::X2);
  Frames(1);
  feedback->Added(2);
  Seconds(feedback->batchTime * 0.5f);
  feedback->Added(2);  // still the same batch
  EXPECT_EQ(feedback->CountText(), "+4");
  // The wait passes batchTime, which closes the batch, but only half of labelTime, so the old +4
  // is still on its way out when the 3 arrive and must not be added to them.
  Seconds(feedback->batchTime + feedback->labelTime * 0.5f);  // floating away
  feedback->Added(3);
  EXPECT_EQ(feedback->CountText(), "+3");
  Seconds(feedback->batchTime + feedback->labelTime + 0.1f);
  EXPECT_EQ(feedback->CountText(), "");
  feedback->Added(2);
  EXPECT_EQ(feedback->CountText(), "+2");
  // The total ignores batches: 2 + 2 + 3 + 2 = 9.
  EXPECT_EQ(feedback->total(), 9);
}

}  // namespace
}  // namespace battle_test
