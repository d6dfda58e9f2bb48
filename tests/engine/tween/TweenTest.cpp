/*
 * Tests tweens frame by frame: their end values, easing, delays, loops, time scaling, killing, and
 * the reuse of ended tweens. A test starts tweens on fresh scene objects, advances a fixed number
 * of frames at 60 a second and reads the object's transform or widget. The shared TweenManager
 * steps the tweens during those frames, so nothing moves between them, and its counts show which
 * tweens are still alive. Durations are chosen so that the checks fall on a known point of the
 * curve or clearly after the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  // The tolerance applies to each component by itself, not to the distance between the points.
  return glm::all(glm::epsilonEqual(a, b, eps));
}

class TweenTest : public testing_support::EngineFixture {
 protected:
  SceneObject* Obj(const std::string& name = "o") { return scene().CreateObject(name); }
  // Runs whole seconds of frames.
  void Seconds(float s) { Frames(static_cast<int>(std::round(s / kFrame))); }
};

// One row of the table below: start makes the tween, read fetches the value it drives, and end is
// what that value must be once the tween is over.
struct EndCase {
  const char* name;
  std::function<Tween(SceneObject&)> start;
  std::function<glm::vec3(SceneObject&)> read;
  glm::vec3 end;
};

TEST_F(TweenTest, EachKindEndsOnItsEndValue) {
  // The objects start at the origin with scale 1. Moves, turns and scales therefore end on the
  // given target, while punches and shakes end where they began: scale 1 or position 0.
  const EndCase cases[] = {
      {"Move",
       [](SceneObject& o) {
         return Tween::Move(o, {1, 2, 3}, 0.5f);
       },
       [](SceneObject& o) { return o.transform().position(); },
       {1, 2, 3}},
      {"LocalMove",
       [](SceneObject& o) {
         return Tween::LocalMove(o, {-1, 0, 4}, 0.5f);
       },
       [](SceneObject& o) { return o.transform().localPosition(); },
       {-1, 0, 4}},
      {"LocalMoveX",
       [](SceneObject& o) { return Tween::LocalMoveX(o, 0.15f, 0.5f); },
       [](SceneObject& o) { return o.transform().localPosition(); },
       {0.15f, 0, 0}},
      {"BlendableMove",
       [](SceneObject& o) {
         return Tween::BlendableMove(o, {80, -40, 0}, 0.2f);
       },
       [](SceneObject& o) { return o.transform().position(); },
       {80, -40, 0}},
      {"Rotate",
       [](SceneObject& o) {
         return Tween::Rotate(o, {0, 0, 90}, 0.5f);
       },
       [](SceneObject& o) { return o.transform().eulerAngles(); },
       {0, 0, 90}},
      {"Scale",
       [](SceneObject& o) { return Tween::Scale(o, 1.1f, 0.5f); },
       [](SceneObject& o) { return o.transform().localScale(); },
       {1.1f, 1.1f, 1.1f}},
      {"PunchScale",
       [](SceneObject& o) {
         return Tween::PunchScale(o, {0.2f, 0.2f, 0.2f}, 0.2f);
       },
       [](SceneObject& o) { return o.transform().localScale(); },
       {1, 1, 1}},
      {"PunchPosition",
       [](SceneObject& o) {
         return Tween::PunchPosition(o, {0.05f, 0, 0.03f}, 0.2f, 30, 0.7f);
       },
       [](SceneObject& o) { return o.transform().localPosition(); },
       {0, 0, 0}},
      {"ShakePosition",
       [](SceneObject& o) { return Tween::ShakePosition(o, 0.1f, 0.2f, 10, 90); },
       [](SceneObject& o) { return o.transform().localPosition(); },
       {0, 0, 0}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Obj(c.name);
    // The callback holds a reference to this variable, so the tween has to end within the same
    // pass. The longest lasts 0.5 seconds and the pass runs 0.6.
    bool done = false;
    c.start(*o).OnComplete([&] { done = true; });
    Seconds(0.6f);
    EXPECT_TRUE(done);
    EXPECT_TRUE(Near(c.read(*o), c.end))
        << c.read(*o).x << " " << c.read(*o).y << " " << c.read(*o).z;
  }
  // Completed tweens must also have left the manager, not merely stopped moving.
  EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST_F(TweenTest, WidgetAndValueTweensEndOnTheirValues) {
  SceneObject* o = Obj();
  auto* image = o->AddComponent<ui::Image>();
  auto* slider = o->AddComponent<ui::Slider>();
  float fov = 60.0f;
  image->SetFillAmount(0.0f);
  // Fade and fill drive different values of the same image, so they run side by side without
  // replacing each other.
  Tween::Fade(*image, 0.0f, 0.3f);
  Tween::Fill(*image, 0.75f, 0.3f).SetEase(Ease::Linear);
  Tween::Value(*slider, 1.2f, 0.3f);  // past the range: the slider shows full
  // The slider here is only the target the tween belongs to; the number itself is read and written
  // through the two closures.
  Tween::Float(
      *slider, [&] { return fov; }, [&](float v) { fov = v; }, 30.0f, 0.3f);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
  EXPECT_FLOAT_EQ(fov, 30.0f);
}

TEST_F(TweenTest, EasesShapeTheWayBetween) {
  struct Case {
    Ease ease;
    float half;  // value at half time of a 0 → 1 tween
  };
  // Worked at half time: out-quad gives 1 - 0.5 * 0.5 = 0.75, in-cubic gives 0.5 * 0.5 * 0.5 =
  // 0.125.
  const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::OutQuad, 0.75f},   {Ease::InQuad, 0.25f},
                        {Ease::InOutQuad, 0.5f}, {Ease::OutCubic, 0.875f}, {Ease::InCubic, 0.125f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 1e-5) << static_cast<int>(c.ease);
  }
  // Walks the enum by number up to InOutBounce, so an ease added after that one would not be
  // covered. The ends are compared exactly, because a tween must start and land on its values
  // without a remainder.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_EQ(EvaluateEase(static_cast<Ease>(e), 0.0f), 0.0f) << e;
    EXPECT_EQ(EvaluateEase(static_cast<Ease>(e), 1.0f), 1.0f) << e;
  }
  // A tween without an ease of its own follows out-quad.
  SceneObject* o = Obj();
  Tween::LocalMoveX(*o, 1.0f, 1.0f);
  Seconds(0.5f);
  EXPECT_NEAR(o->transform().localPosition().x, 0.75f, 1e-3);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsStartValuesLate) {
  SceneObject* o = Obj();
  Tween::LocalMoveX(*o, 1.0f, 0.3f).SetDelay(0.3f).SetEase(Ease::Linear);
  o->transform().SetLocalPosition({0.5f, 0, 0});  // moved before the delay ends
  Seconds(0.25f);
  // 0.25 of the 0.3 seconds of delay have passed, so the tween has not touched the position yet.
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0.5f);
  Seconds(0.2f);  // 0.15 s into the tween
  // Half of the way from 0.5 to 1 is 0.75. Had the start been read when the tween was made, it
  // would be half of the way from 0, which is 0.5.
  EXPECT_NEAR(o->transform().localPosition().x, 0.75f, 1e-3);
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForthAndRotationPassesThroughZero) {
  SceneObject* needle = Obj("needle");
  needle->transform().SetLocalEulerAngles({0, 0, 90});
  Tween::Rotate(*needle, {0, 0, -90}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // Brings angles above 180 down by a full turn, so 270 reads as -90 and the swing can be compared
  // with signed numbers.
  auto z = [&] {
    float a = needle->transform().eulerAngles().z;
    return a > 180 ? a - 360 : a;
  };
  Seconds(0.5f);
  // Both ways from 90 to -90 are half a turn long. Passing 0 here shows that the needle goes by
  // the numbers given and not round through 180.
  EXPECT_NEAR(z(), 0.0f, 0.5f);
  Seconds(0.5f);
  EXPECT_NEAR(z(), -90.0f, 0.5f);
  Seconds(0.25f);
  // 1.25 seconds in, a quarter of the way back from -90: -90 + 45 = -45. At 2 seconds it is at 90
  // again.
  EXPECT_NEAR(z(), -45.0f, 0.5f);
  Seconds(0.75f);
  EXPECT_NEAR(z(), 90.0f, 0.5f);
  Seconds(10.0f);
  EXPECT_EQ(TweenManager::CountFor(*needle), 1);  // forever
}

TEST_F(TweenTest, RestartLoopsCompleteOnceAfterTheLastCycle) {
  SceneObject* o = Obj();
  int completions = 0;
  Tween::LocalMoveX(*o, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Restart)
      .OnComplete([&] { ++completions; });
  Seconds(0.75f);
  // 0.75 seconds is halfway through the second of three cycles of 0.5 seconds.
  EXPECT_NEAR(o->transform().localPosition().x, 0.5f, 1e-3);  // second cycle, from the start
  Seconds(0.5f);
  // At 1.25 seconds two cycles have ended and the third is running, and the ends of single cycles
  // have not called back. The last cycle ends at 1.5 seconds.
  EXPECT_EQ(completions, 0);
  Seconds(0.5f);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, RealTimeTweensRunAtTimeScaleZero) {
  SceneObject* scaled = Obj("scaled");
  SceneObject* real = Obj("real");
  Time::SetTimeScale(0.0f);
  Tween::LocalMoveX(*scaled, 1.0f, 0.3f);
  bool realDone = false;
  // SetUpdate(true) makes this tween follow real time, so it finishes although the scaled clock
  // stands still.
  Tween::LocalMoveX(*real, 1.0f, 0.3f).SetUpdate(true).OnComplete([&] { realDone = true; });
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 0.0f);
  EXPECT_TRUE(realDone);
  EXPECT_FLOAT_EQ(real->transform().localPosition().x, 1.0f);
  // The scaled tween was held, not dropped: once time runs again it goes its full way.
  Time::SetTimeScale(1.0f);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(scaled->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, KillByTargetStopsWithoutTheCallback) {
  SceneObject* o = Obj();
  auto* image = o->AddComponent<ui::Image>();
  SceneObject* other = Obj("other");
  bool called = false;
  Tween::Scale(*o, 2.0f, 1.0f).OnComplete([&] { called = true; });
  Tween::Fade(*image, 0.0f, 1.0f).OnComplete([&] { called = true; });
  Tween t = Tween::Scale(*other, 2.0f, 1.0f);
  Seconds(0.2f);
  // Kill returns how many tweens it ended. The fade belongs to the image component, so the scale
  // tween of the object survives this call and is found by the next.
  EXPECT_EQ(TweenManager::Kill(*image), 1);  // only the fade
  EXPECT_EQ(TweenManager::Kill(*o), 1);      // the rest of the object's tweens
  // Read after the kill and compared exactly later, so even one more step of the tween would show.
  const glm::vec3 stopped = o->transform().localScale();
  Seconds(1.0f);
  EXPECT_FALSE(called);
  EXPECT_EQ(o->transform().localScale(), stopped);
  // A handle may still be asked after its tween has ended; it then reports that it is inactive.
  EXPECT_FALSE(t.IsActive());  // the other one completed
  EXPECT_EQ(other->transform().localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, KillAndCountFindTheirTweensAfterEndedOnesLeftTheList) {
  // Short and long tweens in turn: the ended ones leave gaps in the list's middle.
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(Obj("o" + std::to_string(i)));
    // Objects 0, 2 and 4 get 0.1 seconds, objects 1, 3 and 5 a full second. After 0.3 seconds only
    // the odd ones still have a tween, which is why the expected count is i % 2.
    Tween::LocalMoveX(*objects.back(), 1.0f, i % 2 == 0 ? 0.1f : 1.0f);
  }
  Seconds(0.3f);
  ASSERT_EQ(TweenManager::Get().ActiveCount(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TweenManager::CountFor(*objects[i]), i % 2) << i;
  EXPECT_EQ(TweenManager::Kill(*objects[0]), 0);  // ended already
  // Takes the middle one of the three that are left; its neighbours, 1 and 5, must still reach
  // their ends.
  EXPECT_EQ(TweenManager::Kill(*objects[3]), 1);
  const float stopped = objects[3]->transform().localPosition().x;
  Seconds(1.0f);
  EXPECT_EQ(objects[3]->transform().localPosition().x, stopped);
  EXPECT_FLOAT_EQ(objects[1]->transform().localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(objects[5]->transform().localPosition().x, 1.0f);
}

TEST_F(TweenTest, TweenOfARemovedTargetEndsQuietly) {
  SceneObject* coin = Obj("coin");
  bool called = false;
  Tween t = Tween::Move(*coin, {5, 0, 0}, 0.5f).OnComplete([&] { called = true; });
  Seconds(0.1f);
  // The object goes while its tween is a fifth of the way along. The tween has to drop out by
  // itself, without calling back and without staying in the manager's list. The coin pointer must
  // not be used from here on.
  Destroy(coin);
  Seconds(1.0f);
  EXPECT_FALSE(called);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

// An ended tween's state is filled again by the next tween made: each must start blank, of its
// own kind, with nothing of the one before (its field, its punch, its closures or callback).
TEST_F(TweenTest, TweensMadeAfterOthersEndedTakeNothingOfThem) {
  SceneObject* o = Obj();
  SceneObject* other = Obj("other");
  int earlierCallbacks = 0;
  float fov = 30.0f;
  // From the second round on, the punch too is made after tweens of other kinds have ended, so
  // reuse is tried in both directions.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Tween::PunchScale(*o, {0.4f, 0.4f, 0.4f}, 0.5f, 20, 1.0f).OnComplete([&] {
      ++earlierCallbacks;
    });
    // The punch lasts 0.5 seconds, so it has ended before the next three tweens are made.
    Seconds(0.6f);
    ASSERT_EQ(earlierCallbacks, round + 1);
    Tween::Float(
        *o, [&] { return fov; }, [&](float v) { fov = v; }, 60.0f, 0.2f);
    Tween::LocalMoveX(*o, 2.0f, 0.2f);
    Tween::PunchPosition(*other, {0, 1, 0}, 0.2f, 5, 0.5f);  // a shorter path than the scale's
    Seconds(0.3f);
    // A callback left over from the punch would raise this count when one of the three later
    // tweens completes.
    EXPECT_EQ(earlierCallbacks, round + 1);
    EXPECT_FLOAT_EQ(fov, 60.0f);
    EXPECT_TRUE(Near(o->transform().localScale(), {1, 1, 1}, 1e-6f));
    EXPECT_TRUE(Near(o->transform().localPosition(), {2, 0, 0}, 1e-6f));
    EXPECT_TRUE(Near(other->transform().localPosition(), {0, 0, 0}, 1e-6f));
    // Puts the starting values back; otherwise the next round would move from 60 to 60 and from 2
    // to 2 and could not fail.
    fov = 30.0f;
    o->transform().SetLocalPosition(glm::vec3(0.0f));
  }
}

TEST_F(TweenTest, PunchSwingsAndComesBackToRest) {
  SceneObject* tower = Obj("tower");
  tower->transform().SetLocalScale({2, 2, 2});
  Tween::PunchScale(*tower, {0.4f, 0.4f, 0.4f}, 0.5f, 10, 1.0f).SetEase(Ease::Linear);
  float largest = 0.0f, smallest = 0.0f;
  // 30 frames are the full 0.5 seconds of the punch. The difference is taken from the resting
  // scale of 2, so a peak of 0.4 means a scale of 2.4.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    const float d = tower->transform().localScale().x - 2.0f;
    largest = std::max(largest, d);
    smallest = std::min(smallest, d);
  }
  EXPECT_NEAR(largest, 0.4f, 0.02f);
  EXPECT_LT(smallest, -0.1f);  // the elastic swing back past rest
  Frames(5);
  // The tolerance is far tighter than for the peak, because a small remainder would add up over
  // repeated punches.
  EXPECT_TRUE(Near(tower->transform().localScale(), {2, 2, 2}, 1e-6f));
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndIsTheSameForTheSameSeed) {
  auto run = [&](uint64_t seed) {
    // Seeding comes first in each run, so both runs draw the same random numbers and their paths
    // can be compared exactly.
    Random::Seed(seed);
    SceneObject* cam = Obj("cam");
    cam->transform().SetLocalPosition({0, 5, -7});
    Tween::ShakePosition(*cam, 0.5f, 0.2f, 10, 90, false, true);
    std::vector<glm::vec3> path;
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      path.push_back(cam->transform().localPosition());
      // The distance is measured from the resting place and may not exceed the strength of 0.2,
      // apart from a little rounding.
      EXPECT_LE(glm::distance(path.back(), glm::vec3(0, 5, -7)), 0.2f + 1e-4f);
    }
    // Two frames beyond the 0.5 seconds make sure the shake is over. It must leave the camera at
    // rest, and it must not still be drawing random numbers when the other run starts.
    Frames(2);
    EXPECT_TRUE(Near(cam->transform().localPosition(), {0, 5, -7}, 1e-6f));
    return path;
  };
  EXPECT_EQ(run(7), run(7));
}

TEST_F(TweenTest, BlendableMovesAddUpAndKeepOtherMoves) {
  SceneObject* coin = Obj("coin");
  Tween::BlendableMove(*coin, {10, 0, 0}, 0.2f);
  Tween::BlendableMove(*coin, {0, -20, 0}, 0.2f);
  Seconds(0.1f);
  // An outside move halfway through. Each blendable tween may add only its own change; one that
  // wrote whole positions would wipe out this 3 as well as the other tween's share.
  coin->transform().SetPosition(coin->transform().position() + glm::vec3(0, 0, 3));
  Seconds(0.2f);
  EXPECT_TRUE(Near(coin->transform().position(), {10, -20, 3}));
}

TEST_F(TweenTest, TweenMadeInACallbackTakesItsStartWhenMade) {
  SceneObject* o = Obj();
  // A chain like a pop: grow, and when that ends shrink to nothing.
  Tween::Scale(*o, 1.1f, 0.2f).OnComplete([o] { Tween::Scale(*o, 0.0f, 0.2f); });
  // These 12 frames end the growing and run the callback. The scale still reads 1.1, so the tween
  // made there has started from the grown size and has not yet moved it.
  Seconds(0.2f);
  EXPECT_TRUE(Near(o->transform().localScale(), glm::vec3(1.1f)));
  // Longer than the 0.2 seconds the shrinking takes, so it has ended.
  Seconds(0.3f);
  EXPECT_TRUE(Near(o->transform().localScale(), glm::vec3(0.0f)));
}

}  // namespace
