/*
 * Tests the social layer's start, its visibility callback and its count of app activations.
 * Initialisation is asked for at once but completes in a later frame, so these tests advance
 * frames between asking and checking. The activation tests use a save database in a directory of
 * their own, and restart the engine to tell a stored count from one held in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/SocialLayer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SocialLayerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::path(testing::TempDir()) /
          ("social_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    Prefs::Get().Close();
    std::filesystem::remove_all(dir);
    EngineFixture::TearDown();
  }
  void Restart() {
    // The directory is kept while the engine is reset, so a count read afterwards has come from
    // the database.
    Prefs::Get().Close();
    Engine::Get().ResetForTests();
    ASSERT_TRUE(Prefs::Get().Open(dir));
  }

  std::filesystem::path dir;
};

TEST_F(SocialLayerTest, InitialisationCompletesOnALaterFrame) {
  SocialLayer& social = SocialLayer::Get();
  int completions = 0;
  social.Init([&] { ++completions; }, nullptr);
  EXPECT_FALSE(social.IsInitialized());
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_TRUE(social.IsInitialized());
  // Further frames must not report the completion again.
  Frames(3);
  EXPECT_EQ(completions, 1);
}

TEST_F(SocialLayerTest, ALaterInitReplacesTheCallbacksOfAnEarlierOne) {
  std::vector<int> completed;
  SocialLayer::Get().Init([&] { completed.push_back(1); }, nullptr);
  // The second call comes before any frame has run, so the first one is still pending. Its
  // callback is dropped, not queued: the result is {2}, not {1, 2}.
  SocialLayer::Get().Init([&] { completed.push_back(2); }, nullptr);
  Frames(2);
  EXPECT_EQ(completed, std::vector<int>{2});
}

TEST_F(SocialLayerTest, TheGameHearsHidingAndShowingOnlyOnceItHasInitialised) {
  std::vector<bool> heard;
  // Nobody listens yet and the notice is not kept for later, or the list would begin with two
  // false entries. After Init the callback hears notices directly, without waiting for a frame.
  SocialLayer::Get().NotifyVisibility(false);
  SocialLayer::Get().Init(nullptr, [&](bool shown) { heard.push_back(shown); });
  SocialLayer::Get().NotifyVisibility(false);
  SocialLayer::Get().NotifyVisibility(true);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(SocialLayerTest, ThePlatformsVisibilityEventsReachTheGame) {
  std::vector<bool> heard;
  SocialLayer::Get().Init(nullptr, [&](bool shown) { heard.push_back(shown); });
  // Both calls pass a callback that writes to the same list. If each Init subscribed to the
  // platform anew, the list would be {false, false, true, true}.
  SocialLayer::Get().Init(nullptr, [&](bool shown) { heard.push_back(shown); });
  Platform::SetVisibleForTests(false);
  EXPECT_TRUE(heard.empty()) << "heard after the platform's other listeners";
  Frames(1);
  Platform::SetVisibleForTests(true);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<bool>{false, true})) << "heard once, however often Init ran";
}

TEST_F(SocialLayerTest, ActivationsAreCountedInTheSaveDatabase) {
  ASSERT_TRUE(Prefs::Get().Open(dir));
  SocialLayer::Get().ActivateApp();
  SocialLayer::Get().ActivateApp();
  Restart();
  // The count is read before any new activation, so the 2 is the stored value; the next activation
  // builds on it.
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 2);
  SocialLayer::Get().ActivateApp();
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 3);
}

TEST_F(SocialLayerTest, ActivationsWithoutTheStoreWaitForIt) {
  SocialLayer::Get().ActivateApp();
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 1);
  ASSERT_TRUE(Prefs::Get().Open(dir));
  // This activation also stores the one that waited, 1 + 1 = 2. Were the waiting one lost, the
  // restart would show 1.
  SocialLayer::Get().ActivateApp();
  Restart();
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 2);
}

}  // namespace
