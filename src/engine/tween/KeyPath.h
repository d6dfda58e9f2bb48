// KeyPath: an offset that moves through a row of key points in equal time slices and ends at
// zero, the shape of punch and shake tweens.
//
// A punch swings along its vector, overshoots backwards by the elasticity, and settles with
// shrinking swings; a shake jumps between random points around the rest position, fading out
// when asked. Both end exactly at zero, so the target comes back to where it started.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class KeyPath {
 public:
  // vibrato: swings per second; elasticity in [0, 1]: how far each swing goes back past rest.
  static KeyPath Punch(glm::vec3 punch, float duration, int vibrato, float elasticity);
  // The same, built in place (a path kept for reuse keeps its room for the points).
  void MakePunch(glm::vec3 punch, float duration, int vibrato, float elasticity);
  // strength: largest offset (world units); randomness in degrees (0..180): how far each new
  // direction strays from the opposite of the previous one. Draws from engine::Random.
  static KeyPath Shake(float duration, float strength, int vibrato, float randomness, bool fadeOut);

  // The offset at progress t in [0, 1]; At(0) and At(1) are zero.
  glm::vec3 At(float t) const;
  const std::vector<glm::vec3>& points() const { return points_; }

 private:
  std::vector<glm::vec3> points_;  // starts and ends with zero
  bool smooth_ = false;            // sine-shaped between points (punch) or straight (shake)
};

}  // namespace engine
