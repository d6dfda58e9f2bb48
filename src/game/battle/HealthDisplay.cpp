/*
 * Routes health values to a label or its ticker and to a bar, tolerating displays that are
 * missing. A label with a ticker leaves its numbers to it.
 */
#include "game/battle/HealthDisplay.h"

#include <cmath>
#include <cstdio>

#include "game/presentation/HealthTicker.h"

namespace game {

// Whole values print as integers because %g would turn 1234567 into 1.23457e+06. The 1e9 limit
// keeps the cast within range.
std::string HealthDisplay::Number(float health) {
  if (std::nearbyint(health) == health && std::abs(health) < 1e9f) {
    return std::to_string(static_cast<long long>(health));
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(health));
  return text;
}

namespace {

HealthTicker* TickerOf(const engine::Ref<engine::ui::Text>& text) {
  return text ? text->GetComponent<HealthTicker>() : nullptr;
}

}  // namespace

void HealthDisplay::ShowNumber(const engine::Ref<engine::ui::Text>& text, float health) {
  if (HealthTicker* ticker = TickerOf(text)) {
    ticker->Show(health);
    return;
  }
  ShowText(text, Number(health));
}

void HealthDisplay::TickNumber(const engine::Ref<engine::ui::Text>& text, float health) {
  if (HealthTicker* ticker = TickerOf(text)) {
    ticker->TickTo(health);
    return;
  }
  ShowText(text, Number(health));
}

void HealthDisplay::ShowText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
  // A count still running would write over the new text, so it is stopped first.
  if (HealthTicker* ticker = TickerOf(text)) ticker->Stop();
  if (text) text->SetText(value);
}

void HealthDisplay::ShowBar(const engine::Ref<engine::ui::Image>& bar, float health, float full) {
  // 250 of 500 fills half the bar.
  if (bar && full > 0.0f) bar->SetFillAmount(health / full);
}

}  // namespace game
