// Input: the pointers (fingers and the mouse), the wheel, keys and typed text of this frame.
//
// Every input takes one path, a person's and the program's alike (the automation and the
// tests post device events, DeviceEvents.h, and nothing else). One frame of it, all inside
// the events phase, before any component runs (core/FrameSystems.h):
//
//   1. The platform polls SDL's queue (platform events): a finger, the mouse, the wheel, a key or a
//      piece of typed text, whether a device made it or the program posted it.
//   2. SdlEventTranslator turns each into a device event of Input: FeedTouch, FeedMouseButton,
//      FeedMouseMove, FeedWheel, FeedKey, FeedText. They are queued.
//   3. Input::BeginFrame (the input system) applies the queue: the frame's pointers with ids and
//      phases, the mouse, the wheel, the keys pressed, the text typed. From here every reader in
//      the frame sees the same state.
//   4. UiInput (UI pointer routing) hands the pointers, the typed text, Backspace and Return to the
//      UI event system, which presses, drags, clicks and types into the widgets.
//   5. Later in the frame the game's own readers look at Input: the pan and zoom of the
//      preparation screen (pointers, the wheel), the escape key (the back key) of the screens.
//
// A press and a release of the same pointer never fall into one frame: the release waits for
// the next frame, so a quick tap still shows a Began frame and then an Ended frame.
//
// Pointer ids: fingers get the lowest free id from 0 up, in the order they touch; the mouse's
// left button acts as pointer 0 when no finger is down. With multi-touch off, a finger that
// touches while another pointer is down is ignored until it lifts.
//
// Text entry: typed text arrives only while it is started. The event system starts it when an
// input field takes the focus and stops it when the focus goes; the platform's handler then
// raises or lowers the phone's keyboard (SDL's text input).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PointerPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

// Keys the game reads. Escape also stands for the phone's back key.
enum class Key : uint8_t { Escape, Backspace, Return };

struct Pointer {
  int id = 0;
  glm::vec2 position{0.0f};  // window pixels (Screen::windowWidth), origin top-left
  glm::vec2 delta{0.0f};     // movement since the previous frame, pixels
  PointerPhase phase = PointerPhase::Began;
  bool isMouse = false;
};

enum class MouseButton : uint8_t { Left, Right, Middle };

class Input {
 public:
  static Input& Get();

  // This frame's pointers: down now, or lifted (Ended, Cancelled) during the frame.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* FindPointer(int id) const;  // null when that pointer is not down
  int PointerCount() const { return static_cast<int>(pointers_.size()); }

  // The mouse, whether or not a button is down.
  glm::vec2 mousePosition() const { return mousePosition_; }
  bool MouseButtonHeld(MouseButton button) const;
  float wheelDelta() const { return wheelDelta_; }  // wheel steps this frame, + away from user

  bool KeyPressed(Key key) const;  // pressed during this frame
  bool escapePressed() const { return KeyPressed(Key::Escape); }
  const std::string& typedText() const { return typedText_; }  // UTF-8 typed this frame

  void SetMultiTouch(bool enabled) { multiTouch_ = enabled; }
  bool multiTouch() const { return multiTouch_; }

  // Text entry (the phone's keyboard): typed text arrives only while it is started.
  void StartTextInput();
  void StopTextInput();
  bool textInputActive() const { return textInputActive_; }
  // The platform's handler that shows or hides the keyboard.
  void SetTextInputHandler(std::function<void(bool active)> handler);

  // Device events, from the event translator (and Input's own tests). `finger` is the
  // device's own finger id.
  void FeedTouch(int64_t finger, PointerPhase phase, glm::vec2 position);
  void FeedMouseButton(MouseButton button, bool down, glm::vec2 position);
  void FeedMouseMove(glm::vec2 position);
  void FeedWheel(float steps);
  void FeedKey(Key key);
  void FeedText(std::string_view utf8);

  // Applies the queued events: the frame's input state from now on. Called by its frame system.
  void BeginFrame();
  void Clear();  // everything back to nothing pressed (tests)

 private:
  enum class EventKind : uint8_t { Touch, MouseButton, MouseMove, Wheel, Key, Text };
  struct Event {
    EventKind kind;
    PointerPhase phase = PointerPhase::Began;
    int64_t source = 0;  // finger id, mouse button or key
    glm::vec2 position{0.0f};
    float value = 0.0f;
    std::string text;
  };
  struct Finger {
    int64_t device;
    int pointerId;  // -1: ignored (multi-touch off)
  };

  Input();
  void AgePointers();
  bool Apply(const Event& e);  // false: must wait for the next frame
  bool ApplyPointer(int id, bool isMouse, PointerPhase phase, glm::vec2 position);
  bool ApplyTouch(const Event& e);
  bool ApplyMouseButton(const Event& e);
  Pointer* Find(int id);
  int LowestFreeId() const;
  bool AnyPointerDown() const;

  std::vector<Pointer> pointers_;
  std::vector<Finger> fingers_;
  std::vector<Event> queue_;
  glm::vec2 mousePosition_{0.0f};
  uint8_t mouseButtons_ = 0;
  bool mousePointerDown_ = false;
  float wheelDelta_ = 0.0f;
  uint8_t keysPressed_ = 0;
  std::string typedText_;
  bool multiTouch_ = true;
  bool textInputActive_ = false;
  std::function<void(bool)> textInputHandler_;
};

}  // namespace engine
