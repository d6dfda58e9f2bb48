#include "engine/ui/UiInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

UiInput& UiInput::Get() {
  static UiInput uiInput;
  return uiInput;
}

UiInput::UiInput() {
  Input::Get();  // Input's system is in place too, so the events this frame routes are applied
  Engine::Get().Attach(FrameSystem::UiPointerRoute, [this] { RouteFrame(); });
}

void UiInput::RouteFrame() {
  const Input& input = Input::Get();
  EventSystem& events = EventSystem::Get();
  // By index, reading the list afresh: a click's handler may reset the engine (tests), which
  // empties the list under the loop.
  for (size_t i = 0; i < input.pointers().size(); ++i) {
    const Pointer p = input.pointers()[i];
    switch (p.phase) {
      case PointerPhase::Began:
        events.PointerDown(p.id, p.position);
        break;
      case PointerPhase::Moved:
        events.PointerMove(p.id, p.position);
        break;
      case PointerPhase::Ended:
        events.PointerUp(p.id, p.position);
        break;
      case PointerPhase::Cancelled:
        events.PointerCancel(p.id, p.position);
        break;
      case PointerPhase::Stationary:
        break;
    }
  }
  if (!input.typedText().empty()) events.TypeText(input.typedText());
  if (input.KeyPressed(Key::Backspace)) events.Backspace();
  if (input.KeyPressed(Key::Return)) events.Submit();
}

}  // namespace engine::ui
