// FieldOfView: a view cone that an enemy unit may carry.
//
// Every 0.05 s of scaled time it lists, in `visibleTargets`, the objects with a trigger volume on
// its target layers that lie within `viewRadius` and within half of `viewAngle` of the unit's
// forward axis, and that no trigger volume on its obstacle layers hides. No battle rule reads
// the list and it draws nothing, so a level plays the same without it.
//
// Content fields:
//   "viewRadius"    world units
//   "viewAngle"     degrees, the whole opening of the cone
//   "targetMask"    layer bits of what it looks for (1 << layer)
//   "obstacleMask"  layer bits of what hides a target
#pragma once

#include <cstdint>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class FieldOfView : public engine::Component {
 public:
  float viewRadius = 1.0f;
  float viewAngle = 90.0f;
  uint32_t targetMask = 0;
  uint32_t obstacleMask = 0;
  std::vector<engine::Ref<engine::SceneObject>> visibleTargets;

  void OnFirstFrame() override;  // starts looking
  void FindVisibleTargets();

  static constexpr float kLookInterval = 0.05f;  // scaled seconds

 private:
  engine::Routine _FindTargetsWithDelay();
};

}  // namespace game
