#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "PresentationFixture.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/presentation/ParticleManager.h"

namespace {

using engine::SceneObject;
using game::ParticleManager;

constexpr float kEps = 1e-4f;

class ParticleManagerTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    particles = scene().CreateObject("ParticleManager")->AddComponent<ParticleManager>();
    ParticleManager::TakeStartedEffects();
  }

  // The effect copies standing in the scene, wherever they are.
  std::vector<SceneObject*> Copies(const std::string& name = "Spark") const {
    std::vector<SceneObject*> found;
    const auto& roots = engine::Scene::Current().roots();
    std::vector<SceneObject*> open(roots.begin(), roots.end());
    while (!open.empty()) {
      SceneObject* o = open.back();
      open.pop_back();
      if (o->name() == name && !o->IsDestroyed()) found.push_back(o);
      for (SceneObject* child : o->children()) open.push_back(child);
    }
    return found;
  }
  SceneObject* WaitForCopy() {
    EXPECT_TRUE(FramesUntil([&] { return !Copies().empty(); }, 60));
    return Copies().empty() ? nullptr : Copies().front();
  }

  ParticleManager* particles = nullptr;
};

TEST_F(ParticleManagerTest, APositionedEffectAppearsAfterTwoFixedStepsAndGoesAfterItsLifetime) {
  particles->StartParticle("Spark", {1, 2, 3}, 2.0f);
  Frames(1, engine::Time::kFixedDelta);  // one fixed step: the request has only waited
  EXPECT_TRUE(Copies().empty());
  SceneObject* copy = WaitForCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(1, 2, 3)), 0.0f, kEps);
  // The template's rotation stays: (0, 90, 0).
  EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(ParticleManager::TakeStartedEffects(), std::vector<std::string>{"Spark"});

  const double placedAt = engine::Time::time();
  ASSERT_TRUE(FramesUntil([&] { return Copies().empty(); }, 600));
  const double gone = engine::Time::time() - placedAt;
  EXPECT_GE(gone, 2.0);
  EXPECT_LT(gone, 2.1);
}

TEST_F(ParticleManagerTest, ARotatedEffectTakesTheWorldRotation) {
  const glm::quat rotation = engine::Transform::EulerToQuat({0, 0, 30});
  particles->StartParticle("Spark", {0, 0, 5}, rotation, 1.0f);
  SceneObject* copy = WaitForCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(std::abs(glm::dot(copy->transform().rotation(), rotation)), 1.0f, kEps);
  EXPECT_NEAR(copy->transform().position().z, 5.0f, kEps);
}

TEST_F(ParticleManagerTest, LifetimeCountsInScaledTime) {
  particles->StartParticle("Spark", {0, 0, 0}, 0.5f);
  ASSERT_NE(WaitForCopy(), nullptr);
  engine::Time::SetTimeScale(0.0f);
  Frames(300);  // five seconds of real time, none of game time
  EXPECT_EQ(Copies().size(), 1u);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_TRUE(FramesUntil([&] { return Copies().empty(); }, 60));
}

TEST_F(ParticleManagerTest, ALifetimeOfZeroLeavesTheCopyForGood) {
  particles->StartParticle("Spark", {0, 0, 0}, 0.0f);
  ASSERT_NE(WaitForCopy(), nullptr);
  Frames(600);
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(ParticleManagerTest, AnEffectOutlivesTheObjectThatAskedForIt) {
  SceneObject* tower = scene().CreateObject("Tower");
  particles->StartParticle("Spark", {0, 0, 0}, 1.0f);
  engine::Destroy(tower);
  ASSERT_NE(WaitForCopy(), nullptr);
  EXPECT_TRUE(FramesUntil([&] { return Copies().empty(); }, 120));
}

TEST_F(ParticleManagerTest, TwoRequestsAtTheSamePlaceMakeTwoIndependentCopies) {
  particles->StartParticle("Spark", {1, 0, 0}, 1.0f);
  particles->StartParticle("Spark", {1, 0, 0}, 0.0f);
  ASSERT_TRUE(FramesUntil([&] { return Copies().size() == 2; }, 60));
  EXPECT_NE(Copies()[0], Copies()[1]);
  Frames(120);
  EXPECT_EQ(Copies().size(), 1u);  // the one with a lifetime went, the other stays
}

TEST_F(ParticleManagerTest, AnUnknownEffectShowsNothingAndReportsNothing) {
  const auto objects = scene().LiveObjectCount();
  particles->StartParticle("NoSuchEffect", {0, 0, 0}, 1.0f);
  Frames(120);
  EXPECT_EQ(scene().LiveObjectCount(), objects);
  EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);  // the store only notes the missing file
  EXPECT_FALSE(LoggedContaining("may not be found"));
  EXPECT_TRUE(ParticleManager::TakeStartedEffects().empty());
}

TEST_F(ParticleManagerTest, UnderAParentTheCopyStandsAtTheWorldPositionWithTheTemplatesRotation) {
  SceneObject* level = scene().CreateObject("Level");
  level->transform().SetPosition({10, 0, 0});
  level->transform().SetEulerAngles({0, 90, 0});
  particles->StartParticle("Spark", {11, 1, 0}, 0.0f, level);
  SceneObject* copy = WaitForCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), level);
  EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(11, 1, 0)), 0.0f, kEps);
  EXPECT_NEAR(copy->transform().localEulerAngles().y, 90.0f, 1e-3f);  // relative to the parent
}

TEST_F(ParticleManagerTest, WithOnlyAParentTheCopyKeepsTheTemplatesLocalPose) {
  SceneObject* level = scene().CreateObject("Level");
  level->transform().SetPosition({0, 0, 4});
  particles->StartParticle("Spark", 1.0f, level);
  SceneObject* copy = WaitForCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), level);
  EXPECT_NEAR(glm::distance(copy->transform().localPosition(), glm::vec3(0, 0.5f, 0)), 0.0f, kEps);
  EXPECT_NEAR(glm::distance(copy->transform().position(), glm::vec3(0, 0.5f, 4)), 0.0f, kEps);
}

TEST_F(ParticleManagerTest, ACopyThatGoesWithItsParentEarlyIsSimplyGone) {
  SceneObject* level = scene().CreateObject("Level");
  particles->StartParticle("Spark", {0, 0, 0}, 1.0f, level);
  ASSERT_NE(WaitForCopy(), nullptr);
  engine::Destroy(level);
  Frames(120);  // the lifetime ends with nothing left to destroy
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(CountLogs(engine::LogLevel::Error), 0);
}

TEST_F(ParticleManagerTest, AParentGoneBeforeTheCopyIsMadeGetsNoOrphan) {
  SceneObject* level = scene().CreateObject("Level");
  particles->StartParticle("Spark", {0, 0, 0}, 0.0f, level);
  engine::Destroy(level);
  Frames(120);
  EXPECT_TRUE(Copies().empty());
}

TEST_F(ParticleManagerTest, TheRequestsEndWithTheService) {
  particles->StartParticle("Spark", {0, 0, 0}, 1.0f);
  engine::Destroy(&particles->object());
  Frames(60);
  EXPECT_TRUE(Copies().empty());
}

}  // namespace
