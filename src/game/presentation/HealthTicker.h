// HealthTicker: a health number that counts down to its new value instead of jumping.
//
// Placed on the Text of a building's health number. A hit hands it the new health (TickTo);
// the number then runs there over `tickTime`, one whole step after another, and gives a small
// pop. Show puts a value up at once (a fresh level, a reset, the "0" of a fall). The health
// itself is the building's: this only draws the digits on their way.
//
// Content fields: "tickTime" (seconds from the shown number to a new one), "pop" (share of its
// size the number swells by on a hit).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game {

class HealthTicker : public engine::Component {
 public:
  float tickTime = 0.3f;  // seconds
  float pop = 0.12f;

  void TickTo(float health);  // runs the number to `health`
  void Show(float health);    // puts `health` up at once
  void Stop();                // no more steps: the text keeps what it is given next

  float target() const { return target_; }
  float shown() const { return shown_; }
  bool IsTicking() const { return ticking_; }

  void OnFrame() override;

 private:
  engine::ui::Text* Label() const;
  void Write(float value) const;
  bool ReadShown();

  float target_ = 0.0f;
  float shown_ = 0.0f;
  float rate_ = 0.0f;  // health per second
  bool known_ = false;
  bool ticking_ = false;
  engine::Tween popTween_;
};

}  // namespace game
