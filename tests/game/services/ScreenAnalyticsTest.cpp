// The analytics events of the screens: what each press sends, and the presses that send nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "game/services/AdsManager.h"
#include "game/ui/ScreenFixture.h"
#include "game/ui/UIBattle.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIWin.h"

namespace {

using engine::AdAnswer;
using engine::AdMediation;
using engine::AnalyticsParameters;
using game::GameManager;

// A recorded event reduced to what the tests compare; two are equal when both name and parameters
// match.
struct Sent {
  std::string name;
  AnalyticsParameters params;
  bool operator==(const Sent&) const = default;
};

// GoogleTest finds this by argument lookup in the namespace of Sent and uses it in failure
// messages, for example `button_click { button_name=play }`.
void PrintTo(const Sent& sent, std::ostream* out) {
  *out << sent.name << " {";
  for (const auto& p : sent.params) *out << " " << p.name << "=" << p.value;
  *out << " }";
}

using SentList = std::vector<Sent>;

// The event expected from a press: the button is told apart by the parameter, not by the event
// name.
Sent Click(const std::string& button) {
  return {"button_click", {{"button_name", button}}};
}

class ScreenAnalyticsTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::Analytics::Get().TakeRecorded();  // the test reads every event from here on
    ads = CreateObject("AdsManager")->AddComponent<game::AdsManager>();
    // Has to be set before the frame below, in which the manager starts the mediation; without it
    // no video would load.
    ads->androidKey = "test-android-key";
    Frames(1);
  }

  // What was sent since the previous call.
  SentList TakeSent() {
    // Reading empties the recorder, so two calls in a row split the events into before and after,
    // which the tests use to check order.
    SentList sent;
    for (const engine::AnalyticsEvent& event : engine::Analytics::Get().TakeRecorded()) {
      sent.push_back({event.name, event.params});
    }
    return sent;
  }
  // Rounds up to whole frames and adds one: 1.9 s gives 114 + 1 = 115 frames.
  void WaitSeconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60)) + 1); }
  // A player past every tutorial.
  void Veteran() {
    // With the upgrade tutorials off, upgrades cost money; a press during those tutorials is free
    // and sends nothing.
    gm->SetTutorial(false);
    gm->SetTutorialUpgrade(false);
    gm->SetTutorialUpgradeHero(false);
    gm->SetLevel(2);
  }

  game::AdsManager* ads = nullptr;
};

// --- Main menu

TEST_F(ScreenAnalyticsTest, PlaySendsItsPress) {
  auto* menu = CreateObject("MainMenu")->AddComponent<game::UIMenu>();
  menu->Play();
  EXPECT_EQ(TakeSent(), SentList{Click("play")});
}

TEST_F(ScreenAnalyticsTest, AnUpgradeBoughtWithMoneySendsItsButton) {
  struct Case {
    void (game::UIMenu::*press)();
    const char* button;
  };
  // Each case buys a different upgrade, so every one is still at its first step and Price(1) is
  // right throughout the loop.
  for (const Case& c : {Case{&game::UIMenu::UpgradeLeft, "upgrade_tower_left"},
                        Case{&game::UIMenu::UpgradeMid, "upgrade_tower_mid"},
                        Case{&game::UIMenu::UpgradeRight, "upgrade_tower_right"},
                        Case{&game::UIMenu::UpgradeHero, "upgrade_hero"}}) {
    SCOPED_TRACE(c.button);
    Veteran();
    // Exactly the price, so the balance of 0 below shows both that the press was paid for and what
    // it cost.
    gm->SetMoney(game::UIMenu::Price(1));
    auto* menu = CreateObject("MainMenu")->AddComponent<game::UIMenu>();
    (menu->*c.press)();
    EXPECT_EQ(TakeSent(), SentList{Click(c.button)});
    EXPECT_EQ(gm->Money(), 0);
    // Removes this menu before the next case creates its own.
    engine::Destroy(&menu->object());
    Frames(1);
  }
}

TEST_F(ScreenAnalyticsTest, APressWithTooLittleMoneySendsNothing) {
  Veteran();
  // One short of the price, the closest balance that must still be refused.
  gm->SetMoney(game::UIMenu::Price(1) - 1);
  auto* menu = CreateObject("MainMenu")->AddComponent<game::UIMenu>();
  menu->UpgradeLeft();
  menu->UpgradeMid();
  menu->UpgradeRight();
  menu->UpgradeHero();
  EXPECT_EQ(TakeSent(), SentList{});
}

