#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/platform/DeviceEvents.h"
#include "engine/services/AdMediation.h"
#include "engine/services/RewardedVideoPanel.h"
#include "engine/services/ServicesAutomation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTargets.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RewardedVideoPanelTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ServicesAutomation::Register(Automation::Get());
    AdMediation& ads = AdMediation::Get();
    // The listeners are added before Init so that no event can be missed. They note names in one
    // list, which lets a test compare the order across the three kinds of event.
    ads.rewardedVideoClicked.Add([this](const AdPlacement&) { events.push_back("clicked"); });
    ads.rewardedVideoRewarded.Add([this](const AdPlacement&) { events.push_back("rewarded"); });
    ads.rewardedVideoClosed.Add([this] { events.push_back("closed"); });
    ads.Init("local-key", {AdMediation::kRewardedVideoUnit});
    Seconds(AdMediation::kLoadSeconds);
  }

  // Rounds up and adds a frame, so the given time has surely passed: 2.5 seconds give 151 frames,
  // not 150.
  void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }

  // A game screen under the panel: a full-screen button that counts its clicks.
  void AddGameScreen() {
    SceneObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    SceneObject* screen = scene().CreateObject("Win", canvas);
    auto* rect = screen->AddComponent<ui::RectTransform>();
    // Anchors at opposite corners with no size of its own stretch the button over its whole
    // parent.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    screen->AddComponent<ui::Image>();
    screen->AddComponent<ui::Button>()->onClick.AddListener([this] { ++gameClicks; });
  }

  void Tap(glm::vec2 at) {
    // A frame runs after the press and another after the release, so the interface sees them as
    // two separate states.
    DeviceEvents::TouchDown(1, at);
    Frames(1);
    DeviceEvents::TouchUp(1, at);
    Frames(1);
  }
  static glm::vec2 ScreenMiddle() { return ui::Canvas::ScreenSize() * 0.5f; }

  std::vector<std::string> events;
  int gameClicks = 0;
};

TEST_F(RewardedVideoPanelTest, AShownVideoCoversEveryScreen) {
  AddGameScreen();
  // Proves that the button works before the video; otherwise an unchanged count at the end would
  // say nothing.
  Tap(ScreenMiddle());
  ASSERT_EQ(gameClicks, 1) << "the game's screen takes presses before the video";
  AdMediation::Get().ShowRewardedVideo();
  Frames(1);
  RewardedVideoPanel* panel = RewardedVideoPanel::Current();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->object().name(), RewardedVideoPanel::kObjectName);
  // The last canvas in the active order is the topmost one.
  EXPECT_EQ(ui::Canvas::ActiveInOrder().back(), panel->GetComponent<ui::Canvas>());
  // Two opposite corners and the middle: a panel that did not fill the screen would let one of
  // these taps through.
  for (glm::vec2 at : {glm::vec2(5, 5), ScreenMiddle(), ui::Canvas::ScreenSize() - 5.0f}) {
    Tap(at);
  }
  EXPECT_EQ(gameClicks, 1) << "no press reaches the game under the video";
}

TEST_F(RewardedVideoPanelTest, TheRingAndTheSecondsFollowTheCountdown) {
  AdMediation::Get().ShowRewardedVideo();
  Frames(1);
  RewardedVideoPanel* panel = RewardedVideoPanel::Current();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->countdown->GetText(), "5");
  EXPECT_FALSE(panel->close->object().activeSelf());
  Seconds(2.5);
  // Just under 2.5 seconds are left here, and the label rounds up to 3, where rounding to the
  // nearest would show 2.
  EXPECT_EQ(panel->countdown->GetText(), "3");
  EXPECT_NEAR(panel->ring->progress, 0.5f, 0.02f);
  // Together the two waits pass 5 seconds by at least two frames, so the countdown has ended: the
  // close button appears and the label empties.
  Seconds(2.5);
  EXPECT_TRUE(panel->close->object().activeSelf());
  EXPECT_EQ(panel->ring->progress, 1.0f);
  EXPECT_EQ(panel->countdown->GetText(), "");
}

TEST_F(RewardedVideoPanelTest, TheRingLightsItsDotsInTurn) {
  RewardedVideoRing ring;
  struct Case {
    float progress;
    int dot;
    float light;
  };
  const float step = 1.0f / RewardedVideoRing::kDots;
  // A dot's light is the progress counted in dots, less the dot's index, held between 0 and 1. At
  // 2.5 steps dot 2 is half lit, since 2.5 - 2 = 0.5; a progress of 1.5 still gives no more than
  // 1.
  for (const Case& c :
       {Case{0, 0, 0}, Case{step, 0, 1}, Case{step, 1, 0}, Case{step * 2.5f, 2, 0.5f},
        Case{1, RewardedVideoRing::kDots - 1, 1}, Case{1.5f, 0, 1}}) {
    ring.progress = c.progress;
    EXPECT_NEAR(ring.DotLight(c.dot), c.light, 1e-4f) << c.progress << " dot " << c.dot;
  }
}

TEST_F(RewardedVideoPanelTest, TheCloseButtonEndsTheVideoAndThePanelGoes) {
  AddGameScreen();
  AdMediation::Get().ShowRewardedVideo();
  Seconds(AdMediation::kVideoSeconds);
  RewardedVideoPanel* panel = RewardedVideoPanel::Current();
  ASSERT_NE(panel, nullptr);
  // The panel pointer must not be used after this tap, because closing removes the panel and its
  // object.
  Tap(ui::ScreenCenter(panel->close->object()));
  Frames(2);
  // The reward comes before the closing, and pressing the close button does not count as a click
  // on the video.
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
  EXPECT_EQ(RewardedVideoPanel::Current(), nullptr);
  EXPECT_EQ(scene().FindObject(RewardedVideoPanel::kObjectName), nullptr);
  EXPECT_EQ(gameClicks, 0);
}

TEST_F(RewardedVideoPanelTest, ATapDuringTheCountdownIsAClickOnTheVideo) {
  AdMediation::Get().ShowRewardedVideo();
  Frames(1);
  // The close button is still inactive, but its place is already laid out. A tap there during the
  // countdown falls on the video and counts as a click like one in the middle.
  const glm::vec2 closeCorner = ui::ScreenCenter(RewardedVideoPanel::Current()->close->object());
  Tap(closeCorner);
  Tap(ScreenMiddle());
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "clicked"}));
  EXPECT_TRUE(AdMediation::Get().IsShowing());
}

TEST_F(RewardedVideoPanelTest, TheAutomationTapsThePanel) {
  Automation& automation = Automation::Get();
  // A command that succeeds returns no value and a refused one returns an object with an error, so
  // value() itself throws if the command was wrongly accepted.
  EXPECT_TRUE(automation.Execute("ad close").value().contains("error")) << "nothing showing";
  AdMediation::Get().ShowRewardedVideo();
  Frames(1);
  EXPECT_TRUE(automation.Execute("ad close").value().contains("error")) << "still counting";
  EXPECT_FALSE(automation.Execute("ad click").has_value());
  Seconds(AdMediation::kVideoSeconds);
  EXPECT_FALSE(automation.Execute("ad close").has_value());
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "rewarded", "closed"}));
  EXPECT_TRUE(automation.Execute("ad open").value().contains("error"));
}

}  // namespace
