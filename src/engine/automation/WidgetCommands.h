// WidgetCommands: the automation commands that act on the screens as a finger would.
//
//   tap T / press T / release T   finger down and up / down / up at the centre of target T
//                                 (a release whose target has gone since the press lifts the
//                                 finger where it went down)
//   type TEXT                     text typed into the focused input field
//   touch F down|move|up X Y      finger F (the device's id, 1..) at window pixels X, Y
//   locate T                      {"x", "y", "width", "height"}: target T's centre and size in
//                                 window pixels (where a person would put a finger)
//   text T                        {"text": ...}: what the label T holds, tags included
//   screenshot FILE               a PNG of the frame (drawn offscreen when headless)
//   set visible true|false        the app hidden or shown, as the phone would report it
//
// Fingers and text are posted as the device's own events (DeviceEvents.h), so they take the
// path a person's input takes: the platform polls them, Input applies them and the UI event
// system routes them; a blocker in front swallows them. Each of tap, press, release, type and
// touch runs one frame after each event it posts (a tap: two), so its effect is there for the
// next command. Targets are found by a resolver: by default the UI's "Screen.field" lookup; the
// game can widen it with names of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {

class Automation;
class SceneObject;

class WidgetCommands {
 public:
  using TargetResolver = std::function<SceneObject*(const std::string& target)>;

  static void Register(Automation& automation);
  static void SetTargetResolver(TargetResolver resolver);
  static SceneObject* FindTarget(const std::string& target);

  // The automation's finger, for the commands that press (hold, drag and the ad's buttons
  // too): down or up at window pixels, then one frame so the event is seen.
  static constexpr int64_t kFinger = 1;
  static void PressAt(glm::vec2 at);
  static void ReleaseAt(glm::vec2 at);
  static void TapAt(glm::vec2 at);  // PressAt, then ReleaseAt
};

}  // namespace engine
