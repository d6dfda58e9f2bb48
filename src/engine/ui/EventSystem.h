// EventSystem: routes pointers and typed text to the widgets.
//
// It is fed by UiInput, at the end of the one input path (Input.h tells it): each of Input's
// pointers (a finger or the mouse) by its id, in window pixels with the origin at the top left,
// and the typed text, backspace and return of the frame. Nothing else calls the routing
// functions below; its own tests do, to try the routing in isolation.
//
// A press goes to the topmost raycast-target graphic under it, over the active screen canvases
// in reverse drawing order, and from there to the nearest Selectable on it or above it. A
// press that lands on no selectable, on a non-interactable one, or while a Blocker is active,
// is swallowed. The selectable that took a press gets its drags and its release, and a click
// when the release is over it again. A press anywhere else ends the editing of a focused input
// field; typed text, backspace and submit go to the focused field. While a field has the focus,
// Input's text entry is started (on a phone the keyboard shows); it stops when the focus goes.
#pragma once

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
  void PointerCancel(int pointerId, glm::vec2 screen);  // released without a click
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
  void SetFocus(InputField* field);  // starts or stops Input's text entry with the focus

  float dragThreshold = 10.0f;  // screen pixels a finger moves before drags are sent

  void Reset();

 private:
  EventSystem();
  struct Pointer {
    Ref<Selectable> pressed;
    glm::vec2 start{0.0f};
    bool dragging = false;
  };
  std::map<int, Pointer> pointers_;
  Ref<InputField> focused_;
};

}  // namespace engine::ui
