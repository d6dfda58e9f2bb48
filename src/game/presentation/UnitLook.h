// UnitLook: how a unit is drawn on top of its walk: a pop when it appears, its own step, its own
// place in the crowd.
//
// The unit's figure (the `model` object; the walk and win clips animate its "Pose" child) starts
// small and pops up past its size and back each time the unit is switched on, so a tower's spawn
// and a gate's clones read as the crowd swelling. The figure also eases sideways, along the
// unit's own right, to a place of its own within `spread` of the unit: a tower sends every unit
// from one spawn point and a gate puts its clones on the passing unit's spot, so without this a
// lane fills in single file. The places come in turn from an evenly filling sequence, so thirty
// units stand as thirty across the lane. Each unit also starts its walk at its own point of the
// cycle, so a crowd bobs like people rather than in lockstep.
//
// Only the drawing moves: the unit's position, agent and contacts are the battle's, so a figure
// stands a little beside where the battle sees its unit. `spread` is kept small enough that a
// figure stays inside its lane and between a gate's posts while its unit passes the gate at the
// far end of the gate's sweep (posts 0.31 from the gate's middle, sway 0.15).
//
// The squash of a unit that is used up belongs to the "Hit" and "HitEnemy" effects, because the
// unit itself is gone in the frame of its contact; they start where the figure stands.
//
// Content fields:
//   "model"      {"ref": path}: the figure (the unit's "Model" child)
//   "popFrom"    scale the figure starts from (share of its size)
//   "popPeak"    scale it overshoots to before it settles at 1
//   "popTime"    seconds from popFrom to the peak; settling takes as long again
//   "spread"     the largest sideways place of the figure, to either side (world units; 0: none)
//   "spreadTime" seconds the figure takes to ease out to its place
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class UnitLook : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> model;
  float popFrom = 0.35f;
  float popPeak = 1.25f;
  float popTime = 0.12f;     // seconds
  float spread = 0.0f;       // world units
  float spreadTime = 0.35f;  // seconds

  // Pops the figure and sends it to a fresh place in the crowd each time the unit is switched on.
  void OnEnable() override;
  // Moves the walk to this unit's own step (once the animator has started it).
  void OnFirstFrame() override;

  // The share of the walk cycle (0..1) that the n-th unit to appear starts at: spread evenly
  // and without pattern over a crowd, the same in every run.
  static float WalkPhase(uint32_t n);
  // The sideways place of the n-th unit to appear, as a share of `spread` (-1..1), filling the
  // range as evenly.
  static float SideStep(uint32_t n);
  // Where `unit`'s figure stands: its model's place when it has a UnitLook, else the unit's own.
  static glm::vec3 FigurePosition(const engine::SceneObject& unit);

 private:
  void Pop(engine::SceneObject& figure);
  void Spread(engine::SceneObject& figure);
  void OffsetWalk();
  bool walkOffset_ = false;
  static inline uint32_t appeared_ = 0;  // units that have appeared (the walk phases' sequence)
  static inline uint32_t placed_ = 0;    // figures given a place (the side steps' sequence)
};

}  // namespace game
