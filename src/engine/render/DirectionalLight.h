// DirectionalLight: the sun of the scene, with a sky-and-ground ambient and the blob shadows.
//
// The light shines along its object's forward axis. Without one the scene uses these defaults
// from a sun high behind the player's left shoulder. The blob shadows lie flat at `groundHeight`.
#pragma once

#include "engine/render/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class DirectionalLight : public Component {
 public:
  Color color = Rgb(0xFFF4E0);
  float intensity = 0.75f;
  Color ambientSky = Rgb(0xC4DDF5);     // light from above
  Color ambientGround = Rgb(0x8A8FA0);  // light bounced from below
  float shadowStrength = 0.32f;         // blob darkness, 0..1
  float groundHeight = 0.0f;            // world y of the blobs

  // The defaults' direction: down, forward and to the right.
  static glm::vec3 DefaultDirection();
  static DirectionalLight* main();  // the first enabled one, or null

  void OnEnable() override;
  void OnDisable() override;
  ~DirectionalLight() override;

 private:
  bool registered_ = false;
};

}  // namespace engine
