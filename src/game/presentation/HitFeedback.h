// HitFeedback: a building shudders and flashes when a unit hits it.
//
// Placed on a tower's or base's model. A hit flashes every shape of the model toward
// `flashColor` and back over `flashTime` (a hit while a flash is still bright adds none, so a
// stream of hits makes the building pulse), and shakes the model by up to `shake` world units for
// `shakeTime` (one shake at a time: a crowd hammering a tower keeps it trembling rather than
// piling shakes up). Each shake swings along its own level direction, taken from an even
// sequence, never from the game's random numbers, so hits leave the battle's draws alone. The
// building's own object never moves: only its drawing does.
//
// Content fields (seconds, world units):
//   "flashColor", "flashAmount" (0..1: how far the colours go toward it), "flashTime"
//   "shake", "shakeTime"
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace game {

class HitFeedback : public engine::Component {
 public:
  engine::Color flashColor{1.0f};
  float flashAmount = 0.65f;
  float flashTime = 0.12f;  // seconds
  float shake = 0.025f;     // world units
  float shakeTime = 0.18f;  // seconds

  // The hit of `building`: its model's HitFeedback (on it or below it) plays; none, nothing.
  static void Hit(const engine::SceneObject& building);
  void Play();

  // The colour each shape of the model has when it is not flashing, in the model's order.
  const std::vector<engine::Color>& RestColours();
  bool IsFlashing() const { return flashLeft_ > 0.0f; }
  // The level unit direction the n-th shake swings along.
  static glm::vec3 ShudderDirection(uint32_t n);

  void OnFrame() override;

 private:
  void TakeShapes();
  void Tint(float strength);

  struct Shape {
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Color rest;
  };
  std::vector<Shape> shapes_;
  std::vector<engine::Color> restColours_;
  bool hasShapes_ = false;
  float flashLeft_ = 0.0f;  // seconds
  uint32_t shudders_ = 0;   // shakes played so far
  engine::Tween shakeTween_;
};

}  // namespace game
