// EventSystem: routes pointers and typed text to the widgets.
//
// The input module (or the automation) reports each finger by id, in screen pixels with the
// origin at the top left:
//
//   EventSystem::Get().PointerDown(0, {540, 1700});
//   EventSystem::Get().PointerMove(0, {560, 1690});
//   EventSystem::Get().PointerUp(0, {560, 1690});
//
// A press goes to the topmost raycast-target graphic under it, over the active screen canvases
// in reverse drawing order, and from there to the nearest Selectable on it or above it. A
// press that lands on no selectable, on a non-interactable one, or while a Blocker is active,
// is swallowed. The selectable that took a press gets its drags and its release, and a click
// when the release is over it again. A press anywhere else ends the editing of a focused input
// field; typed text, backspace and submit go to the focused field.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "engine/scene/Ref.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class InputField;
class Selectable;

class EventSystem {
 public:
  static EventSystem& Get();  // adds the reset listener on first use

  void PointerDown(int pointerId, glm::vec2 screen);
  void PointerMove(int pointerId, glm::vec2 screen);
  void PointerUp(int pointerId, glm::vec2 screen);
  void CancelAllPointers();  // releases every held press without a click (the app was hidden)

  // The object of the topmost raycast-target graphic at a screen point, or null.
  SceneObject* Raycast(glm::vec2 screen) const;
  // The selectable a press at a screen point would go to (even if it is not interactable).
  Selectable* SelectableAt(glm::vec2 screen) const;

  // Text input, for the focused field.
  void TypeText(const std::string& utf8);
  void Backspace();
  void Submit();  // the enter key: ends the editing
  InputField* Focused() const;
  void SetFocus(InputField* field);
  // Told when a field gains (true) or loses (false) the focus: the platform starts and stops
  // text input and the on-screen keyboard.
  void SetTextInputListener(std::function<void(bool active)> listener);

  float dragThreshold = 10.0f;  // screen pixels a finger moves before drags are sent

  void Reset();

 private:
  EventSystem();
  void ReleaseWithoutClick(int pointerId, glm::vec2 screen);
  struct Pointer {
    Ref<Selectable> pressed;
    glm::vec2 start{0.0f};
    bool dragging = false;
  };
  std::map<int, Pointer> pointers_;
  Ref<InputField> focused_;
  std::function<void(bool)> textInputListener_;
};

}  // namespace engine::ui
