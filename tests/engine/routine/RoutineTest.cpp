/*
 * Checks on which frame routines start, resume and stop. The coroutines of Runner append to one
 * shared list of steps, and each test advances the engine by whole frames and compares that list
 * or asks the scheduler what still runs. SetUp empties the list and makes a new Runner, so frame
 * numbers and entries can be compared exactly.
 */
#include <string>
#include <vector>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> steps;

class Runner : public Component {
 public:
  Routine Seconds(float s) {
    steps.push_back("start");
    co_await Wait::Seconds(s);
    steps.push_back("after:" + std::to_string(Time::frameCount()));
  }
  Routine Realtime(float s) {
    co_await Wait::RealtimeSeconds(s);
    steps.push_back("real:" + std::to_string(Time::frameCount()));
  }
  Routine Child() {
    co_await Wait::NextFrame();
    steps.push_back("child");
  }
  Routine Parent() {
    co_await Child();
    steps.push_back("parent");
  }
  // Records its end (run to the end or stopped) when its frame goes.
  struct EndMark {
    int tag;
    ~EndMark() { steps.push_back("end:" + std::to_string(tag)); }
  };
  // Waits the given number of times, so with frames = 2 it starts on frame 1 and ends on frame 3.
  // The mark lives in the coroutine's frame, so it also records a routine that is stopped while it
  // waits.
  Routine Tagged(int tag, int frames) {
    const EndMark mark{tag};
    for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
  }
  Routine StopsItself() {
    co_await Wait::NextFrame();
    // Stopping the running routine does not cut it off here: it runs on to the next wait and ends
    // there, so the last push is not reached.
    RoutineScheduler::Get().Stop(RoutineScheduler::Get().Current());
    co_await Wait::NextFrame();
    steps.push_back("after stop");
  }
  Routine Fixed() {
    // Has no end of its own, so only a stop finishes it.
    for (;;) {
      co_await Wait::NextFixedStep();
      steps.push_back("fixed");
    }
  }
};

class RoutineTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    steps.clear();
    runner = CreateObject("r")->AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, StartNeverRunsInsideTheCall) {
  runner->StartRoutine(runner->Seconds(0));
  EXPECT_TRUE(steps.empty());
  Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"start"}));
  Frames(1);  // a wait of 0 resumes on a later frame
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "after:2"}));
}

TEST_F(RoutineTest, ScaledWaitFollowsTimeScaleAndRealtimeDoesNot) {
  Time::SetTimeScale(0.0f);
  runner->StartRoutine(runner->Seconds(0.5f));
  runner->StartRoutine(runner->Realtime(0.5f));
  Frames(60);
  // At scale 0 the scaled wait makes no progress. The realtime one starts on frame 1 and needs 0.5
  // s, which is 30 frames at 60 a second, so it resumes on frame 31.
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "real:31"}));
  Time::SetTimeScale(2.0f);
  Frames(16);  // 0.5 s of scaled time takes 15 frames at double speed
  // 60 frames have passed and 15 more are needed, hence 75. The sixteenth frame is a spare.
  EXPECT_EQ(steps.back(), "after:75");
}

TEST_F(RoutineTest, AwaitingAChildRoutine) {
  runner->StartRoutine(runner->Parent());
  Frames(3);  // the child starts on frame 2 and ends on frame 3
  EXPECT_EQ(steps, (std::vector<std::string>{"child"}));
  // The parent resumes one frame after its child has ended, here on frame 4.
  Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(RoutineTest, FixedStepWaitsRunPerStepAndNeverAtScaleZero) {
  runner->StartRoutine(runner->Fixed());
  Frames(1, 0.02f);  // starts
  Frames(1, 0.06f);  // three steps
  // The first frame only brings the routine to its first wait. The second holds 0.06 / 0.02 = 3
  // steps, and the loop waits again after each, so it records all three.
  EXPECT_EQ(steps.size(), 3u);
  Time::SetTimeScale(0.0f);
  Frames(10, 0.06f);
  EXPECT_EQ(steps.size(), 3u);
}

TEST_F(RoutineTest, StopsWithOwnerDeactivationAndDestruction) {
  RoutineHandle h = runner->StartRoutine(runner->Fixed());
  EXPECT_TRUE(RoutineScheduler::Get().IsRunning(h));
  runner->object().SetActive(false);
  // Deactivation stops the routine within the call, even though it has not run a frame yet. The
  // destruction below is checked after a frame instead.
  EXPECT_FALSE(RoutineScheduler::Get().IsRunning(h));
  runner->object().SetActive(true);
  h = runner->StartRoutine(runner->Fixed());
  Destroy(&runner->object());
  Frames(1);
  EXPECT_FALSE(RoutineScheduler::Get().IsRunning(h));
  EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 0u);
}

TEST_F(RoutineTest, ManyRoutinesEndingKeepTheirOwnersStopInStartOrder) {
  Runner* other = CreateObject("other")->AddComponent<Runner>();
  // Belongs to another owner, so it must outlive the stop of everything that runner started.
  const RoutineHandle kept = other->StartRoutine(other->Tagged(-1, 100000));
  // Many short routines between long ones: the ended ones leave the lists while the long ones
  // stay, and a stop of the owner still ends the rest in the order they started.
  std::vector<RoutineHandle> longOnes;
  for (int tag = 0; tag < 400; ++tag) {
    // Tags 0, 4, ... 396 are the 100 long routines. The other 300 end on frame 3, from tag 1 to
    // tag 399, which leaves 100 + 1 running.
    const RoutineHandle h = runner->StartRoutine(runner->Tagged(tag, tag % 4 == 0 ? 100000 : 2));
    if (tag % 4 == 0) longOnes.push_back(h);
  }
  Frames(4);
  ASSERT_EQ(steps.size(), 300u);
  EXPECT_EQ(steps.front(), "end:1");
  EXPECT_EQ(steps.back(), "end:399");
  EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 101u);
  for (RoutineHandle h : longOnes) EXPECT_TRUE(RoutineScheduler::Get().IsRunning(h));

  steps.clear();
  Destroy(&runner->object());
  Frames(1);
  ASSERT_EQ(steps.size(), 100u);
  // Entry i must be tag 4 * i, so the last one, i = 99, is tag 396.
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], "end:" + std::to_string(4 * i));
  EXPECT_TRUE(RoutineScheduler::Get().IsRunning(kept));
  EXPECT_EQ(RoutineScheduler::Get().OwnerOf(kept), other->handle());
  EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 1u);
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsWait) {
  const RoutineHandle h = runner->StartRoutine(runner->StopsItself());
  // Starts on frame 1 and stops itself on frame 2. Frame 3 would resume it if it were still
  // scheduled.
  Frames(3);
  EXPECT_FALSE(RoutineScheduler::Get().IsRunning(h));
  EXPECT_EQ(RoutineScheduler::Get().OwnerOf(h), Handle{});
  EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 0u);
  EXPECT_TRUE(steps.empty());
}

}  // namespace
