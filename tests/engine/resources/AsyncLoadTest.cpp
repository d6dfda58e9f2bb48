// Asynchronous loads finish on a fixed step, never inside the call that starts them.
#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "engine/time/Time.h"

namespace resources_test {
namespace {

class AsyncLoadTest : public ResourceFixture {};

// A 1/60 s frame is shorter than a fixed step (0.02 s): the first frame runs none, the second
// runs one.
TEST_F(AsyncLoadTest, ATemplateLoadCompletesOnTheNextFixedStep) {
  // The call only starts the load: even a template that is ready to read reports not done until a
  // fixed step has run.
  auto load = store().LoadTemplateAsync("Prefabs/Unit");
  EXPECT_FALSE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 0.0f);
  Frames(1);
  EXPECT_FALSE(load->isDone);
  Frames(1);
  ASSERT_TRUE(load->isDone);
  EXPECT_FLOAT_EQ(load->progress, 1.0f);
  EXPECT_TRUE(load->prefab.IsValid());
  EXPECT_EQ(load->prefab.path, "Prefabs/Unit");
  EXPECT_EQ(scene().LiveObjectCount(), 0);  // loading instantiates nothing
}

// Being done means that the load has ended, not that it succeeded, so callers must check the
// prefab or the asset as well.
TEST_F(AsyncLoadTest, AMissingTemplateCompletesWithNothing) {
  auto load = store().LoadTemplateAsync("Prefabs/Nope");
  Frames(2);
  ASSERT_TRUE(load->isDone);
  EXPECT_FALSE(load->prefab.IsValid());
  EXPECT_EQ(load->asset, nullptr);
}

TEST_F(AsyncLoadTest, AResourceLoadGoesThroughItsLoader) {
  auto found = store().LoadAsync<TestClip>("Clips/Hit");
  auto missing = store().LoadAsync<TestClip>("Clips/Nope");
  Frames(2);
  ASSERT_TRUE(found->isDone);
  ASSERT_TRUE(missing->isDone);
  ASSERT_NE(found->asset, nullptr);
  // The cast is unchecked, so it must name the type that was asked for in LoadAsync.
  EXPECT_EQ(std::static_pointer_cast<TestClip>(found->asset)->path, "Clips/Hit");
  EXPECT_EQ(missing->asset, nullptr);
}

TEST_F(AsyncLoadTest, ASlowLoadReportsProgressStepByStep) {
  auto load = store().LoadTemplateAsync("Prefabs/Unit");
  load->stepsLeft = 4;
  std::vector<float> progress;
  // Four steps of 0.02 s need five frames of 1/60 s, so 20 frames are ample and only stop a load
  // that never ends.
  for (int frame = 0; frame < 20 && !load->isDone; ++frame) {
    Frames(1);
    // Some frames run no fixed step and leave the progress as it was, so only changes are
    // recorded.
    if (progress.empty() || progress.back() != load->progress) progress.push_back(load->progress);
  }
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(AsyncLoadTest, NothingCompletesWhileTheGameIsStopped) {
  auto load = store().LoadTemplateAsync("Prefabs/Unit");
  engine::Time::SetTimeScale(0.0f);
  // With a time scale of zero no fixed step runs, however many frames pass, so the load waits.
  Frames(10);
  EXPECT_FALSE(load->isDone);
  engine::Time::SetTimeScale(1.0f);
  Frames(2);
  EXPECT_TRUE(load->isDone);
}

}  // namespace
}  // namespace resources_test
