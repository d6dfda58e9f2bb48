// FallDebris: a falling tower or base breaks into a handful of chunky pieces.
//
// Placed on a building's model. When the building falls (Break), `pieces` blocks in the
// model's own colours burst from where it stood: they fly up and out, tumble, bounce on the
// ground, rest a moment and sink away (see Rubble, which moves them). The flash, fire and
// dust come with the "Explosion_Fire" effect and the camera's shake stays the building's;
// this adds the pieces only, once per building however often its fall is asked for.
//
// Content fields (world units, seconds, degrees):
//   "pieces"     how many
//   "pieceSize"  [min, max] edge of a piece
//   "speed"      [min, max] launch speed; "lift": share of it that goes upward
//   "height"     where the pieces start above the building's foot, [min, max]
//   "spread"     how far from the centre they start, within the building's footprint
//   "spin"       largest tumble, degrees per second
//   "colors"     the pieces' colours in turn; empty: the model's own shapes' colours
//   "lifetime"   seconds until the last piece is gone
//   "mesh"       shape of a piece (box, roundedBox, ...)
//   "seed"       the pieces' own random sequence (the game's random numbers stay untouched)
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/scene/Component.h"

namespace game {

class FallDebris : public engine::Component {
 public:
  int pieces = 8;
  glm::vec2 pieceSize{0.07f, 0.13f};
  glm::vec2 speed{1.0f, 1.8f};
  float lift = 0.7f;
  glm::vec2 height{0.15f, 0.6f};
  float spread = 0.15f;
  float spin = 540.0f;
  std::vector<engine::Color> colors;
  float lifetime = 1.8f;
  engine::MeshShape mesh = engine::MeshShape::RoundedBox;
  uint32_t seed = 0;

  // The fall of `building`: the pieces of its model's FallDebris (on it or below it) burst out
  // under the building's parent, so they outlive the building and go with the level. Returns
  // the object holding them, or null (no FallDebris, or this one has broken already).
  static engine::SceneObject* Break(const engine::SceneObject& building);
  engine::SceneObject* Scatter(const engine::SceneObject& building);

  bool IsBroken() const { return broken_; }

 private:
  std::vector<engine::Color> PieceColours() const;
  bool broken_ = false;
};

}  // namespace game
