/*
 * Moves a list of pieces with its own simple motion step. OnFrame passes the frame time to Step,
 * which ages the whole rubble, destroys it at the end of its lifetime, and until then moves and
 * scales each piece whose object still exists.
 */
#include "game/presentation/Rubble.h"

#include <algorithm>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace game {

LANEFALL_COMPONENT(Rubble, r.Field("lifetime", &Rubble::lifetime)
                               .Field("sinkTime", &Rubble::sinkTime)
                               .Field("gravity", &Rubble::gravity)
                               .Field("bounce", &Rubble::bounce)
                               .Field("groundDrag", &Rubble::groundDrag));

namespace {

constexpr float kRestSpeed = 0.15f;  // slower than this after a bounce, a piece lies still

}  // namespace

void Rubble::Add(Piece piece) {
  pieces_.push_back(std::move(piece));
}

void Rubble::OnFrame() {
  Step(engine::Time::deltaTime());
}

void Rubble::Step(float dt) {
  if (dt <= 0.0f) return;
  age_ += dt;
  if (age_ >= lifetime) {
    engine::Destroy(&object());
    return;
  }
  const float sinkFrom = lifetime - sinkTime;
  // With the defaults shrinking starts at 1.35 s; at 1.575 s the scale is 0.225 / 0.45 = 0.5.
  // Testing sinkTime avoids a division by zero.
  const float scale = age_ <= sinkFrom || sinkTime <= 0.0f ? 1.0f : (lifetime - age_) / sinkTime;
  for (Piece& piece : pieces_) {
    if (!piece.object) continue;
    Move(piece, dt);
    piece.object->transform().SetLocalScale(glm::vec3(std::max(0.0f, scale)));
  }
}

void Rubble::Move(Piece& piece, float dt) const {
  engine::Transform& t = piece.object->transform();
  glm::vec3 position = t.localPosition();
  piece.velocity.y -= gravity * dt;
  position += piece.velocity * dt;
  if (position.y < piece.halfHeight) {
    // A bounce: most of the fall and of the slide is lost; a slow piece stays down.
    position.y = piece.halfHeight;
    // With the default bounce, a fall at 2 rebounds at 0.7; one at 0.4 gives 0.14, under
    // kRestSpeed, and stops.
    piece.velocity.y = -piece.velocity.y * bounce;
    piece.velocity.x *= groundDrag;
    piece.velocity.z *= groundDrag;
    piece.spinSpeed *= groundDrag;
    if (piece.velocity.y < kRestSpeed) {
      piece.velocity.y = 0.0f;
      // A piece still sliding is pulled under the ground again by the next frame's gravity, so
      // groundDrag slows it once more.
      if (glm::length(piece.velocity) < kRestSpeed) piece.velocity = glm::vec3(0.0f);
    }
  }
  t.SetLocalPosition(position);
  if (piece.spinSpeed != 0.0f) {
    // The turn multiplies from the left, so spinAxis is in the parent's axes; it must have unit
    // length.
    const glm::quat turn = glm::angleAxis(glm::radians(piece.spinSpeed * dt), piece.spinAxis);
    t.SetLocalRotation(glm::normalize(turn * t.localRotation()));
  }
}

}  // namespace game
