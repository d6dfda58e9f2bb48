// UnitLook: how a unit moves on top of its walk: a pop when it appears, its own step.
//
// The unit's figure (the `model` object, which the walk and win clips animate by position and
// rotation) starts small and pops up past its size and back each time the unit is switched on,
// so a tower's spawn and a gate's clones read as the crowd swelling. Each unit also starts its
// walk at its own point of the cycle, so a crowd bobs like people rather than in lockstep.
// The squash of a unit that is used up belongs to the "Hit" and "HitEnemy" effects, because the
// unit itself is gone in the frame of its contact. Nothing here touches the battle: the figure
// is drawn only, the unit's position, contacts and agent are the battle's.
//
// Content fields:
//   "model"     {"ref": path}: the figure that pops (the unit's "Model" child)
//   "popFrom"   scale the figure starts from (share of its size)
//   "popPeak"   scale it overshoots to before it settles at 1
//   "popTime"   seconds from popFrom to the peak; settling takes as long again
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class UnitLook : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> model;
  float popFrom = 0.35f;
  float popPeak = 1.25f;
  float popTime = 0.12f;  // seconds

  // Pops the figure each time the unit is switched on.
  void OnEnable() override;
  // Moves the walk to this unit's own step (once the animator has started it).
  void OnFirstFrame() override;

  // The share of the walk cycle (0..1) that the n-th unit to appear starts at: spread evenly
  // and without pattern over a crowd, the same in every run.
  static float WalkPhase(uint32_t n);

 private:
  void Pop();
  void OffsetWalk();
  bool walkOffset_ = false;
  static inline uint32_t appeared_ = 0;  // units that have appeared (the walk phases' sequence)
};

}  // namespace game
