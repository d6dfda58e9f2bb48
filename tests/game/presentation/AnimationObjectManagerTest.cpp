/*
 * Runs the scale animations on real scene objects and steps the engine by whole frames to check
 * their phases, callbacks and active flags. The tests create objects at a known uniform scale,
 * start Shrinked or Growth on a transform, let time pass and read back the x scale, which stands
 * for all three axes. A shared counter, raised by the callback, tells a finished animation from
 * one that stopped early or was replaced.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "game/presentation/AnimationObjectManager.h"
#include "support/EngineFixture.h"

namespace {

using Anim::AnimationObjectManager;
using engine::SceneObject;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kEps = 1e-3f;

class AnimationObjectManagerTest : public testing_support::EngineFixture {
 protected:
  SceneObject* Make(const char* name, glm::vec3 scale, SceneObject* parent = nullptr) {
    SceneObject* o = scene().CreateObject(name, parent);
    o->transform().SetLocalScale(scale);
    return o;
  }
  // Rounds to the nearest frame, since a plain cast would lose one whenever the division lands
  // just under a whole number. Seconds(0.52f) gives 31.2 + 0.5, cut to 31 frames.
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
  static float X(const SceneObject* o) { return o->transform().localScale().x; }

  int calls = 0;
  AnimationObjectManager::Callback Count() {
    return [this] { ++calls; };
  }
};

TEST_F(AnimationObjectManagerTest, ShrinkedPopsForHalfTheDurationThenShrinksForTheWhole) {
  SceneObject* badge = Make("Badge", glm::vec3(2.0f));
  AnimationObjectManager::Shrinked(badge->transform(), 1.0f, false, Count());
  Seconds(0.5f);
  EXPECT_NEAR(X(badge), 2.2f, kEps);  // 110 %
  EXPECT_TRUE(badge->activeSelf());
  Seconds(0.9f);
  EXPECT_GT(X(badge), 0.0f);
  EXPECT_EQ(calls, 0);
  Seconds(0.2f);
  EXPECT_EQ(X(badge), 0.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(badge->activeSelf());
}

// The call returns without making a tween, so the object also stays active and a caller waiting
// for the callback would wait for good.
TEST_F(AnimationObjectManagerTest, ShrinkedAtScaleZeroDoesNothingAndNeverCallsBack) {
  SceneObject* badge = Make("Badge", glm::vec3(0.0f));
  AnimationObjectManager::Shrinked(badge->transform(), 0.2f, false, Count());
  Seconds(1.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(engine::TweenManager::CountFor(*badge), 0);
}

// Growth takes the full duration to reach 110 % of the target, here 3.3 for 3, and then settles
// back. The callback belongs to the end of the settling, not to the peak.
TEST_F(AnimationObjectManagerTest, GrowthActivatesAndGrowsPastTheTargetThenSettles) {
  SceneObject* badge = Make("Badge", glm::vec3(1.0f));
  badge->SetActive(false);
  AnimationObjectManager::Growth(badge->transform(), glm::vec3(3.0f), 0.5f, false, Count());
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(X(badge), 0.0f);  // starts from nothing
  Seconds(0.5f);
  EXPECT_NEAR(X(badge), 3.3f, kEps);
  EXPECT_EQ(calls, 0);
  Seconds(0.52f);
  EXPECT_NEAR(X(badge), 3.0f, kEps);
  EXPECT_EQ(calls, 1);
}

struct GrowthFromZeroCase {
  glm::vec3 target;
  bool grows;
};

class GrowthFromZeroTest : public AnimationObjectManagerTest,
                           public ::testing::WithParamInterface<GrowthFromZeroCase> {};

// Unlike Shrinked, Growth is not stopped by a zero start alone. The 0.5 s wait leaves room for
// both the growing and the settling.
TEST_P(GrowthFromZeroTest, StopsOnlyWhenTheTargetIsZeroToo) {
  SceneObject* badge = Make("Badge", glm::vec3(0.0f));
  badge->SetActive(false);
  AnimationObjectManager::Growth(badge->transform(), GetParam().target, 0.2f, false, Count());
  EXPECT_TRUE(badge->activeSelf());  // activated in every case
  Seconds(0.5f);
  EXPECT_EQ(calls, GetParam().grows ? 1 : 0);
  EXPECT_NEAR(X(badge), GetParam().target.x, kEps);
}

INSTANTIATE_TEST_SUITE_P(Targets, GrowthFromZeroTest,
                         ::testing::Values(GrowthFromZeroCase{glm::vec3(0.0f), false},
                                           GrowthFromZeroCase{glm::vec3(1.0f), true}));

// The pop lasts 0.1 s, taking B from 2 to 2.2, and the shrink ends at 0.3 s, inside the 0.4 s
// waited. Inactive children are passed over and keep their scale.
TEST_F(AnimationObjectManagerTest, OnAContainerOnlyDirectChildrenShrinkAndOneCallbackRuns) {
  SceneObject* panel = Make("Panel", glm::vec3(1.0f));
  SceneObject* a = Make("A", glm::vec3(1.0f), panel);
  SceneObject* b = Make("B", glm::vec3(2.0f), panel);
  SceneObject* flat = Make("Flat", glm::vec3(0.0f), panel);
  SceneObject* hidden = Make("Hidden", glm::vec3(1.0f), panel);
  hidden->SetActive(false);
  SceneObject* grandchild = Make("Grandchild", glm::vec3(1.0f), a);

  AnimationObjectManager::Shrinked(panel->transform(), 0.2f, true, Count());
  Seconds(0.1f);
  EXPECT_NEAR(X(b), 2.2f, kEps);
  Seconds(0.3f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_FALSE(panel->activeSelf());  // each shrunk child also switches the container off
  EXPECT_TRUE(flat->activeSelf());    // skipped at its zero scale
  EXPECT_EQ(X(panel), 1.0f);          // the container's own scale never changes
  EXPECT_EQ(X(grandchild), 1.0f);
  EXPECT_TRUE(grandchild->activeSelf());
  EXPECT_EQ(X(hidden), 1.0f);
}

TEST_F(AnimationObjectManagerTest, GrowthOnAContainerGrowsEachChildBackToItsOwnScale) {
  SceneObject* panel = Make("Panel", glm::vec3(1.0f));
  // The children's own active flags stay set while the panel is off, which is why Growth can still
  // pick them up.
  panel->SetActive(false);
  SceneObject* a = Make("A", glm::vec3(1.0f), panel);
  SceneObject* b = Make("B", glm::vec3(2.0f), panel);
  SceneObject* flat = Make("Flat", glm::vec3(0.0f), panel);
  SceneObject* grandchild = Make("Grandchild", glm::vec3(0.5f), b);

  AnimationObjectManager::Growth(panel->transform(), glm::vec3(9.0f), 0.2f, true, Count());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(X(a), 0.0f);
  Seconds(0.2f);
  EXPECT_NEAR(X(b), 2.2f, kEps);
  Seconds(0.22f);
  EXPECT_NEAR(X(a), 1.0f, kEps);
  EXPECT_NEAR(X(b), 2.0f, kEps);
  EXPECT_EQ(X(flat), 0.0f);  // it had nothing to grow back to
  EXPECT_EQ(X(grandchild), 0.5f);
  EXPECT_EQ(X(panel), 1.0f);  // the target size is not used on a container
  EXPECT_EQ(calls, 1);
}

// The shrink left A switched off at scale zero, and Growth switches on only the container. With no
// child to animate, no tween ends and so no callback runs.
TEST_F(AnimationObjectManagerTest, AfterAShrunkContainerGrowthFindsNoActiveChildAndNeverCallsBack) {
  SceneObject* panel = Make("Panel", glm::vec3(1.0f));
  SceneObject* a = Make("A", glm::vec3(1.0f), panel);
  AnimationObjectManager::Shrinked(panel->transform(), 0.1f, true, nullptr);
  Seconds(0.3f);
  ASSERT_FALSE(panel->activeSelf());
  AnimationObjectManager::Growth(panel->transform(), glm::vec3(1.0f), 0.1f, true, Count());
  Seconds(0.5f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(X(a), 0.0f);
  EXPECT_EQ(calls, 0);
}

// The shrink is cut at 0.1 s, during its 0.2 s pop. Left alone it would end at 0.6 s, so the
// further second is long enough for its callback to show.
TEST_F(AnimationObjectManagerTest, ANewAnimationCutsTheEarlierOneAndItsCallbackIsLost) {
  SceneObject* badge = Make("Badge", glm::vec3(1.0f));
  int shrinkCalls = 0;
  AnimationObjectManager::Shrinked(badge->transform(), 0.4f, false, [&] { ++shrinkCalls; });
  Seconds(0.1f);
  AnimationObjectManager::Growth(badge->transform(), glm::vec3(1.0f), 0.2f, false, Count());
  Seconds(1.0f);
  EXPECT_EQ(shrinkCalls, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(badge->activeSelf());  // the killed shrink never deactivates it
  EXPECT_NEAR(X(badge), 1.0f, kEps);
}

TEST_F(AnimationObjectManagerTest, ACallThatStopsAtItsZeroScaleCheckLeavesTheEarlierOneRunning) {
  SceneObject* badge = Make("Badge", glm::vec3(1.0f));
  AnimationObjectManager::Growth(badge->transform(), glm::vec3(1.0f), 0.2f, false, Count());
  // Growth set the scale to exactly zero and its tween has not moved yet.
  AnimationObjectManager::Shrinked(badge->transform(), 0.2f, false, nullptr);
  Seconds(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_NEAR(X(badge), 1.0f, kEps);
}

TEST_F(AnimationObjectManagerTest, ScaleAnimationsStandStillAtTimeScaleZero) {
  SceneObject* badge = Make("Badge", glm::vec3(1.0f));
  engine::Time::SetTimeScale(0.0f);
  AnimationObjectManager::Shrinked(badge->transform(), 0.2f, false, Count());
  // A full second is over three times the 0.3 s animation, so an unchanged scale means the tween
  // follows scaled time. It then resumes and finishes once the time scale is 1 again.
  Seconds(1.0f);
  EXPECT_EQ(X(badge), 1.0f);
  engine::Time::SetTimeScale(1.0f);
  Seconds(0.5f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
