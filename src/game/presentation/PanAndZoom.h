// PanAndZoom: the player's pan and zoom of the battlefield on the preparation screen.
//
// It stands on the camera rig (the camera is the one on the same object, else the one below
// it), so the rig's game pose takes any pan back. It acts only while the UI manager's state is
// PREPSCREEN, every frame:
//   one finger     drags the view: the rig moves in world x and z so the field follows the
//                  finger, PanSpeed world units per full screen width (or height) of drag
//   two fingers    pinch: from the pinch's second frame on, the change of the fingers'
//                  distance in pixels × ZoomSpeedTouch is taken off the field of view
//   mouse          left-button drag pans the same way; the wheel × ZoomSpeedMouse zooms
// Fingers and the mouse are read side by side (a phone has only fingers, a desktop both).
// After a pan the rig's x is clamped into BoundsX and its z into BoundsZ, each as
// "below the lower bound: the lower bound, else above the upper: the upper", so bounds whose
// lower value is above the upper pin the rig to one of them. Zooming keeps the field of view in
// ZoomBounds, which the first frame sets to [0.6 × base, base]: zooming only narrows the view.
// The pan and pinch memory persists between states; the next finger that touches resets it.
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class PanAndZoom : public engine::Component {
 public:
  // Set in the scene.
  float PanSpeed = 20.0f;                         // world units per full screen of drag
  std::array<float, 2> BoundsX{-10.0f, 5.0f};     // [lower, upper] of the rig's world x
  std::array<float, 2> BoundsZ{-2.0f, -4.0f};     // [lower, upper] of the rig's world z
  std::array<float, 2> ZoomBounds{10.0f, 85.0f};  // field of view, degrees; set at first frame

  static inline float ZoomSpeedTouch = 2.0f;  // degrees per pixel of pinch-distance change
  static inline float ZoomSpeedMouse = 2.0f;  // degrees per wheel step

  engine::Ref<engine::Camera> cam;   // found on creation
  glm::vec3 lastPanPosition{0.0f};   // screen pixels at the previous pan step
  int32_t panFingerId = 0;           // the finger that started the current one-finger pan
  bool wasZoomingLastFrame = false;  // a two-finger pinch is going on
  std::array<glm::vec2, 2> lastZoomPositions{};  // the pinch's fingers at its previous frame

  static constexpr float kZoomFloor = 0.6f;  // the narrowest view, as a share of the base

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // The steps of a frame (public for tests).
  void HandleTouch(const std::vector<engine::Pointer>& touches);
  void HandleMouse(bool leftWentDown, bool leftHeld, glm::vec2 position, float wheel);
  void PanCamera(glm::vec3 newPanPosition);  // screen pixels
  void ZoomCamera(float offset, float speed);

  // "Below lower: lower, else above upper: upper" (the order matters for inverted bounds).
  static float ClampLowerFirst(float value, float lower, float upper);

 private:
  bool mouseHeldLastFrame_ = false;
};

}  // namespace game
