#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/battle/BattleFixture.h"
#include "game/battle/Character.h"
#include "game/presentation/UnitLook.h"

namespace battle_test {
namespace {

using game::Character;
using game::UnitLook;

class UnitLookTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    StartPlay();
  }
};

TEST_F(UnitLookTest, AFreshUnitPopsUpPastItsSizeAndSettles) {
  Character* unit = Place<Character>("Prefabs/Test/Unit", {0.0f, 0.0f, -1.0f});
  engine::SceneObject* model = engine::CreateObject("Model", &unit->object());
  auto* look = unit->object().AddComponent<UnitLook>();
  look->model = model;
  look->OnEnable();  // added to a live unit: switched on as a spawn switches it on
  EXPECT_FLOAT_EQ(model->transform().localScale().x, look->popFrom);
  float peak = 0.0f;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    peak = std::max(peak, model->transform().localScale().x);
  }
  EXPECT_NEAR(peak, look->popPeak, 0.05f);
  EXPECT_NEAR(model->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(unit->transform().position(), glm::vec3(0.0f, 0.0f, -1.0f));  // the unit never moves
}

// Two fresh units side by side: each figure eases out sideways to a place of its own within the
// spread and stays on the ground, while the units themselves (what the battle sees) stay put.
TEST_F(UnitLookTest, FiguresEaseOutToPlacesOfTheirOwnWhileTheUnitsStay) {
  struct Spot {
    Character* unit;
    engine::SceneObject* model;
    UnitLook* look;
  };
  std::vector<Spot> spots;
  for (float x : {-0.5f, 0.5f}) {
    Character* unit = Place<Character>("Prefabs/Test/Unit", {x, 0.0f, -1.0f});
    engine::SceneObject* model = engine::CreateObject("Model", &unit->object());
    auto* look = unit->object().AddComponent<UnitLook>();
    look->model = model;
    look->spread = 0.12f;
    look->OnEnable();
    EXPECT_EQ(model->transform().localPosition(), glm::vec3(0.0f));  // it starts on its unit
    spots.push_back({unit, model, look});
  }
  Frames(2);
  const float early = std::abs(spots[0].model->transform().localPosition().x);
  Seconds(0.5f);
  std::vector<float> places;
  for (const Spot& s : spots) {
    const glm::vec3 local = s.model->transform().localPosition();
    EXPECT_LE(std::abs(local.x), s.look->spread);
    EXPECT_EQ(local.y, 0.0f);
    EXPECT_EQ(local.z, 0.0f);
    EXPECT_NEAR(
        glm::distance(UnitLook::FigurePosition(s.unit->object()), s.unit->transform().position()),
        std::abs(local.x), 1e-5f);
    places.push_back(local.x);
  }
  EXPECT_LT(early, std::abs(places[0]));  // eased, not jumped
  EXPECT_GT(std::abs(places[0] - places[1]), 0.01f);
  EXPECT_EQ(spots[0].unit->transform().position(), glm::vec3(-0.5f, 0.0f, -1.0f));
  EXPECT_EQ(spots[1].unit->transform().position(), glm::vec3(0.5f, 0.0f, -1.0f));
}

TEST(UnitLookRules, WalkPhasesAndSideStepsSpreadEvenly) {
  // Thirty in a row: every tenth of the range gets some, none lands on another.
  std::vector<float> phases, steps;
  for (uint32_t n = 0; n < 30; ++n) {
    phases.push_back(UnitLook::WalkPhase(n));
    steps.push_back(UnitLook::SideStep(n));
  }
  for (int bin = 0; bin < 10; ++bin) {
    const float lo = bin * 0.1f;
    EXPECT_TRUE(std::any_of(phases.begin(), phases.end(),
                            [lo](float p) { return p >= lo && p < lo + 0.1f; }));
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [lo](float s) {
      return s >= lo * 2.0f - 1.0f && s < lo * 2.0f - 0.8f;
    }));
  }
  for (float s : steps) {
    EXPECT_GE(s, -1.0f);
    EXPECT_LE(s, 1.0f);
  }
}

}  // namespace
}  // namespace battle_test
