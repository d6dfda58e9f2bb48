#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/battle/BattleFixture.h"
#include "game/battle/Character.h"
#include "game/battle/CrowdSpread.h"
#include "game/presentation/UnitLook.h"

namespace battle_test {
namespace {

using game::Character;
using game::CrowdSpread;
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

TEST(UnitLookRules, WalkPhasesAndSideStepsSpreadEvenly) {
  // Thirty in a row: every tenth of the range gets some, none lands on another.
  std::vector<float> phases, steps;
  for (uint32_t n = 0; n < 30; ++n) {
    phases.push_back(UnitLook::WalkPhase(n));
    steps.push_back(CrowdSpread::Step(n));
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
