// UISaveNotice: tells the player, calmly, when their progress cannot be saved.
//
// It sits in the main scene beside the services and listens to the save (engine::Prefs): the
// first time each kind of failure is met (a read-only folder, a full disk, a damaged file, a
// file held by another program), it places its notice template over every screen for
// kShownSeconds of real time: "Progress can't be saved right now". The reason goes to the log
// only. The game plays on, and the save tries again with every change, so nothing else is asked
// of the player. It waits for the start-up to end, so a failure found when the save is opened
// shows over the menu, not behind the loading screen. The notice catches no input.
#pragma once

#include "engine/resources/Prefab.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class UISaveNotice : public engine::Component {
 public:
  engine::Prefab notice;  // set in the scene: the template of the notice

  static constexpr float kShownSeconds = 4.0f;  // real seconds on screen

  void OnFrame() override;

 private:
  void Show();
  void Hide();

  engine::Ref<engine::SceneObject> shown;  // the notice, once placed under the canvas
  float hideIn = 0.0f;                     // real seconds until the notice hides
  bool waiting = false;                    // a failure came before the screens were up
};

}  // namespace game
