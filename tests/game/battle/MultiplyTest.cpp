/*
 * Checks the movement of a gate: a still one keeps its pose, a swaying one is scaled and sweeps
 * from side to side around its lane. The starting side is random, so tests compare with the
 * measured start or try several seeds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/random/Random.h"
#include "game/battle/Multiply.h"
#include "support/EngineFixture.h"

namespace game {
namespace {

class MultiplyTest : public testing_support::EngineFixture {
 protected:
  Multiply* MakeGate(bool isMove, float duration) {
    engine::SceneObject* lane = scene().CreateObject("Lane");
    engine::SceneObject* gate = scene().CreateObject("Gate", lane);
    // The offset in z lets the tests see that swaying changes only x.
    gate->transform().SetLocalPosition({0.0f, 0.0f, -1.0f});
    auto* multiply = gate->AddComponent<Multiply>();
    multiply->isMove = isMove;
    multiply->duration = duration;
    return multiply;
  }
};

TEST_F(MultiplyTest, StillGateKeepsItsScenePose) {
  Multiply* gate = MakeGate(false, 0.0f);
  Frames(120);
  EXPECT_EQ(gate->transform().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(gate->transform().localPosition(), glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_FLOAT_EQ(gate->duration, 0.0f);
}

TEST_F(MultiplyTest, SwayingGateWithoutDurationSweepsInTwoSeconds) {
  engine::Random::Seed(7);
  Multiply* gate = MakeGate(true, 0.0f);
  // The first frame fills in the missing duration and sets the scale and the starting side.
  Frames(1);
  EXPECT_FLOAT_EQ(gate->duration, Multiply::kDefaultDuration);
  EXPECT_EQ(gate->transform().localScale(), glm::vec3(Multiply::kSwayScale));
  const float start = gate->transform().localPosition().x;
  // The side depends on the seed, so only the distance from the middle is fixed.
  EXPECT_FLOAT_EQ(std::abs(start), Multiply::kSwayOffset);
  EXPECT_FLOAT_EQ(gate->transform().localPosition().z, -1.0f);

  // 120 frames of 1/60 s are the 2 s of one sweep.
  Frames(120);  // one sweep: at the other side
  EXPECT_NEAR(gate->transform().localPosition().x, -start, 0.01f);
  Frames(120);  // and back
  EXPECT_NEAR(gate->transform().localPosition().x, start, 0.01f);
}

TEST_F(MultiplyTest, SwayStartsOnEitherSide) {
  bool seenLeft = false;
  bool seenRight = false;
  // Sixteen seeds give both sides ample chance to turn up.
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    engine::Engine::Get().ResetForTests();
    engine::Random::Seed(seed);
    Multiply* gate = MakeGate(true, 1.0f);
    Frames(1);
    (gate->transform().localPosition().x > 0 ? seenRight : seenLeft) = true;
  }
  EXPECT_TRUE(seenLeft);
  EXPECT_TRUE(seenRight);
}

}  // namespace
}  // namespace game
