/*
 * Registers the gate's fields, sets up the optional sway once on the first frame, and passes clone
 * counts on to a feedback component looked up at call time.
 */
#include "game/battle/Multiply.h"

#include "engine/random/Random.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/presentation/GateFeedback.h"

namespace game {

LANEFALL_COMPONENT(Multiply, r.Field("mULTIPLY", &Multiply::mULTIPLY)
                                 .Field("isMove", &Multiply::isMove)
                                 .Field("duration", &Multiply::duration));

void Multiply::OnFirstFrame() {
  if (!isMove) return;
  engine::Transform& t = transform();
  t.SetLocalScale(glm::vec3(kSwayScale));
  const bool startRight = engine::Random::Value() > 0.5f;
  const float from = startRight ? kSwayOffset : -kSwayOffset;
  glm::vec3 local = t.localPosition();
  // Only x is replaced, so the gate keeps the y and z of its scene pose.
  local.x = from;
  t.SetLocalPosition(local);
  if (duration <= 0.0f) duration = kDefaultDuration;
  // The target is the opposite side: a start at 0.15 sweeps to -0.15, and the endless yoyo brings
  // it back.
  engine::Tween::LocalMoveX(object(), -from, duration)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void Multiply::UnitsAdded(int units) {
  if (auto* feedback = GetComponentInChildren<GateFeedback>()) feedback->Added(units);
}

}  // namespace game
