// CameraShake: the battle's camera shakes when towers and bases are destroyed.
//
// Each is a shake-position tween on the main camera's transform, with vibrato 10, randomness
// 90, no snapping and fading out. The camera stands on a child of the rig (CameraMovement), so a
// shake never fights the rig's moves; the game and lose poses end a shake that still runs.
//
// Every shake jitters around the camera's rest position and ends there, however shakes overlap
// or end: a shake started during another one first puts the camera back at rest, and Settle
// (which the poses call before they stop the camera's tweens) does the same for a shake that is
// cut short.
#pragma once

namespace game {

class CameraShake {
 public:
  CameraShake() = delete;

  static void Shake(float duration, float strength);  // seconds, world units
  // Ends the shake that still runs, if any, with the camera back at its rest position.
  static void Settle();

  static constexpr float kTowerDuration = 0.1f;  // a tower falls
  static constexpr float kTowerStrength = 0.2f;
  static constexpr float kBaseDuration = 0.4f;  // one second after a base falls
  static constexpr float kBaseStrength = 0.5f;
};

}  // namespace game
