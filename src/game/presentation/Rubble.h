// Rubble: the pieces of a fallen building on their way down, and then gone.
//
// Each child of the rubble's object is one piece: FallDebris makes them and hands each its
// launch velocity and tumble here. Every frame (scaled time) a piece falls with gravity,
// tumbles, bounces on the ground (y = 0 under the rubble) losing most of its speed, and comes
// to rest; for the last `sinkTime` seconds of the rubble's `lifetime` the pieces shrink away,
// and then the rubble removes itself. A fixed number of pieces in arrays sized once.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Rubble : public engine::Component {
 public:
  float lifetime = 1.8f;     // seconds
  float sinkTime = 0.45f;    // seconds of shrinking at the end
  float gravity = 7.0f;      // world units per second squared
  float bounce = 0.35f;      // share of the downward speed kept by a bounce
  float groundDrag = 0.55f;  // share of the sideways speed and tumble kept by a bounce

  struct Piece {
    engine::Ref<engine::SceneObject> object;
    glm::vec3 velocity{0.0f};  // world units per second
    glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
    float spinSpeed = 0.0f;  // degrees per second
    float halfHeight = 0.05f;
    glm::vec3 size{0.1f};
  };

  void Add(Piece piece);
  const std::vector<Piece>& pieces() const { return pieces_; }
  float age() const { return age_; }

  void OnFrame() override;
  // Moves every piece on by `dt` seconds.
  void Step(float dt);

 private:
  void Move(Piece& piece, float dt) const;
  std::vector<Piece> pieces_;
  float age_ = 0.0f;  // seconds
};

}  // namespace game
