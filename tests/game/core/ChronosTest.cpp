/*
 * Checks delayed callbacks on the scaled and the real-time clock, stepping frames by hand so that
 * the frame in which a callback runs is exact. The tests schedule a recording callback, advance
 * the frames and look at which frame numbers were recorded. They also follow the one scene object
 * that serves the waits: made by the first call, shared by later ones, and replaced after it is
 * destroyed. The log lines show when a new one starts up.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/time/Time.h"
#include "game/core/Chronos.h"

namespace {

using engine::LogLevel;
using engine::Time;
using game::Chronos;

class ChronosTest : public core_test::CoreFixture {
 protected:
  // Looks only at the roots of the current scene and counts by name, so a second utility object
  // would show up as 2.
  int CountChronosObjects() const {
    int count = 0;
    for (engine::SceneObject* root : engine::Scene::Current().roots()) {
      if (root->name() == Chronos::kObjectName) ++count;
    }
    return count;
  }
  std::vector<uint64_t> ran;  // frame numbers at which callbacks ran
  // The frame number is read when the callback runs, not when it is scheduled.
  std::function<void()> Record() {
    return [this] { ran.push_back(Time::frameCount()); };
  }
};

TEST_F(ChronosTest, FirstCallLogsAndMakesOneUtilityObject) {
  Chronos::WaitOnSecond(Record(), 1.0f);
  EXPECT_EQ(CountLogs("Chronos usage detected!!"), 1);
  EXPECT_EQ(CountLogs("Chronos Init..."), 1);
  // Stops the test before the indexing below if a line is missing.
  ASSERT_GE(logs.size(), 2u);
  EXPECT_EQ(logs[0].text, "Chronos usage detected!!");
  EXPECT_EQ(logs[0].level, LogLevel::Info);
  EXPECT_EQ(logs[1].text, "Chronos Init...");
  EXPECT_EQ(CountChronosObjects(), 1);

  // Later calls, on either clock, must reuse the object and log nothing more.
  const size_t before = logs.size();
  Chronos::WaitOnRealtimeSecond(Record(), 1.0f);
  Chronos::WaitOnSecond(Record(), 2.0f);
  EXPECT_EQ(logs.size(), before);
  EXPECT_EQ(CountChronosObjects(), 1);
}

TEST_F(ChronosTest, TheFirstCompletionLogsInitDoneJustBeforeItsCallback) {
  std::vector<std::string> order;
  // Log lines and callbacks go into one vector, which is what makes their relative order visible.
  // The listener refers to this local vector, so it is removed before the test ends.
  const int listener =
      engine::Log::AddListener([&](LogLevel, const std::string& text) { order.push_back(text); });
  Chronos::WaitOnSecond([&] { order.push_back("first"); }, 0.1f);
  Chronos::WaitOnSecond([&] { order.push_back("second"); }, 0.2f);
  Seconds(0.5f);
  // Scheduled after the first completion, to show that the init line is not logged a second time.
  Chronos::WaitOnSecond([&] { order.push_back("third"); }, 0.0f);
  Frames(2);
  engine::Log::RemoveListener(listener);
  EXPECT_EQ(order, (std::vector<std::string>{"Chronos usage detected!!", "Chronos Init...",
                                             "Chronos Init Done!", "first", "second", "third"}));
}

// Schedules its calls from inside a frame, as game code does.
class Scheduler : public engine::Component {
 public:
  std::function<void()> act;
  // The calls are made in this one frame only, so the expected frame of the callbacks is atFrame +
  // 1.
  uint64_t atFrame = 1;
  bool fromRoutine = false;
  void OnFrame() override {
    if (Time::frameCount() != atFrame) return;
    if (fromRoutine) {
      StartRoutine(ScheduleInRoutine());
    } else {
      Schedule();
    }
  }
  void Schedule() {
    Chronos::WaitOnSecond(act, 0.0f);
    Chronos::WaitOnRealtimeSecond(act, 0.0f);
    // Read straight after both calls: an entry already there means a callback ran before the
    // scheduling call returned.
    ranInsideTheCall = !ran->empty();
  }
  // Never suspends; it exists so that the same calls are also made from within a coroutine.
  engine::Routine ScheduleInRoutine() {
    Schedule();
    co_return;
  }
  // Must be set before atFrame is reached, as Schedule reads through it without a check.
  const std::vector<uint64_t>* ran = nullptr;
  bool ranInsideTheCall = false;
};

TEST_F(ChronosTest, ADelayOfZeroRunsOnTheNextFrameNeverInsideTheCall) {
  for (bool fromRoutine : {false, true}) {
    ran.clear();
    auto* scheduler = scene().CreateObject("s")->AddComponent<Scheduler>();
    scheduler->act = Record();
    // The coming frame, so the first Frames(1) below schedules the calls and the second runs them.
    scheduler->atFrame = Time::frameCount() + 1;
    scheduler->fromRoutine = fromRoutine;
    scheduler->ran = &ran;
    Frames(1);
    EXPECT_FALSE(scheduler->ranInsideTheCall);
    EXPECT_TRUE(ran.empty()) << "from a routine: " << fromRoutine;
    Frames(1);
    // Two equal entries, one from each clock, both in the frame after the calls.
    EXPECT_EQ(ran, (std::vector<uint64_t>(2, scheduler->atFrame + 1)))
        << "from a routine: " << fromRoutine;
    engine::Destroy(&scheduler->object());
  }
}

// The two frame counts bracket the due frame with one frame to spare on each side, which absorbs
// rounding in the summed frame times. At scale 2 a delay of 1 s takes 60 / 2 = 30 frames, hence 29
// and 31; at scale 0.5 it takes 120, hence 119 and 121.
struct TimingCase {
  const char* label;
  bool realtime;
  float timeScale;
  float delay;
  int framesBefore;  // frames (1/60 s) after which it has not run yet
  int framesAfter;   // frames after which it has run
};

class ChronosTiming : public ChronosTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(ChronosTiming, RunsOnceWhenItsClockHasPassedTheDelay) {
  const TimingCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  if (c.realtime) {
    Chronos::WaitOnRealtimeSecond(Record(), c.delay);
  } else {
    Chronos::WaitOnSecond(Record(), c.delay);
  }
  Frames(c.framesBefore);
  EXPECT_TRUE(ran.empty());
  Frames(c.framesAfter - c.framesBefore);
  EXPECT_EQ(ran.size(), 1u);
  // At least one more full delay in every case, so a callback that repeated would be counted
  // twice.
  Frames(120);
  EXPECT_EQ(ran.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, ChronosTiming,
    testing::Values(TimingCase{"ScaledOneSecond", false, 1.0f, 1.0f, 59, 61},
                    TimingCase{"ScaledAtDoubleSpeed", false, 2.0f, 1.0f, 29, 31},
                    TimingCase{"ScaledAtHalfSpeed", false, 0.5f, 1.0f, 119, 121},
                    TimingCase{"RealtimeOneSecond", true, 1.0f, 1.0f, 59, 61},
                    TimingCase{"RealtimeIgnoresScaleZero", true, 0.0f, 1.0f, 59, 61},
                    TimingCase{"RealtimeIgnoresDoubleSpeed", true, 2.0f, 1.0f, 59, 61}),
    [](const testing::TestParamInfo<TimingCase>& info) { return info.param.label; });

TEST_F(ChronosTest, AScaledWaitStandsStillWhileTheTimeScaleIsZero) {
  Time::SetTimeScale(0.0f);
  Chronos::WaitOnSecond(Record(), 1.0f);
  Seconds(10.0f);
  EXPECT_TRUE(ran.empty());
  // The stopped time must not count towards the wait: a full second, 60 frames, is still to go, so
  // 59 frames are too few and 61 enough.
  Time::SetTimeScale(1.0f);
  Frames(59);
  EXPECT_TRUE(ran.empty());
  Frames(2);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(ChronosTest, DestroyingTheUtilityObjectDropsPendingCallsAndTheNextCallStartsAgain) {
  Chronos::WaitOnSecond(Record(), 0.5f);
  engine::Destroy(&Chronos::instance()->object());
  Frames(1);
  EXPECT_EQ(Chronos::instance(), nullptr);

  // Drops the first start's lines, so the count below sees only the restart.
  logs.clear();
  Chronos::WaitOnSecond(Record(), 0.1f);
  EXPECT_EQ(CountLogs("Chronos usage detected!!"), 1);
  EXPECT_EQ(CountChronosObjects(), 1);
  Seconds(1.0f);
  EXPECT_EQ(ran.size(), 1u);  // only the second call
}

// No frame passes between the destruction and the second call, so the new wait must not join the
// object that is going away. One recorded run means the 0.5 s wait was dropped and the 0.1 s wait
// survived.
TEST_F(ChronosTest, CallsScheduledWhileTheUtilityIsBeingDestroyedGoToANewOne) {
  Chronos::WaitOnSecond(Record(), 0.5f);
  engine::Destroy(&Chronos::instance()->object());
  Chronos::WaitOnSecond(Record(), 0.1f);  // same frame: the old one is on its way out
  Seconds(1.0f);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(CountChronosObjects(), 1);
}

TEST_F(ChronosTest, ASecondChronosDestroysItsOwnObjectAtCreation) {
  Chronos::WaitOnSecond(Record(), 0.2f);
  Chronos* registered = Chronos::instance();
  engine::SceneObject* intruder = scene().CreateObject("intruder");
  // The returned pointer is not kept, because the component destroys its own object while being
  // added. The registered instance and its pending wait must stay untouched.
  intruder->AddComponent<Chronos>();
  EXPECT_TRUE(intruder->IsDestroyed());
  EXPECT_EQ(Chronos::instance(), registered);
  Seconds(0.5f);
  EXPECT_EQ(ran.size(), 1u);
}

// Both waits have the same delay and the throwing one is scheduled first, so its exception must be
// caught and logged without costing the second its turn.
TEST_F(ChronosTest, AFailingCallbackLeavesTheOthersRunning) {
  Chronos::WaitOnSecond([] { throw std::runtime_error("boom"); }, 0.1f);
  Chronos::WaitOnSecond(Record(), 0.1f);
  Seconds(0.5f);
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_TRUE(LoggedContaining(LogLevel::Error, "boom"));
}

}  // namespace
