// WidgetCommands: the automation commands that act on the screens as a finger would.
//
//   tap T / press T / release T   pointer down and up / down / up at the centre of target T
//   type TEXT                     text typed into the focused input field
//   text T                        {"text": ...}: what the label T holds, tags included
//   screenshot FILE               a PNG of the frame (drawn offscreen when headless)
//   set visible true|false        the app hidden or shown, as the phone would report it
//
// Pointers go through the UI event system, so a blocker in front swallows them. Targets are
// found by a resolver: by default the UI's "Screen.field" lookup; the game can widen it (the
// lane buttons "lane0".."lane2").
#pragma once

#include <functional>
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
};

}  // namespace engine
