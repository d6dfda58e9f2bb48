/*
 * Drives the ads manager against the engine's local ad, social and analytics services, stepping
 * frames by hand instead of waiting on a real clock. Most tests get a manager from StartManager or
 * StartWithVideo, arm it with callbacks made by Note, and then either let the ad service play a
 * video or call the manager's event handlers directly; the names gathered in `ran` show which
 * callbacks fired and in what order. The remaining tests cover start-up, the time scale across
 * hiding and showing, and analytics. The services are singletons, so tests that loop over cases
 * reset the engine after each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/SocialLayer.h"
#include "engine/time/Time.h"
#include "game/services/AdsManager.h"
#include "support/EngineFixture.h"

using namespace engine;
using game::AdsManager;

namespace {

class AdsManagerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The listener captures `this`, so it has to be removed before the fixture goes away; TearDown
    // does that first.
    listener_ = Log::AddListener([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Info) infoLines.push_back(text);
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener_);
    EngineFixture::TearDown();
  }

  // The service as the main scene holds it, after its first frame.
  AdsManager* StartManager() {
    // The key must be set between AddComponent and the first frame: the mediation is up after that
    // frame, and a manager without a key never starts it.
    auto* ads = scene().CreateObject("AdsManager")->AddComponent<AdsManager>();
    ads->androidKey = "test-android-key";
    Frames(1);
    return ads;
  }
  // A manager whose video has loaded.
  AdsManager* StartWithVideo() {
    AdsManager* ads = StartManager();
    // The wait counts from the manager's first frame, which is when the mediation began loading.
    Seconds(AdMediation::kLoadSeconds);
    return ads;
  }
  // Rounds up to whole frames at 60 a second and adds one, so a wait never ends short of the delay
  // under test. For example, 0.5 s gives 30 + 1 = 31 frames.
  void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }

  // Callbacks that write what ran.
  std::function<void()> Note(std::string what) {
    // The text is copied into the callback, but `this` is only a pointer, so a callback may run
    // only while the fixture lives.
    return [this, what] { ran.push_back(what); };
  }

  std::vector<std::string> ran;
  // Holds lines of level Info only; other levels are dropped by the listener.
  std::vector<std::string> infoLines;

 private:
  int listener_ = 0;
};

using Ran = std::vector<std::string>;

// --- Start-up

TEST_F(AdsManagerTest, StartsTheSocialLayerOnCreationAndReportsOneActivation) {
  scene().CreateObject("AdsManager")->AddComponent<AdsManager>();
  // Creating the manager only asks for the layer; it comes up during the following frames, and the
  // activation is reported then.
  EXPECT_FALSE(SocialLayer::Get().IsInitialized());
  Frames(2);
  EXPECT_TRUE(SocialLayer::Get().IsInitialized());
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 1);
}

TEST_F(AdsManagerTest, ReportsTheActivationAtOnceWhenTheSocialLayerIsUp) {
  // Brings the layer up without a manager. The null callbacks leave the activation count to the
  // manager alone.
  SocialLayer::Get().Init(nullptr, nullptr);
  Frames(1);
  scene().CreateObject("AdsManager")->AddComponent<AdsManager>();
  // No frame runs between AddComponent and this check, so the report has to come from creation
  // itself. The same check two frames later catches a second report.
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 1);
  Frames(2);
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 1);
}

TEST_F(AdsManagerTest, ASocialLayerThatIsNotUpIsOnlyLogged) {
  auto* ads = scene().CreateObject("AdsManager")->AddComponent<AdsManager>();
  ads->InitCallback();  // as if the layer had answered without being up
  EXPECT_EQ(infoLines.back(), "Failed to Initialize the Social SDK");
  EXPECT_EQ(SocialLayer::Get().ActivationCount(), 0);
}

TEST_F(AdsManagerTest, StartsTheAdMediationWithTheSceneKeyBeforeItsFirstFrame) {
  AdsManager* ads = StartManager();
  EXPECT_TRUE(AdMediation::Get().IsInitialized());
  // Initialised does not mean ready: the first video still needs its load time.
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  Seconds(AdMediation::kLoadSeconds);
  EXPECT_TRUE(ads->IsRewardedVideoReady());
}

TEST_F(AdsManagerTest, WithoutAKeyInTheSceneNoVideoIsEverReady) {
  scene().CreateObject("AdsManager")->AddComponent<AdsManager>();
  // Twice the load time rules out a video that is merely late.
  Seconds(AdMediation::kLoadSeconds * 2);
  EXPECT_FALSE(AdMediation::Get().IsInitialized());
  EXPECT_FALSE(AdsManager::Instance()->IsRewardedVideoReady());
}

// --- The callback pair, through the local ad service

TEST_F(AdsManagerTest, AWatchedVideoRunsTheSuccessCallbackOnceAndEmptiesThePair) {
  AdsManager* ads = StartWithVideo();
  ads->ShowRewardedVideo(Note("success"), Note("failed"));
  EXPECT_TRUE(AdMediation::Get().IsShowing());
  // The whole video has played but is still open, so neither callback may have run yet.
  Seconds(AdMediation::kVideoSeconds);
  EXPECT_TRUE(ran.empty()) << "the reward comes when the player closes the video";
  AdMediation::Get().CloseVideo();
  Frames(3);
  EXPECT_EQ(ran, Ran{"success"});
  // Both slots are emptied, not just the one that ran, so a later failure event cannot fire for a
  // video already paid.
  EXPECT_FALSE(ads->onSuccessRewarded);
  EXPECT_FALSE(ads->onFailedRewarded);
}

TEST_F(AdsManagerTest, AVideoThatFailsToShowRunsTheFailureCallbackOnce) {
  AdsManager* ads = StartWithVideo();
  AdMediation::Get().SetNextAnswer(AdAnswer::Fail);
  ads->ShowRewardedVideo(Note("success"), Note("failed"));
  Frames(3);
  EXPECT_EQ(ran, Ran{"failed"});
  EXPECT_FALSE(ads->onSuccessRewarded);
  EXPECT_FALSE(ads->onFailedRewarded);
}

TEST_F(AdsManagerTest, NoVideoReadyShowsNothingAndKeepsThePairArmed) {
  AdsManager* ads = StartWithVideo();
  // The answer None makes even a loaded video count as not ready, so the show below has nothing to
  // play.
  AdMediation::Get().SetNextAnswer(AdAnswer::None);
  ASSERT_FALSE(ads->IsRewardedVideoReady());
  ads->ShowRewardedVideo(Note("success"), Note("failed"));
  Frames(3);
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(AdMediation::Get().IsShowing());
  EXPECT_TRUE(ads->onSuccessRewarded);
  EXPECT_TRUE(ads->onFailedRewarded);
  // A late reward from the service still runs what is stored.
  ads->RewardedVideoAdRewardedEvent({});
  EXPECT_EQ(ran, Ran{"success"});
}

TEST_F(AdsManagerTest, IsRewardedVideoReadyHasNoSideEffects) {
  AdsManager* ads = StartWithVideo();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ads->IsRewardedVideoReady());
  Frames(2);
  EXPECT_FALSE(AdMediation::Get().IsShowing());
}

// --- The callback pair, event by event

TEST_F(AdsManagerTest, EventsThatAreNotRewardOrFailureLeaveThePairAsItWas) {
  AdsManager* ads = StartManager();
  // No video has loaded yet, so this show only stores the pair, and the handlers called below are
  // the only events the manager hears.
  ads->ShowRewardedVideo(Note("success"), Note("failed"));
  ads->RewardedVideoAdOpenedEvent();
  ads->RewardedVideoAdClickedEvent({});
  ads->RewardedVideoAdStartedEvent();
  ads->RewardedVideoAdEndedEvent();
  ads->RewardedVideoAvailabilityChangedEvent(true);
  // Closing alone is neither reward nor failure, so it must not settle the pair.
  ads->RewardedVideoAdClosedEvent();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(ads->onSuccessRewarded);
  EXPECT_TRUE(ads->onFailedRewarded);
}

// Whichever event comes first empties both slots, and the second finds nothing to run. With the
// reward first, `ran` is {"success"} and the failure that follows adds nothing.
TEST_F(AdsManagerTest, OneShowLeadsToAtMostOneCallback) {
  struct Case {
    const char* what;
    bool rewardFirst;
    Ran expected;
  };
  for (const Case& c : {Case{"reward, then failure", true, {"success"}},
                        Case{"failure, then reward", false, {"failed"}}}) {
    SCOPED_TRACE(c.what);
    ran.clear();
    AdsManager* ads = StartManager();
    ads->ShowRewardedVideo(Note("success"), Note("failed"));
    if (c.rewardFirst) {
      ads->RewardedVideoAdRewardedEvent({});
      ads->RewardedVideoAdShowFailedEvent({});
    } else {
      ads->RewardedVideoAdShowFailedEvent({});
      ads->RewardedVideoAdRewardedEvent({});
    }
    EXPECT_EQ(ran, c.expected);
    // Starts the next case from a reset engine, so its manager does not meet the one from this
    // case.
    Engine::Get().ResetForTests();
  }
}

TEST_F(AdsManagerTest, AnEventWithoutItsCallbackLeavesTheOtherStored) {
  AdsManager* ads = StartManager();
  ads->ShowRewardedVideo(nullptr, Note("failed"));
  // The reward finds an empty success slot. Nothing runs, and the failure callback must survive,
  // because the pair is emptied only when a callback really runs.
  ads->RewardedVideoAdRewardedEvent({});
  EXPECT_TRUE(ads->onFailedRewarded);
  // Passing null overwrites the failure callback still stored from the first show, so the next
  // failure event finds its slot empty.
  ads->ShowRewardedVideo(Note("success"), nullptr);
  ads->RewardedVideoAdShowFailedEvent({});
  EXPECT_TRUE(ads->onSuccessRewarded);
  EXPECT_TRUE(ran.empty());
}

TEST_F(AdsManagerTest, ANewShowReplacesAnArmedPair) {
  AdsManager* ads = StartManager();
  ads->ShowRewardedVideo(Note("first success"), Note("first failed"));
  // Overwrites both slots without running the first pair; a replaced show gets no answer at all.
  ads->ShowRewardedVideo(Note("second success"), Note("second failed"));
  ads->RewardedVideoAdRewardedEvent({});
  EXPECT_EQ(ran, Ran{"second success"});
}

// Fixes the order in which the slots are emptied around a callback that shows again. The other
// slot is cleared before the callback, so the inner show can refill it; the callback's own slot is
// cleared after it, which wipes what the inner show put there. After a reward, "inner success" is
// lost and "inner failed" stays.
TEST_F(AdsManagerTest, ACallbackThatShowsAgainLosesItsOwnKindAndKeepsTheOther) {
  struct Case {
    const char* what;
    bool reward;  // the event that runs the first pair
    bool successKept;
    bool failedKept;
  };
  for (const Case& c : {Case{"from the success callback", true, false, true},
                        Case{"from the failure callback", false, true, false}}) {
    SCOPED_TRACE(c.what);
    ran.clear();
    AdsManager* ads = StartManager();
    AdMediation::Get().SetNextAnswer(AdAnswer::None);  // the inner show finds no video
    auto showAgain = [this, ads] {
      ran.push_back("first");
      ads->ShowRewardedVideo(Note("inner success"), Note("inner failed"));
    };
    // Both slots get the same callback, so either event leads to the inner show.
    ads->ShowRewardedVideo(showAgain, showAgain);
    c.reward ? ads->RewardedVideoAdRewardedEvent({}) : ads->RewardedVideoAdShowFailedEvent({});
    // The inner callbacks are only stored, so nothing but the outer one has run.
    EXPECT_EQ(ran, Ran{"first"});
    EXPECT_EQ(static_cast<bool>(ads->onSuccessRewarded), c.successKept);
    EXPECT_EQ(static_cast<bool>(ads->onFailedRewarded), c.failedKept);
    Engine::Get().ResetForTests();
  }
}

TEST_F(AdsManagerTest, AManagerThatIsGoneHearsNoMoreEvents) {
  AdsManager* ads = StartWithVideo();
  ads->ShowRewardedVideo(Note("success"), Note("failed"));
  Destroy(&ads->object());
  // Gives the destruction a frame to take effect before the service goes on with the video.
  Frames(1);
  Seconds(AdMediation::kVideoSeconds);
  AdMediation::Get().CloseVideo();
  Frames(3);
  EXPECT_TRUE(ran.empty());
  for (auto* event :
       {&AdMediation::Get().rewardedVideoClosed, &AdMediation::Get().rewardedVideoOpened}) {
    // A handler left in one of these events would call into a destroyed component at the next
    // video.
    EXPECT_EQ(event->size(), 0u);
  }
}

// --- Hiding and showing the game

TEST_F(AdsManagerTest, ShowingTheGameAgainRestoresTheTimeScaleOfTheHide) {
  struct Case {
    const char* what;
    float before;
  };
  // The scale is stored and put back without arithmetic, so exact comparison holds. The 0.0 case
  // matters most: a show that simply set 1 would start a game that was frozen before the hide.
  for (const Case& c :
       {Case{"playing", 1.0f}, Case{"frozen tutorial hint or pause", 0.0f}, Case{"slowed", 0.5f}}) {
    SCOPED_TRACE(c.what);
    AdsManager* ads = StartManager();
    Time::SetTimeScale(c.before);
    ads->OnVisibilityChanged(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ads->OnVisibilityChanged(true);
    EXPECT_EQ(Time::timeScale(), c.before);
    Engine::Get().ResetForTests();
  }
}

TEST_F(AdsManagerTest, ASecondHideKeepsTheScaleOfTheFirstAndAShowWithoutHideChangesNothing) {
  AdsManager* ads = StartManager();
  Time::SetTimeScale(0.5f);
  // A show with no hide before it has no stored scale to restore, so 0.5 must stay.
  ads->OnVisibilityChanged(true);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  ads->OnVisibilityChanged(false);
  // By now the scale is already 0. Storing it again would lose the 0.5 of the first hide and leave
  // the game frozen after the show.
  ads->OnVisibilityChanged(false);
  ads->OnVisibilityChanged(true);
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(AdsManagerTest, ThePlatformsHideAndShowReachTheManagerThroughTheSocialLayer) {
  StartManager();
  Time::SetTimeScale(0.0f);  // the tutorial waits for the player
  SocialLayer::Get().NotifyVisibility(false);
  SocialLayer::Get().NotifyVisibility(true);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The round above would pass even if no notification arrived, since the scale starts and ends at
  // 0. Starting from 1 proves that both the hide and the show get through.
  Time::SetTimeScale(1.0f);
  SocialLayer::Get().NotifyVisibility(false);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  SocialLayer::Get().NotifyVisibility(true);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, AScreenThatStopsTheGameOnHideFindsItStoppedWhenShownAgain) {
  StartManager();
  // A pause screen that opens when the app is hidden, heard by the platform after the manager.
  Platform::OnVisibilityChanged([](bool visible) {
    if (!visible) Time::SetTimeScale(0.0f);
  });
  Time::SetTimeScale(1.0f);
  Platform::SetVisibleForTests(false);
  Frames(3);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Platform::SetVisibleForTests(true);
  Frames(3);
  // Unlike the next test, something else also stopped the game during the hide, so the show must
  // not bring back the 1 from before it.
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the battle stays stopped behind the pause screen";
}

TEST_F(AdsManagerTest, HidingAndShowingThroughThePlatformResumesAGameThatWasRunning) {
  StartManager();
  Platform::SetVisibleForTests(false);
  // One frame lets the hide take effect before the clock is read; the 30 frames after it must then
  // add nothing.
  Frames(1);
  const double hiddenAt = Time::time();
  Frames(30);
  EXPECT_EQ(Time::time(), hiddenAt) << "no game time passes while hidden";
  Platform::SetVisibleForTests(true);
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// --- Analytics

TEST_F(AdsManagerTest, SendAnalyticsPassesEachOverloadOnUnchanged) {
  AdsManager* ads = StartManager();
  // Drops what start-up may have recorded, so the indexes below count only the three calls.
  Analytics::Get().TakeRecorded();  // the test reads from here on
  ads->SendAnalytics("session");
  ads->SendAnalytics("level_start", "level", "12");
  ads->SendAnalytics("custom", AnalyticsParameters{{"b", "2"}, {"a", "1"}});
  const std::vector<AnalyticsEvent> events = Analytics::Get().TakeRecorded();
  // Stops the test here on a wrong count, because the lines below index up to events[2].
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "session");
  EXPECT_TRUE(events[0].params.empty());
  EXPECT_EQ(events[1].params, (AnalyticsParameters{{"level", "12"}}));
  EXPECT_EQ(events[2].params, (AnalyticsParameters{{"b", "2"}, {"a", "1"}}));
}

}  // namespace
