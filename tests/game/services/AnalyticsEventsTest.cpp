// The analytics events the game sends, each exactly when its moment comes, with the game's own
// scene booted.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/resources/ResourceStore.h"
#include "engine/services/Analytics.h"
#include "game/core/CoreFixture.h"
#include "game/core/GameManager.h"

namespace {

using engine::AnalyticsEvent;
using engine::AnalyticsParameters;
using engine::ResourceStore;
using game::GameManager;

struct Sent {
  std::string name;
  AnalyticsParameters params;
  bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& sent, std::ostream* out) {
  *out << sent.name << " {";
  for (const auto& p : sent.params) *out << " " << p.name << "=" << p.value;
  *out << " }";
}

using SentList = std::vector<Sent>;

class AnalyticsEventsTest : public core_test::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    engine::Analytics::Get().TakeRecorded();  // the test reads every event from here on
  }
  // The main scene, a few seconds after start.
  GameManager* Boot() {
    EXPECT_NE(ResourceStore::Get().Instantiate("Scenes/Main"), nullptr);
    Seconds(3.0f);
    return GameManager::Instance();
  }
  // Finishes level 7 and checks the one event of the finish.
  void ExpectFinishSends(bool win, const std::string& event) {
    GameManager* gm = Boot();
    ASSERT_NE(gm, nullptr);
    gm->SetLevel(7);
    TakeSent();
    gm->IsGameplay = true;
    gm->FinishGame(win);
    Frames(1);
    EXPECT_EQ(TakeSent(), (SentList{{event, {{"level", "7"}}}}));
    Seconds(6.0f);
    EXPECT_EQ(TakeSent(), SentList{}) << "sent once, in the first step of the finish";
    EXPECT_EQ(gm->Level(), win ? 8 : 7);
  }
  // What was sent since the previous call.
  std::vector<Sent> TakeSent() {
    std::vector<Sent> sent;
    for (const engine::AnalyticsEvent& event : engine::Analytics::Get().TakeRecorded()) {
      sent.push_back({event.name, event.params});
    }
    return sent;
  }
};

TEST_F(AnalyticsEventsTest, StartingTheGameSendsNothing) {
  Boot();
  EXPECT_EQ(TakeSent(), SentList{});
}

TEST_F(AnalyticsEventsTest, AWonLevelSendsLevelEndAtOnceWithTheLevelBeforeItAdvances) {
  ExpectFinishSends(true, "level_end");
}

TEST_F(AnalyticsEventsTest, ALostLevelSendsLevelFailAtOnceWithTheLevelPlayed) {
  ExpectFinishSends(false, "level_fail");
}

}  // namespace
