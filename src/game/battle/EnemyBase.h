// EnemyBase: the enemy's base, behind the enemy towers.
//
// It takes damage from player units and heroes only while play is on. Its fall wins the level
// at once (camera win pose, 1500 experience, FinishGame(true)); one second later every enemy
// tower still standing and the base explode and confetti stays where it stood until the next
// level loads. On the first five levels it has 500 health whatever the scene says.
//
// Content fields:
//   "hp"      {"ref": path}: the Text showing the health number
//   "name"    {"ref": path}: the Text showing the opponent's name (written by the level
//             controller)
//   "health"  the base's health from level 6 on
//   "maxHP"   replaced before the first frame
//   "fill"    {"ref": path}: the Image of the health bar
// The base's object carries the tag "Base" and a trigger volume that player units touch.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class EnemyBase : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> hp;
  engine::Ref<engine::ui::Text> name;
  float health = 100.0f;
  float maxHP = 100.0f;
  engine::Ref<engine::ui::Image> fill;

  void OnFirstFrame() override;  // 500 health on levels 1 to 5
  void TakeDamage(int dmg);

  static constexpr int kEarlyLevels = 5;
  static constexpr float kEarlyHealth = 500.0f;
  static constexpr int kFallExp = 1500;
  static constexpr float kDestroyDelay = 1.0f;  // scaled seconds from the fall to the blast

 private:
  void DestroyEnemySide();
};

}  // namespace game
