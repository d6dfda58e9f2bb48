// GameCamera: the game camera's vertical field of view, as the game core sets it.
//
// It stands in for the render module's camera until that is in place: the reference names the
// object that carries the camera, a camera reads as 60 degrees and setting it changes nothing.
#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class GameCamera {
 public:
  GameCamera() = delete;

  using Ref = engine::Ref<engine::SceneObject>;  // the object that carries the camera

  static float FieldOfView(const Ref& cam);  // vertical, degrees
  static void SetFieldOfView(const Ref& cam, float degrees);
};

}  // namespace game
