/*
 * Drives the rewarded video service through simulated time: init, load, show, countdown and close.
 * The calls change the service's state at once, while the events they cause reach handlers on a
 * later frame, so tests check state right after a call and events after running frames. The
 * fixture turns every event into a short string in one list, which lets a test compare order,
 * placement and error code together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/services/AdMediation.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class AdMediationTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Subscribe();
  }

  // Must be called again after Engine::ResetForTests, as the tests that reset do. The handlers
  // write to this fixture's list, and one subscription per reset keeps each event to a single
  // entry.
  void Subscribe() {
    AdMediation& ads = AdMediation::Get();
    ads.rewardedVideoAvailabilityChanged.Add(
        [this](bool available) { events.push_back(available ? "available" : "unavailable"); });
    ads.rewardedVideoOpened.Add([this] { events.push_back("opened"); });
    ads.rewardedVideoStarted.Add([this] { events.push_back("started"); });
    ads.rewardedVideoClicked.Add(
        [this](const AdPlacement& p) { events.push_back("clicked:" + p.placementName); });
    ads.rewardedVideoEnded.Add([this] { events.push_back("ended"); });
    ads.rewardedVideoRewarded.Add(
        [this](const AdPlacement& p) { events.push_back("rewarded:" + p.placementName); });
    ads.rewardedVideoClosed.Add([this] { events.push_back("closed"); });
    ads.rewardedVideoShowFailed.Add(
        [this](const AdError& e) { events.push_back("failed:" + std::to_string(e.code)); });
  }

  // Rounds up to whole frames at 60 a second and adds one, so that a timer of just that length has
  // run out: 0.5 s gives 30 + 1 = 31 frames.
  void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }

  // Initialised and past the first load, with the events so far forgotten.
  void InitLoaded() {
    AdMediation::Get().Init("local-key", {AdMediation::kRewardedVideoUnit});
    Seconds(AdMediation::kLoadSeconds);
    events.clear();
  }

  // Empties the list as it hands it over, so the next check sees only what was raised since.
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> taken;
    taken.swap(events);
    return taken;
  }

  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(AdMediationTest, AVideoBecomesAvailableAMomentAfterInit) {
  AdMediation& ads = AdMediation::Get();
  ads.Init("local-key", {AdMediation::kRewardedVideoUnit});
  EXPECT_TRUE(ads.IsInitialized());
  // Half the load time plus the spare frame must still fall short of the full load, so this relies
  // on kLoadSeconds being well above a few frames.
  Seconds(AdMediation::kLoadSeconds / 2);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  Seconds(AdMediation::kLoadSeconds / 2);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
  EXPECT_EQ(TakeEvents(), Events{"available"});
}

TEST_F(AdMediationTest, AWatchedVideoRaisesItsEventsInOrderAndTheNextOneLoads) {
  InitLoaded();
  AdMediation& ads = AdMediation::Get();
  ads.ShowRewardedVideo();
  EXPECT_TRUE(ads.IsShowing());
  // The video on show is used up at once, though the event that says so waits for the next frame.
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  EXPECT_TRUE(events.empty()) << "nothing is raised inside the call";
  Frames(1);
  EXPECT_EQ(TakeEvents(), (Events{"unavailable", "opened", "started"}));

  Seconds(AdMediation::kVideoSeconds / 2);
  // The frame run above and the spare one in Seconds can carry progress a little past half, hence
  // the tolerance. It would be too tight for a very short kVideoSeconds.
  EXPECT_NEAR(ads.Progress(), 0.5f, 0.02f);
  EXPECT_FALSE(ads.CloseVideo()) << "no close button during the countdown";
  Seconds(AdMediation::kVideoSeconds / 2);
  EXPECT_TRUE(ads.IsCloseShown());
  // The end of the countdown brings no reward yet; that is raised by the close, just before the
  // closed event.
  EXPECT_EQ(TakeEvents(), Events{"ended"});

  EXPECT_TRUE(ads.CloseVideo());
  EXPECT_FALSE(ads.IsShowing());
  Frames(1);
  EXPECT_EQ(TakeEvents(), (Events{"rewarded:DefaultRewardedVideo", "closed"}));
  // The next load follows the close without another Init.
  Seconds(AdMediation::kLoadSeconds);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
  EXPECT_EQ(TakeEvents(), Events{"available"});
}

TEST_F(AdMediationTest, TheCloseButtonWaitsForThePlayerAfterTheCountdown) {
  InitLoaded();
  AdMediation::Get().ShowRewardedVideo("Win");
  // Waits far beyond the countdown to show that the video neither closes nor rewards by itself.
  Seconds(AdMediation::kVideoSeconds * 4);
  EXPECT_TRUE(AdMediation::Get().IsShowing());
  EXPECT_EQ(TakeEvents(), (Events{"unavailable", "opened", "started", "ended"}));
}

TEST_F(AdMediationTest, AClickOnTheVideoNamesItsPlacement) {
  InitLoaded();
  AdMediation::Get().ShowRewardedVideo("Win");
  // The click comes before any frame has run, yet its event must still follow opened and started,
  // because events keep the order of their causes.
  AdMediation::Get().ClickVideo();
  Frames(1);
  EXPECT_EQ(TakeEvents(), (Events{"unavailable", "opened", "started", "clicked:Win"}));
}

TEST_F(AdMediationTest, NoneTakesTheVideoAwayAndReadyBringsItBack) {
  InitLoaded();
  AdMediation& ads = AdMediation::Get();
  // Takes effect inside the call, with a loaded video already waiting. Ready below restores it
  // just as directly, without a new load time.
  ads.SetNextAnswer(AdAnswer::None);
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  ads.ShowRewardedVideo();
  Frames(1);
  EXPECT_EQ(TakeEvents(), (Events{"unavailable", "failed:509"}));
  ads.SetNextAnswer(AdAnswer::Ready);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
  Frames(1);
  EXPECT_EQ(TakeEvents(), Events{"available"});
}

TEST_F(AdMediationTest, FailOffersAVideoThatFailsToShowEveryTime) {
  InitLoaded();
  AdMediation& ads = AdMediation::Get();
  ads.SetNextAnswer(AdAnswer::Fail);
  // Two rounds show that the answer stays set after a show instead of being used up. The video
  // remains on offer throughout, so no availability event appears beside the failure.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo();
    EXPECT_FALSE(ads.IsShowing());
    Frames(1);
    EXPECT_EQ(TakeEvents(), Events{"failed:520"});
  }
}

TEST_F(AdMediationTest, ShowsThatCannotHappenFailWithTheirReason) {
  struct Case {
    const char* what;
    bool init;
    int code;
  };
  for (const Case& c : {Case{"not initialised", false, AdMediation::kErrorNotInitialised},
                        Case{"still loading", true, AdMediation::kErrorNoVideo}}) {
    SCOPED_TRACE(c.what);
    Engine::Get().ResetForTests();
    Subscribe();
    // With only one frame run after it, the load cannot have finished, so the show meets an
    // initialised service without a video.
    if (c.init) AdMediation::Get().Init("local-key", {AdMediation::kRewardedVideoUnit});
    AdMediation::Get().ShowRewardedVideo();
    Frames(1);
    EXPECT_EQ(TakeEvents(), Events{"failed:" + std::to_string(c.code)});
  }
}

TEST_F(AdMediationTest, ASecondShowWhileOneIsOpenFails) {
  InitLoaded();
  AdMediation::Get().ShowRewardedVideo();
  AdMediation::Get().ShowRewardedVideo();
  Frames(1);
  // The refused second show gets the same code as having no video, and the first one stays open.
  EXPECT_EQ(TakeEvents(), (Events{"unavailable", "opened", "started", "failed:509"}));
  EXPECT_TRUE(AdMediation::Get().IsShowing());
}

TEST_F(AdMediationTest, AHandlerThatShowsAgainGetsItsAnswerOnALaterFrame) {
  InitLoaded();
  AdMediation& ads = AdMediation::Get();
  // Shows again from inside an event handler. The resulting failure is held for the next frame and
  // not raised in the round being delivered, so a handler that retries each time cannot loop
  // within one frame.
  ads.rewardedVideoClosed.Add([&ads] { ads.ShowRewardedVideo(); });
  ads.ShowRewardedVideo();
  Seconds(AdMediation::kVideoSeconds);
  ads.CloseVideo();
  Frames(1);
  EXPECT_EQ(events.back(), "closed");
  Frames(1);
  EXPECT_EQ(events.back(), "failed:509") << "the next video has not loaded yet";
}

TEST_F(AdMediationTest, AnInitWithoutKeyOrRewardedUnitServesNoVideo) {
  struct Case {
    const char* key;
    std::vector<std::string> units;
    bool initialised;
  };
  for (const Case& c : {Case{"", {AdMediation::kRewardedVideoUnit}, false},
                        Case{"local-key", {"interstitial"}, true}}) {
    SCOPED_TRACE(c.key);
    Engine::Get().ResetForTests();
    Subscribe();
    AdMediation::Get().Init(c.key, c.units);
    // Twice the load time, so silence means that no load was started rather than one still
    // pending.
    Seconds(AdMediation::kLoadSeconds * 2);
    // Being initialised and having a video are separate: a key with only another ad unit
    // initialises the service but loads nothing.
    EXPECT_EQ(AdMediation::Get().IsInitialized(), c.initialised);
    EXPECT_FALSE(AdMediation::Get().IsRewardedVideoAvailable());
    EXPECT_TRUE(TakeEvents().empty());
  }
}

TEST_F(AdMediationTest, TheKeyIsNeverWrittenToTheLog) {
  std::vector<std::string> lines;
  const int id =
      Log::AddListener([&](LogLevel, const std::string& line) { lines.push_back(line); });
  AdMediation::Get().Init("secret-app-key-123", {AdMediation::kRewardedVideoUnit});
  // The repeated call covers whatever is logged when the service is already initialised.
  AdMediation::Get().Init("secret-app-key-123", {AdMediation::kRewardedVideoUnit});
  // The listener refers to the local list, so it has to go before the test returns.
  Log::RemoveListener(id);
  // Without any captured line the loop below would pass without checking anything. It searches for
  // the start of the key only, so a shortened key is caught too.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.find("secret-app-key"), std::string::npos);
}

TEST_F(AdMediationTest, AnswersReadByName) {
  for (AdAnswer answer : {AdAnswer::Ready, AdAnswer::None, AdAnswer::Fail}) {
    AdAnswer parsed = AdAnswer::Ready;
    EXPECT_TRUE(AdMediation::ParseAnswer(AdMediation::AnswerName(answer), parsed));
    EXPECT_EQ(parsed, answer);
  }
  // Starts as Fail so that a refused name that still wrote the first answer, Ready, would show.
  // Names match by exact case, and a failed parse leaves the output as it was.
  AdAnswer untouched = AdAnswer::Fail;
  EXPECT_FALSE(AdMediation::ParseAnswer("READY", untouched));
  EXPECT_FALSE(AdMediation::ParseAnswer("", untouched));
  EXPECT_EQ(untouched, AdAnswer::Fail);
}

}  // namespace
