/*
 * Turns drags into rig movement and pinches or wheel turns into field-of-view changes, on the
 * preparation screen only. OnFrame collects the input and passes it to HandleTouch and then
 * HandleMouse, which both end in PanCamera and ZoomCamera, where the bounds are applied. Touch and
 * mouse share lastPanPosition, the point from which the next pan step is measured.
 */
#include "game/presentation/PanAndZoom.h"

#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/core/GameManager.h"
#include "game/ui/UIManager.h"

namespace game {

using engine::Input;
using engine::Pointer;
using engine::PointerPhase;

LANEFALL_COMPONENT(PanAndZoom, r.Field("PanSpeed", &PanAndZoom::PanSpeed)
                                   .Field("BoundsX", &PanAndZoom::BoundsX)
                                   .Field("BoundsZ", &PanAndZoom::BoundsZ)
                                   .Field("ZoomBounds", &PanAndZoom::ZoomBounds));

void PanAndZoom::OnCreate() {
  engine::Camera* found = GetComponent<engine::Camera>();
  if (found == nullptr) found = GetComponentInChildren<engine::Camera>(true);
  cam = found;
}

void PanAndZoom::OnFirstFrame() {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  // Replaces the content's ZoomBounds whenever a GameManager exists. With the base field of view
  // as upper limit, the player can close in from it but not widen past it.
  ZoomBounds[0] = gm->baseFOV * kZoomFloor;
  ZoomBounds[1] = gm->baseFOV;
}

void PanAndZoom::OnFrame() {
  const Input& input = Input::Get();
  const bool held = input.MouseButtonHeld(engine::MouseButton::Left);
  const bool wentDown = held && !mouseHeldLastFrame_;
  mouseHeldLastFrame_ = held;

  const UIManager* ui = UIManager::Instance();
  if (ui == nullptr || ui->currState != UISTATE::PREPSCREEN) return;
  std::vector<Pointer> touches;
  // Mouse pointers are left out, so that they do not count as fingers when one touch is told from
  // two.
  for (const Pointer& p : input.pointers()) {
    if (!p.isMouse) touches.push_back(p);
  }
  HandleTouch(touches);
  HandleMouse(wentDown, held, input.mousePosition(), input.wheelDelta());
}

void PanAndZoom::HandleTouch(const std::vector<Pointer>& touches) {
  if (touches.size() == 2) {
    const std::array<glm::vec2, 2> pair{touches[0].position, touches[1].position};
    if (wasZoomingLastFrame) {
      const float newDistance = glm::distance(pair[0], pair[1]);
      const float oldDistance = glm::distance(lastZoomPositions[0], lastZoomPositions[1]);
      // Fingers moving apart give a positive offset, which narrows the field of view and so zooms
      // in.
      ZoomCamera(newDistance - oldDistance, ZoomSpeedTouch);
    } else {
      wasZoomingLastFrame = true;  // the pinch's first frame only records the fingers
    }
    lastZoomPositions = pair;
    return;
  }
  // The next pinch must record its fingers afresh, or its first step would be measured against the
  // previous pinch.
  wasZoomingLastFrame = false;
  if (touches.size() != 1) return;
  const Pointer& touch = touches[0];
  if (touch.phase == PointerPhase::Began) {
    lastPanPosition = glm::vec3(touch.position, 0.0f);
    panFingerId = touch.id;
  } else if (touch.id == panFingerId && touch.phase == PointerPhase::Moved) {
    PanCamera(glm::vec3(touch.position, 0.0f));
  }
}

void PanAndZoom::HandleMouse(bool leftWentDown, bool leftHeld, glm::vec2 position, float wheel) {
  // The press only sets the starting point; panning begins with the following frame.
  if (leftWentDown) {
    lastPanPosition = glm::vec3(position, 0.0f);
  } else if (leftHeld) {
    PanCamera(glm::vec3(position, 0.0f));
  }
  ZoomCamera(wheel, ZoomSpeedMouse);
}

// Unlike std::clamp, this is defined even for reversed bounds, where the lower test comes first:
// value 7 with lower 10 and upper 5 gives 10.
float PanAndZoom::ClampLowerFirst(float value, float lower, float upper) {
  if (value < lower) return lower;
  if (value > upper) return upper;
  return value;
}

void PanAndZoom::PanCamera(glm::vec3 newPanPosition) {
  // Old minus new, so the rig moves against the drag and the ground appears to go with it.
  const glm::vec3 offset = lastPanPosition - newPanPosition;
  // Pointers are in window pixels, which grow downwards; viewport fractions grow upwards: a
  // drag towards the top of the screen moves the rig back, so the field follows the finger.
  const glm::vec2 viewport(offset.x / static_cast<float>(engine::Screen::windowWidth()),
                           -offset.y / static_cast<float>(engine::Screen::windowHeight()));
  // Dragging 100 pixels right in a window 1000 wide gives -0.1, so a PanSpeed of 20 moves the rig
  // by -2 in x. Dividing by the window size makes a pan independent of resolution.
  glm::vec3 position =
      transform().position() + glm::vec3(viewport.x * PanSpeed, 0.0f, viewport.y * PanSpeed);
  position.x = ClampLowerFirst(position.x, BoundsX[0], BoundsX[1]);
  position.z = ClampLowerFirst(position.z, BoundsZ[0], BoundsZ[1]);
  transform().SetPosition(position);
  // Updated even when a bound stopped the rig, so dragging back moves it at once.
  lastPanPosition = newPanPosition;
}

void PanAndZoom::ZoomCamera(float offset, float speed) {
  // A still wheel reports 0 and leaves the field of view untouched, without even clamping it.
  if (offset == 0.0f || !cam) return;
  cam->fieldOfView =
      ClampLowerFirst(cam->fieldOfView - offset * speed, ZoomBounds[0], ZoomBounds[1]);
}

}  // namespace game
