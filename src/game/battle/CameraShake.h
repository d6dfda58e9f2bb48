// CameraShake: the battle's camera shakes when towers and bases are destroyed.
//
// Each is a shake-position tween on the main camera's transform (the game manager's `cam`
// object) with vibrato 10, randomness 90, no snapping and fading out.
#pragma once

namespace game {

class CameraShake {
 public:
  CameraShake() = delete;

  static void Shake(float duration, float strength);  // seconds, world units

  static constexpr float kTowerDuration = 0.1f;  // a tower falls
  static constexpr float kTowerStrength = 0.2f;
  static constexpr float kBaseDuration = 0.4f;  // one second after a base falls
  static constexpr float kBaseStrength = 0.5f;
};

}  // namespace game
