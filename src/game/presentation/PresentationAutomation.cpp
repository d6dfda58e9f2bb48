/*
 * Serves the automation script in two directions: the list methods turn engine and particle
 * records into JSON arrays, and the gesture methods turn script words into device events. A
 * gesture returns an error for bad words and nothing on success. Drag runs frames itself and
 * returns after the finger is lifted, while Scroll only posts its event.
 */
#include "game/presentation/PresentationAutomation.h"

#include <algorithm>
#include <charconv>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/automation/WidgetCommands.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceEvents.h"
#include "engine/platform/Vibration.h"
#include "engine/time/Time.h"
#include "game/presentation/ParticleManager.h"

namespace game {

using engine::Automation;
using engine::OrderedJson;

namespace {

OrderedJson Names(const std::vector<std::string>& names) {
  OrderedJson list = OrderedJson::array();
  for (const std::string& name : names) list.push_back(name);
  return list;
}

}  // namespace

OrderedJson PresentationAutomation::PlayedSounds() {
  return Names(engine::AudioMixer::Get().TakePlayedClips());
}

OrderedJson PresentationAutomation::Vibrations() {
  OrderedJson list = OrderedJson::array();
  for (const int milliseconds : engine::Vibration::TakeRequests()) list.push_back(milliseconds);
  return list;
}

OrderedJson PresentationAutomation::StartedEffects() {
  return Names(ParticleManager::TakeStartedEffects());
}

std::optional<OrderedJson> PresentationAutomation::Drag(const engine::ScriptArgs& args) {
  float v[5];
  // The count is tested first, so the lambda's counter cannot run past v.
  const bool valid =
      args.words.size() == 5 &&
      std::all_of(args.words.begin(), args.words.end(), [&v, i = 0](const std::string& w) mutable {
        return Automation::ReadNumber(w, v[i++]);
      });
  // v[4] is read only when all five words were numbers; otherwise v may be partly unset.
  if (!valid || v[4] < 0.0f) {
    return Automation::Error("drag takes X0 Y0 X1 Y1 S: screen pixels and seconds (S >= 0)");
  }
  const glm::vec2 from(v[0], v[1]);
  const glm::vec2 to(v[2], v[3]);
  const float seconds = v[4];
  Automation& automation = Automation::Get();

  // The press gets a frame of its own, so the first move is seen as a move.
  engine::WidgetCommands::PressAt(from);
  // One position a frame, where the real clock says the finger is by now.
  const double start = engine::Time::unscaledTime();
  // Progress follows the clock, not a frame count: 0.2 s into a 0.5 s drag gives 0.4. The cap
  // makes the last move land on the end point, and S = 0 gives a single move there.
  for (float progress = 0.0f; progress < 1.0f && !automation.Finished();) {
    const double elapsed = engine::Time::unscaledTime() - start;
    progress = seconds > 0.0f ? std::min(1.0f, static_cast<float>(elapsed / seconds)) : 1.0f;
    engine::DeviceEvents::TouchMove(engine::WidgetCommands::kFinger, glm::mix(from, to, progress));
    automation.RunFrames(1);
  }
  // Also reached when the script finishes in mid-drag, so the finger is not left down.
  engine::WidgetCommands::ReleaseAt(to);
  return std::nullopt;
}

std::optional<OrderedJson> PresentationAutomation::Scroll(const engine::ScriptArgs& args) {
  float steps = 0.0f;
  if (args.words.size() != 1 || !Automation::ReadNumber(args.words[0], steps)) {
    return Automation::Error("scroll takes V: wheel steps");
  }
  engine::DeviceEvents::Wheel(steps);
  return std::nullopt;
}

}  // namespace game
