/*
 * Routes pointer presses and typed text to widgets. A press is tested against the screen canvases,
 * climbs from the object hit to the nearest active selectable, and is remembered by pointer id, so
 * drags and the release go to that widget wherever the pointer is by then. Widgets are held
 * through Ref and checked again after the release callback, which may have removed them. The
 * focused field is kept separately, and changing it starts or stops text input.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Group.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {

// The topmost hit in `object`'s subtree: children draw above their parent, later siblings
// above earlier ones.
SceneObject* HitTest(SceneObject& object, glm::vec3 world) {
  if (!object.activeSelf()) return nullptr;
  if (const Group* g = object.GetComponent<Group>(); g && g->enabled() && !g->blocksRaycasts) {
    return nullptr;
  }
  const Mask* mask = object.GetComponent<Mask>();
  // Outside the mask only the children are cut off; the object's own graphics are still tested
  // below.
  const bool clipped = mask && mask->enabled() && !mask->Contains(world);
  const auto& children = object.children();
  for (auto it = children.rbegin(); it != children.rend() && !clipped; ++it) {
    if (SceneObject* hit = HitTest(**it, world)) return hit;
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled() && graphic->raycastTarget && graphic->Hit(world)) return &object;
  }
  return nullptr;
}

PointerEvent MakeEvent(int id, glm::vec2 screen) {
  return {id, screen, Canvas::ScreenToWorld(screen)};
}

}  // namespace

EventSystem& EventSystem::Get() {
  static EventSystem system;
  return system;
}

EventSystem::EventSystem() {
  Engine::Get().AddResetListener([this] { Reset(); });
}

void EventSystem::Reset() {
  pointers_.clear();
  // Presses and focus are dropped here without telling the widgets, unlike in CancelAllPointers
  // and SetFocus.
  focused_ = nullptr;
  Input::Get().StopTextInput();
  dragThreshold = 10.0f;
}

SceneObject* EventSystem::Raycast(glm::vec2 screen) const {
  // Hits are tested against rectangles, so changes made since the last layout must be applied
  // first.
  Canvas::LayoutAll();
  const glm::vec3 world = Canvas::ScreenToWorld(screen);
  const auto canvases = Canvas::ActiveInOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (!(*it)->IsScreenSpace()) continue;
    if (SceneObject* hit = HitTest((*it)->object(), world)) return hit;
  }
  return nullptr;
}

Selectable* EventSystem::SelectableAt(glm::vec2 screen) const {
  for (SceneObject* o = Raycast(screen); o != nullptr; o = o->parent()) {
    for (Selectable* s : o->GetComponents<Selectable>()) {
      // Interactability is not asked here: a non-interactable widget ends the climb, so the press
      // never passes to a selectable above it.
      if (s->IsActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screen) {
  PointerCancel(pointerId, screen);  // a release that never came ends the old press
  Pointer& pointer = pointers_[pointerId];
  pointer.start = screen;
  if (Blocker::AnyActive()) return;
  Selectable* target = SelectableAt(screen);
  // Comes before the interactable check, so a press on nothing or on an unusable widget also ends
  // the editing; under a blocker the focus stays.
  if (InputField* field = Focused(); field && field != target) SetFocus(nullptr);
  if (target == nullptr || !target->IsInteractable()) return;
  // Stored before the callback, and the entry is not touched after it, since the callback may
  // cancel the press and erase it.
  pointer.pressed = target;
  target->OnPointerDown(MakeEvent(pointerId, screen));
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screen) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.pressed) return;
  Pointer& pointer = it->second;
  // With a threshold of 10, a move to 6 pixels from the start sends nothing and one to 12 starts
  // the drag; coming back to 3 still sends drags.
  if (!pointer.dragging && glm::distance(screen, pointer.start) < dragThreshold) return;
  pointer.dragging = true;
  if (pointer.pressed->IsInteractable())
    pointer.pressed->OnPointerDrag(MakeEvent(pointerId, screen));
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screen) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Ref<Selectable> pressed = it->second.pressed;
  // Erased before the callbacks, so a cancel made inside one cannot release this press a second
  // time.
  pointers_.erase(it);
  if (!pressed) return;
  const PointerEvent e = MakeEvent(pointerId, screen);
  pressed->OnPointerUp(e);
  // A click needs the release over the same widget, still usable, with nothing blocking.
  if (!pressed || Blocker::AnyActive() || !pressed->IsInteractable()) return;
  if (SelectableAt(screen) == pressed.get()) pressed->OnPointerClick(e);
}

void EventSystem::PointerCancel(int pointerId, glm::vec2 screen) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Ref<Selectable> pressed = it->second.pressed;
  pointers_.erase(it);
  if (pressed) pressed->OnPointerUp(MakeEvent(pointerId, screen));
}

void EventSystem::CancelAllPointers() {
  while (!pointers_.empty()) {
    // Starting from the first entry each time stays valid when a callback changes the map. The
    // release reports where the press began.
    PointerCancel(pointers_.begin()->first, pointers_.begin()->second.start);
  }
}

void EventSystem::TypeText(const std::string& utf8) {
  if (InputField* field = Focused()) field->AppendText(utf8);
}

void EventSystem::Backspace() {
  if (InputField* field = Focused()) field->DeleteBackward();
}

void EventSystem::Submit() {
  SetFocus(nullptr);
}

InputField* EventSystem::Focused() const {
  return focused_.get();
}

void EventSystem::SetFocus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // Changed before both callbacks, so Focused() already gives the new field inside them.
  focused_ = field;
  if (old) old->OnFocusChanged(false);
  if (field) field->OnFocusChanged(true);
  if (field) {
    Input::Get().StartTextInput();
  } else {
    Input::Get().StopTextInput();
  }
}

}  // namespace engine::ui