TEST_F(ScreenAnalyticsTest, TheTutorialsFreeUpgradesSendNothing) {
  gm->SetLevel(2);
  gm->SetTutorialUpgrade(true);
  gm->SetTutorialUpgradeHero(true);
  gm->SetMoney(1'000'000);
  auto* menu = CreateObject("MainMenu")->AddComponent<game::UIMenu>();
  menu->UpgradeMid();   // the free tower upgrade
  menu->UpgradeHero();  // the free hero upgrade
  // The free presses still raise both upgrades to 2, while the money stays untouched.
  EXPECT_EQ(gm->UpgradeMid(), 2);
  EXPECT_EQ(gm->UpgradeHero(), 2);
  EXPECT_EQ(gm->Money(), 1'000'000);
  EXPECT_EQ(TakeSent(), SentList{});
  // The free upgrade was used up by the first press, so this one costs money and is reported.
  menu->UpgradeMid();  // now paid for
  EXPECT_EQ(TakeSent(), SentList{Click("upgrade_tower_mid")});
}

// --- Battle countdown

TEST_F(ScreenAnalyticsTest, TheCountdownSendsLevelStartAtItsEnd) {
  for (bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial ? "into the tutorial" : "into play");
    gm->SetLevel(4);
    gm->SetTutorial(tutorial);
    auto* battle = CreateObject("BattleStart")->AddComponent<game::UIBattle>();
    // Brackets the end of the countdown: nothing after 115 frames (about 1.92 s), and the event by
    // 13 frames later (about 2.13 s).
    WaitSeconds(1.9);
    EXPECT_EQ(TakeSent(), SentList{});
    WaitSeconds(0.2);
    EXPECT_EQ(TakeSent(), (SentList{{"level_start", {{"level", "4"}}}}));
    engine::Destroy(&battle->object());
    // The countdown can leave play switched on, which must not carry over into the next case.
    gm->IsGameplay = false;
    Frames(1);
  }
}

// --- Win screen

TEST_F(ScreenAnalyticsTest, WatchingTheAdSendsMultiplyBeforeTheVideoAndNothingOnTheReward) {
  WaitSeconds(AdMediation::kLoadSeconds);
  ASSERT_TRUE(ads->IsRewardedVideoReady());
  auto* win = CreateObject("Win")->AddComponent<game::UIWin>();
  win->WatchAds();
  // Read before any frame passes, so the press itself sends the event, not the video's end.
  EXPECT_EQ(TakeSent(), SentList{Click("multiply")});
  EXPECT_TRUE(AdMediation::Get().IsShowing());
  WaitSeconds(AdMediation::kVideoSeconds);
  AdMediation::Get().CloseVideo();
  WaitSeconds(3.0);
  EXPECT_EQ(TakeSent(), SentList{});
}

TEST_F(ScreenAnalyticsTest, AVideoThatFailsToShowSendsContinueNormal) {
  WaitSeconds(AdMediation::kLoadSeconds);
  AdMediation::Get().SetNextAnswer(AdAnswer::Fail);
  auto* win = CreateObject("Win")->AddComponent<game::UIWin>();
  win->WatchAds();
  EXPECT_EQ(TakeSent(), SentList{Click("multiply")});
  // The failure reaches the screen in a later frame, so the fallback event is kept apart from the
  // press above.
  Frames(2);
  EXPECT_EQ(TakeSent(), SentList{Click("continue_normal")});
}

TEST_F(ScreenAnalyticsTest, WithNoVideoReadyTheAdPressSendsOnlyMultiply) {
  AdMediation::Get().SetNextAnswer(AdAnswer::None);
  auto* win = CreateObject("Win")->AddComponent<game::UIWin>();
  win->WatchAds();
  // With no video there is neither reward nor failure, so the screen must not fall back to
  // continuing by itself, even after two seconds.
  WaitSeconds(2.0);
  EXPECT_EQ(TakeSent(), SentList{Click("multiply")});
}

TEST_F(ScreenAnalyticsTest, ContinueSendsContinueNormal) {
  auto* win = CreateObject("Win")->AddComponent<game::UIWin>();
  win->Continue();
  EXPECT_EQ(TakeSent(), SentList{Click("continue_normal")});
}

}  // namespace
