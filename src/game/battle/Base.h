// Base: the player's base, behind the player's towers.
//
// It takes damage from enemy units only while play is on. Its fall loses the level at once
// (camera lose pose, FinishGame(false)); one second later every player tower still standing
// and the base itself explode.
//
// Content fields:
//   "hp"      {"ref": path}: the Text showing the health number; its parent object is the
//             base's status display, which EnableCanvas shows and hides
//   "name"    {"ref": path}: the Text showing the player's name (written by the level
//             controller)
//   "health"  the base's health; the bar shows it against a fixed 1000
//   "fill"    {"ref": path}: the Image of the health bar
// The base's object carries the tag "Base" and a trigger volume that enemy units touch.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class Base : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> hp;
  engine::Ref<engine::ui::Text> name;
  float health = 100.0f;
  engine::Ref<engine::ui::Image> fill;

  void EnableCanvas(bool act);
  void TakeDamage(int dmg);

  static constexpr float kFullBar = 1000.0f;    // the health bar's divisor
  static constexpr float kDestroyDelay = 1.0f;  // scaled seconds from the fall to the blast

 private:
  void DestroyPlayerSide();
};

}  // namespace game
