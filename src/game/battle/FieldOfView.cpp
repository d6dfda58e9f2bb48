/*
 * Keeps a list of visible objects current by rebuilding it from scratch at a fixed interval. Each
 * look starts with a sphere query and then narrows the result by angle and by line of sight,
 * leaving the ray cast for last.
 */
#include "game/battle/FieldOfView.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/contacts/Contacts.h"
#include "engine/contacts/TriggerVolume.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(FieldOfView, r.Field("viewRadius", &FieldOfView::viewRadius)
                                    .Field("viewAngle", &FieldOfView::viewAngle)
                                    .Field("targetMask", &FieldOfView::targetMask)
                                    .Field("obstacleMask", &FieldOfView::obstacleMask));

void FieldOfView::OnFirstFrame() {
  StartRoutine(_FindTargetsWithDelay());
}

engine::Routine FieldOfView::_FindTargetsWithDelay() {
  while (true) {
    co_await engine::Wait::Seconds(kLookInterval);
    FindVisibleTargets();
  }
}

void FieldOfView::FindVisibleTargets() {
  visibleTargets.clear();
  // With no target layers the list stays empty and the query is spared.
  if (targetMask == 0) return;
  const glm::vec3 eye = transform().position();
  const glm::vec3 forward = transform().Forward();
  const float halfAngle = glm::radians(viewAngle * 0.5f);
  for (engine::TriggerVolume* volume :
       engine::Contacts::OverlapSphere(eye, viewRadius, targetMask)) {
    engine::SceneObject& target = volume->object();
    if (&target == &object()) continue;
    const glm::vec3 toTarget = target.transform().position() - eye;
    const float distance = glm::length(toTarget);
    // A target exactly at the eye has no direction, and dividing by zero would spoil the tests
    // below.
    if (distance <= 0.0f) continue;
    const glm::vec3 direction = toTarget / distance;
    // Rounding can push the dot product just past 1, where acos gives NaN. The comparison below
    // would then be false and let the target through whatever its angle.
    const float cosine = std::clamp(glm::dot(forward, direction), -1.0f, 1.0f);
    if (std::acos(cosine) > halfAngle) continue;
    // The ray ends at the target's position, so an obstacle behind it hides nothing.
    if (obstacleMask != 0 &&
        engine::Contacts::Raycast(eye, direction, distance, obstacleMask).has_value()) {
      continue;
    }
    visibleTargets.emplace_back(&target);
  }
}

}  // namespace game
