/*
 * Turns a running count of units into one sideways offset each.
 */
#include "game/battle/CrowdSpread.h"

#include "engine/resources/ComponentRegistry.h"
#include "game/presentation/EvenSequence.h"

namespace game {

LANEFALL_COMPONENT(CrowdSpread, r.Field("width", &CrowdSpread::width));

// Stretches the sequence's 0..1 to -1..1: 0.75 becomes 0.5, a step of 0.06 at width 0.12.
float CrowdSpread::Step(uint32_t n) {
  return EvenSequence::Value(n, EvenSequence::kGolden) * 2.0f - 1.0f;
}

void CrowdSpread::OnFirstFrame() {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + t.Right() * (width * Step(spread_++)));
}

}  // namespace game
