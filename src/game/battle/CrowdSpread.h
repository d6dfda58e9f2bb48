// CrowdSpread: a fresh unit steps aside from the spot where it appeared.
//
// A tower sends every unit from its one spawn point and a gate puts all its clones on the
// passing unit's spot, so without this a lane fills in single file. Before its first frame a
// unit with this component moves sideways (along its own right) by an amount of at most
// `width`, taken in turn from an evenly filling sequence, so thirty units walk as a crowd the
// width of the lane. The sideways step stays well inside a gate's reach: a unit at the edge of
// the spread still passes through a swaying gate at the far end of its sweep. The sequence is
// the crowd's own: the game's random numbers stay untouched.
//
// Content field: "width" (world units): the largest step to either side.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

class CrowdSpread : public engine::Component {
 public:
  float width = 0.12f;  // world units

  void OnFirstFrame() override;

  // The sideways step, as a share of `width` (-1..1), of the n-th unit to appear.
  static float Step(uint32_t n);

 private:
  static inline uint32_t spread_ = 0;  // units spread so far
};

}  // namespace game
