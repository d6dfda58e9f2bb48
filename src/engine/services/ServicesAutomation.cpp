/*
 * Connects ad mediation and analytics to the automation through free functions that Register hands
 * over. State is read straight from the services, but the `ad` command taps the panel's widgets on
 * screen, so it takes the route of a player's press. A command returns nullopt when the tap was
 * made and an error otherwise.
 */
#include "engine/services/ServicesAutomation.h"

#include "engine/automation/Automation.h"
#include "engine/automation/WidgetCommands.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/RewardedVideoPanel.h"
#include "engine/ui/UiTargets.h"

namespace engine {
namespace {

OrderedJson AdsState() {
  const AdMediation& ads = AdMediation::Get();
  return {{"available", ads.IsRewardedVideoAvailable()},
          {"showing", ads.IsShowing()},
          {"closeShown", ads.IsCloseShown()},
          {"answer", AdMediation::AnswerName(ads.NextAnswer())}};
}

// Taking the events uses them up, so a second reader would miss what this one returned. Times are
// left out of the result.
OrderedJson AnalyticsSince() {
  OrderedJson list = OrderedJson::array();
  for (const AnalyticsEvent& event : Analytics::Get().TakeRecorded()) {
    OrderedJson params = OrderedJson::object();
    for (const AnalyticsParameter& p : event.params) params[p.name] = p.value;
    list.push_back({{"name", event.name}, {"params", params}});
  }
  return list;
}

// A finger on the panel: down and up at the centre of one of its widgets.
void TapAt(SceneObject& widget) {
  WidgetCommands::TapAt(ui::ScreenCenter(widget));
}

std::optional<OrderedJson> AdCommand(const ScriptArgs& args) {
  // Any other number of words becomes an empty string, which the next test rejects.
  const std::string what = args.words.size() == 1 ? args.words[0] : "";
  if (what != "close" && what != "click") return Automation::Error("ad needs close or click");
  RewardedVideoPanel* panel = RewardedVideoPanel::Current();
  if (panel == nullptr) return Automation::Error("no rewarded video is showing");
  if (what == "click") {
    // The ring is no raycast target, so a press at its centre is left to the video button behind
    // it.
    TapAt(panel->ring->object());
    return std::nullopt;
  }
  // Without this test the tap would fall on the backdrop and count as a click on the video.
  if (!panel->close->object().activeSelf()) {
    return Automation::Error("the close button shows only after the countdown");
  }
  TapAt(panel->close->object());
  return std::nullopt;
}

bool SetAds(const std::string& name, const std::string& value) {
  AdAnswer answer = AdAnswer::Ready;
  // The setter takes a value and no name; an answer that does not parse leaves the current one
  // unchanged.
  if (!name.empty() || !AdMediation::ParseAnswer(value, answer)) return false;
  AdMediation::Get().SetNextAnswer(answer);
  return true;
}

}  // namespace

void ServicesAutomation::Register(Automation& automation) {
  automation.AddSetter("ads", SetAds);
  automation.AddStateSection("ads", AdsState);
  automation.AddSinceSection("analytics", AnalyticsSince);
  automation.AddCommand("ad", AdCommand);
}

}  // namespace engine
