// UiInput: hands the frame's input to the UI event system. It is the last step of the one path
// that every pointer, key and typed character takes (Input.h tells the whole path):
//
//   each pointer of Input::pointers()   Began → PointerDown, Moved → PointerMove,
//                                       Ended → PointerUp, Cancelled → PointerCancel
//   Input::typedText()                  → TypeText (only while a field has the focus, since
//                                         typed text arrives only while text input is started)
//   Key::Backspace, Key::Return         → Backspace, Submit
//
// Fingers and the mouse arrive as Input's pointers, so the multi-touch switch (off: only the
// first finger counts) holds for the UI as it does for the game's own readers. The routing runs
// in the events phase right after Input has applied the frame's events; the first canvas starts
// it.
#pragma once

namespace engine::ui {

class UiInput {
 public:
  static UiInput& Get();  // fills the UI pointer routing slot of the frame on first use

  void RouteFrame();  // this frame's input to the event system (its frame system calls it)

 private:
  UiInput();
};

}  // namespace engine::ui
