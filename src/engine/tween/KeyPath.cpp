#include "engine/tween/KeyPath.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/random/Random.h"

namespace engine {

namespace {

int SwingCount(float duration, int vibrato) {
  return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// A unit vector turned from `dir` by `degrees` about the view axis, with a little depth.
glm::vec3 Turned(glm::vec3 dir, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {dir.x * c - dir.y * s, dir.x * s + dir.y * c, dir.z};
}

}  // namespace

KeyPath KeyPath::Punch(glm::vec3 punch, float duration, int vibrato, float elasticity) {
  KeyPath path;
  path.MakePunch(punch, duration, vibrato, elasticity);
  return path;
}

void KeyPath::MakePunch(glm::vec3 punch, float duration, int vibrato, float elasticity) {
  smooth_ = true;
  const int swings = SwingCount(duration, vibrato);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  points_.clear();
  points_.push_back(glm::vec3(0.0f));
  for (int i = 0; i < swings - 1; ++i) {
    // Each swing is a little smaller than the one before; odd swings go back past rest.
    const float decay = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
    const float side = (i % 2 == 0) ? 1.0f : -elasticity;
    points_.push_back(punch * decay * side);
  }
  points_.push_back(glm::vec3(0.0f));
}

KeyPath KeyPath::Shake(float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
  KeyPath path;
  const int jumps = SwingCount(duration, vibrato);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  path.points_.push_back(glm::vec3(0.0f));
  float angle = Random::Range(0.0f, 360.0f);
  glm::vec3 dir = Turned({1, 0, 0}, angle);
  for (int i = 0; i < jumps - 1; ++i) {
    const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(jumps) : 1.0f;
    // The next jump heads roughly the other way, strayed by up to `randomness` degrees.
    dir = Turned(-dir, Random::Range(-randomness, randomness));
    dir.z = Random::Range(-0.5f, 0.5f) * (randomness / 180.0f);
    path.points_.push_back(glm::normalize(dir) * strength * fade);
  }
  path.points_.push_back(glm::vec3(0.0f));
  return path;
}

glm::vec3 KeyPath::At(float t) const {
  if (points_.size() < 2) return glm::vec3(0.0f);
  t = std::clamp(t, 0.0f, 1.0f);
  const float scaled = t * static_cast<float>(points_.size() - 1);
  const size_t i = std::min(static_cast<size_t>(scaled), points_.size() - 2);
  float local = scaled - static_cast<float>(i);
  if (smooth_) local = 0.5f - 0.5f * std::cos(local * glm::pi<float>());
  return glm::mix(points_[i], points_[i + 1], local);
}

}  // namespace engine
