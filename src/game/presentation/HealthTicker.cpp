/*
 * Runs a displayed number towards its target at a constant rate. TickTo sets the target and the
 * rate, OnFrame moves shown_ and writes it rounded, and Show ends the run by writing the exact
 * value.
 */
#include "game/presentation/HealthTicker.h"

#include <cmath>
#include <cstdlib>

#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/battle/HealthDisplay.h"

namespace game {

LANEFALL_COMPONENT(HealthTicker,
                   r.Field("tickTime", &HealthTicker::tickTime).Field("pop", &HealthTicker::pop));

engine::ui::Text* HealthTicker::Label() const {
  return GetComponent<engine::ui::Text>();
}

void HealthTicker::Write(float value) const {
  if (engine::ui::Text* text = Label()) text->SetText(HealthDisplay::Number(value));
}

bool HealthTicker::ReadShown() {
  // Before its first value the ticker starts from what the text shows.
  const engine::ui::Text* text = Label();
  if (text == nullptr || text->text.empty()) return false;
  char* end = nullptr;
  const float value = std::strtof(text->text.c_str(), &end);
  // strtof leaves end at the start when it finds no number, and TickTo then shows the new value
  // directly.
  if (end == text->text.c_str()) return false;
  shown_ = value;
  known_ = true;
  return true;
}

void HealthTicker::Show(float health) {
  target_ = health;
  shown_ = health;
  known_ = true;
  ticking_ = false;
  Write(health);
}

void HealthTicker::Stop() {
  ticking_ = false;
  shown_ = target_;
}

void HealthTicker::TickTo(float health) {
  if (!known_ && !ReadShown()) {
    Show(health);
    return;
  }
  target_ = health;
  // From 100 to 70 in 0.3 s the rate is 100 per second; a 0.016 s frame brings shown_ to 98.4, and
  // the text reads 99.
  rate_ = tickTime > 0.0f ? std::abs(target_ - shown_) / tickTime : 0.0f;
  ticking_ = rate_ > 0.0f;
  if (!ticking_) Show(health);
  if (pop > 0.0f && !popTween_.IsActive()) {
    popTween_ = engine::Tween::PunchScale(object(), glm::vec3(pop), tickTime, 4, 0.5f);
  }
}

void HealthTicker::OnFrame() {
  if (!ticking_) return;
  const float step = rate_ * engine::Time::deltaTime();
  // Landing on the target when one step would reach or pass it prevents overshooting.
  if (std::abs(target_ - shown_) <= step) {
    Show(target_);
    return;
  }
  shown_ += target_ > shown_ ? step : -step;
  // Whole steps, never past the new value: a falling number shows the next whole above it.
  Write(target_ < shown_ ? std::ceil(shown_) : std::floor(shown_));
}

}  // namespace game
