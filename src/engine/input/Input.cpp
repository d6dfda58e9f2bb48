/*
 * Turns queued device events into one frame's pointer, mouse, wheel, key and text state. The Feed
 * methods only append to a queue; BeginFrame ages the previous frame's state, then applies events
 * in arrival order until one asks to wait. Touches and the left mouse button both go through
 * ApplyPointer, which settles phases and deltas, while fingers_ and mousePointerDown_ remember
 * which device holds a pointer. A handler that answers false must leave finger and button state
 * unchanged, because the same event is applied again next frame.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Input& Input::Get() {
  static Input input;
  return input;
}

Input::Input() {
  Engine::Get().Attach(FrameSystem::InputFrame, [this] { BeginFrame(); });
  Engine::Get().AddResetListener([this] { Clear(); });
}

const Pointer* Input::FindPointer(int id) const {
  for (const Pointer& p : pointers_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

Pointer* Input::Find(int id) {
  return const_cast<Pointer*>(static_cast<const Input*>(this)->FindPointer(id));
}

bool Input::MouseButtonHeld(MouseButton button) const {
  return (mouseButtons_ & (1u << static_cast<int>(button))) != 0;
}

bool Input::KeyPressed(Key key) const {
  return (keysPressed_ & (1u << static_cast<int>(key))) != 0;
}

void Input::StartTextInput() {
  if (textInputActive_) return;
  textInputActive_ = true;
  if (textInputHandler_) textInputHandler_(true);
}

void Input::StopTextInput() {
  if (!textInputActive_) return;
  textInputActive_ = false;
  if (textInputHandler_) textInputHandler_(false);
}

void Input::SetTextInputHandler(std::function<void(bool active)> handler) {
  textInputHandler_ = std::move(handler);
}

void Input::FeedTouch(int64_t finger, PointerPhase phase, glm::vec2 position) {
  queue_.push_back({EventKind::Touch, phase, finger, position, 0.0f, {}});
}

void Input::FeedMouseButton(MouseButton button, bool down, glm::vec2 position) {
  queue_.push_back({EventKind::MouseButton,
                    down ? PointerPhase::Began : PointerPhase::Ended,
                    static_cast<int64_t>(button),
                    position,
                    0.0f,
                    {}});
}

void Input::FeedMouseMove(glm::vec2 position) {
  queue_.push_back({EventKind::MouseMove, PointerPhase::Moved, 0, position, 0.0f, {}});
}

void Input::FeedWheel(float steps) {
  queue_.push_back({EventKind::Wheel, PointerPhase::Stationary, 0, {}, steps, {}});
}

void Input::FeedKey(Key key) {
  queue_.push_back({EventKind::Key, PointerPhase::Began, static_cast<int64_t>(key), {}, 0.0f, {}});
}

void Input::FeedText(std::string_view utf8) {
  queue_.push_back({EventKind::Text, PointerPhase::Began, 0, {}, 0.0f, std::string(utf8)});
}

void Input::BeginFrame() {
  AgePointers();
  size_t applied = 0;
  while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
  // The event that must wait and everything behind it stay queued in order. A quick tap queued as
  // Began, Ended leaves applied at 1, so the Ended is retried after the next frame's ageing.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void Input::AgePointers() {
  // Lifted pointers go first; the loop below would otherwise turn them Stationary and they would
  // linger as if still down.
  std::erase_if(pointers_, [](const Pointer& p) {
    return p.phase == PointerPhase::Ended || p.phase == PointerPhase::Cancelled;
  });
  for (Pointer& p : pointers_) {
    p.phase = PointerPhase::Stationary;
    p.delta = glm::vec2(0.0f);
  }
  wheelDelta_ = 0.0f;
  keysPressed_ = 0;
  typedText_.clear();
}

bool Input::Apply(const Event& e) {
  switch (e.kind) {
    case EventKind::Touch:
      return ApplyTouch(e);
    case EventKind::MouseButton:
      return ApplyMouseButton(e);
    case EventKind::MouseMove:
      mousePosition_ = e.position;
      return !mousePointerDown_ || ApplyPointer(0, true, PointerPhase::Moved, e.position);
    case EventKind::Wheel:
      wheelDelta_ += e.value;
      return true;
    case EventKind::Key:
      keysPressed_ |= static_cast<uint8_t>(1u << e.source);
      return true;
    case EventKind::Text:
      // Text is dropped if text input is off when the event is applied, whatever it was when the
      // event was fed.
      if (textInputActive_) typedText_ += e.text;
      return true;
  }
  return true;
}

bool Input::ApplyPointer(int id, bool isMouse, PointerPhase phase, glm::vec2 position) {
  Pointer* p = Find(id);
  const bool lifted =
      p != nullptr && (p->phase == PointerPhase::Ended || p->phase == PointerPhase::Cancelled);
  switch (phase) {
    case PointerPhase::Began:
      if (lifted) return false;  // lifted this frame: the new press starts next frame
      if (p != nullptr) return ApplyPointer(id, isMouse, PointerPhase::Moved, position);
      if (!multiTouch_ && AnyPointerDown()) return true;
      pointers_.push_back({id, position, glm::vec2(0.0f), PointerPhase::Began, isMouse});
      return true;
    case PointerPhase::Moved:
    case PointerPhase::Stationary:
      if (p == nullptr || lifted || position == p->position) return true;
      p->delta += position - p->position;
      p->position = position;
      // A press that moves in its first frame stays Began so readers still see it: pressed at x 10
      // and moved to 14, it shows Began at 14 with a delta of 4.
      if (p->phase != PointerPhase::Began) p->phase = PointerPhase::Moved;
      return true;
    case PointerPhase::Ended:
    case PointerPhase::Cancelled:
      if (p == nullptr || lifted) return true;
      if (p->phase == PointerPhase::Began) return false;  // let the press be seen first
      p->delta += position - p->position;
      p->position = position;
      p->phase = phase;
      return true;
  }
  return true;
}

bool Input::ApplyTouch(const Event& e) {
  auto finger = std::find_if(fingers_.begin(), fingers_.end(),
                             [&](const Finger& f) { return f.device == e.source; });
  if (e.phase == PointerPhase::Began) {
    if (finger != fingers_.end()) {
      return finger->pointerId < 0 ||
             ApplyPointer(finger->pointerId, false, PointerPhase::Moved, e.position);
    }
    if (!multiTouch_ && AnyPointerDown()) {
      // The finger is remembered as ignored, so it stays without a pointer even after the other
      // one lifts.
      fingers_.push_back({e.source, -1});
      return true;
    }
    const int id = LowestFreeId();
    // The id is free, so this Began cannot be told to wait and the finger is not recorded twice.
    fingers_.push_back({e.source, id});
    return ApplyPointer(id, false, PointerPhase::Began, e.position);
  }
  // An unknown finger, for example one that was down when Clear ran: the event is consumed without
  // effect.
  if (finger == fingers_.end()) return true;
  const bool lifts = e.phase == PointerPhase::Ended || e.phase == PointerPhase::Cancelled;
  // The wait must come before the erase below: the retried lift needs this entry to find its
  // pointer.
  if (finger->pointerId >= 0 && !ApplyPointer(finger->pointerId, false, e.phase, e.position)) {
    return false;
  }
  if (lifts) fingers_.erase(finger);
  return true;
}

bool Input::ApplyMouseButton(const Event& e) {
  const auto bit = static_cast<uint8_t>(1u << e.source);
  const bool down = e.phase == PointerPhase::Began;
  mousePosition_ = e.position;
  if (static_cast<MouseButton>(e.source) == MouseButton::Left) {
    // While another pointer is down, a left press makes no pointer and only sets the button bit
    // below.
    if (down && !mousePointerDown_ && !AnyPointerDown()) {
      if (!ApplyPointer(0, true, PointerPhase::Began, e.position)) return false;
      mousePointerDown_ = Find(0) != nullptr;
    } else if (!down && mousePointerDown_) {
      // Returning before the button bit changes keeps MouseButtonHeld in step with the pointer
      // while the release waits.
      if (!ApplyPointer(0, true, PointerPhase::Ended, e.position)) return false;
      mousePointerDown_ = false;
    }
  }
  mouseButtons_ = down ? (mouseButtons_ | bit) : (mouseButtons_ & ~bit);
  return true;
}

// Pointers lifted this frame still occupy their ids: if 0 has just ended, a new finger gets 1.
int Input::LowestFreeId() const {
  int id = 0;
  while (FindPointer(id) != nullptr) ++id;
  return id;
}

bool Input::AnyPointerDown() const {
  return std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) {
    return p.phase != PointerPhase::Ended && p.phase != PointerPhase::Cancelled;
  });
}

// Also turns multi-touch back on and, through StopTextInput, tells the handler if text entry was
// active; the handler itself stays set.
void Input::Clear() {
  pointers_.clear();
  fingers_.clear();
  queue_.clear();
  mousePosition_ = glm::vec2(0.0f);
  mouseButtons_ = 0;
  mousePointerDown_ = false;
  wheelDelta_ = 0.0f;
  keysPressed_ = 0;
  typedText_.clear();
  multiTouch_ = true;
  StopTextInput();
}

}  // namespace engine
