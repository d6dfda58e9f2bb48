#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "PresentationFixture.h"
#include "engine/fx/ParticleSystem.h"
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

  // The effect copies shown in the scene, wherever they are (a finished copy kept for reuse is
  // switched off).
  std::vector<SceneObject*> Copies(const std::string& name = "Spark") const {
    std::vector<SceneObject*> found;
    const auto& roots = engine::Scene::Current().roots();
    std::vector<SceneObject*> open(roots.begin(), roots.end());
    while (!open.empty()) {
      SceneObject* o = open.back();
      open.pop_back();
      if (o->name() == name && !o->IsDestroyed() && o->ActiveInHierarchy()) found.push_back(o);
      for (SceneObject* child : o->children()) open.push_back(child);
    }
    return found;
  }
  SceneObject* WaitForCopy(const std::string& name = "Spark") {
    EXPECT_TRUE(FramesUntil([&] { return !Copies(name).empty(); }, 60));
    return Copies(name).empty() ? nullptr : Copies(name).front();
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

// What a copy of "Burst" shows a few frames after it appeared: its pose, its figure's animated
// scale and its particles.
struct BurstLook {
  SceneObject* first = nullptr;
  SceneObject* copy = nullptr;
  glm::vec3 position{0.0f}, euler{0.0f}, figureScale{0.0f};
  std::vector<glm::vec3> particles;
};

class ParticleManagerReuseTest : public ParticleManagerTest {
 protected:
  // A first "Burst" (turned, with `firstTime` seconds to live), two seconds later a second one
  // (at the same place, the template's rotation): how the second looks after ten frames.
  BurstLook SecondBurst(float firstTime) {
    particles->StartParticle("Burst", {1, 0, 2}, engine::Transform::EulerToQuat({0, 0, 30}),
                             firstTime);
    BurstLook look;
    look.first = WaitForCopy("Burst");
    Frames(120);
    particles->StartParticle("Burst", {1, 0, 2}, 1.0f);
    EXPECT_TRUE(FramesUntil([&] { return Copies("Burst").size() == (firstTime < 2 ? 1 : 2); }));
    Frames(10);
    look.copy = Copies("Burst").front();
    for (SceneObject* c : Copies("Burst")) {
      if (c->transform().eulerAngles().z < 1.0f) look.copy = c;  // the second: not turned
    }
    look.position = look.copy->transform().position();
    look.euler = look.copy->transform().eulerAngles();
    look.figureScale = look.copy->Find("Figure")->transform().localScale();
    auto* sparks = look.copy->GetComponentInChildren<engine::ParticleSystem>();
    for (const engine::Particle& p : sparks->particles()) look.particles.push_back(p.position);
    return look;
  }
};

TEST_F(ParticleManagerReuseTest, AFinishedEffectComesBackAsAFreshCopyWould) {
  // The first copy's lifetime ends before the second request: its object comes back.
  const BurstLook reused = SecondBurst(0.5f);
  EXPECT_EQ(reused.copy, reused.first);
  // Against the same second request while the first still shows, from a fresh engine (the
  // particle systems' seeds start over with it): a fresh copy.
  TearDown();
  SetUp();
  const BurstLook fresh = SecondBurst(100.0f);
  EXPECT_NE(fresh.copy, fresh.first);

  EXPECT_EQ(reused.position, fresh.position);
  EXPECT_NEAR(reused.euler.y, 90.0f, 1e-3f);  // the template's rotation, not the first's turn
  EXPECT_NEAR(reused.euler.z, 0.0f, 1e-3f);
  EXPECT_EQ(reused.figureScale, fresh.figureScale);  // the clip played again from its start
  EXPECT_GT(reused.figureScale.x, 0.0f);
  ASSERT_FALSE(reused.particles.empty());
  EXPECT_EQ(reused.particles, fresh.particles);  // the same seed and the same flight
}

}  // namespace
