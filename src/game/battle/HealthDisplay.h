// HealthDisplay: how the battle's buildings show their health on their status displays.
//
// Health is kept as a float but stays whole, so it shows as plain decimal digits ("495"). A
// number whose Text carries a HealthTicker counts down to a hit's new value (TickNumber); the
// other operations put their value up at once.
#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class HealthDisplay {
 public:
  HealthDisplay() = delete;

  static std::string Number(float health);  // "495"; a fraction keeps its digits ("2.5")
  static void ShowNumber(const engine::Ref<engine::ui::Text>& text, float health);
  // After a hit: runs the number to `health` when its Text has a HealthTicker, else shows it.
  static void TickNumber(const engine::Ref<engine::ui::Text>& text, float health);
  static void ShowText(const engine::Ref<engine::ui::Text>& text, const std::string& value);
  // Sets the bar's fill amount to health / full at once; nothing for a missing bar or a full
  // value of 0 or less.
  static void ShowBar(const engine::Ref<engine::ui::Image>& bar, float health, float full);
};

}  // namespace game
