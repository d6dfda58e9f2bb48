// InputField: a one-line text box the player types into (the name entry).
//
// A tap focuses it; the event system then sends it typed text (SDL text input, the on-screen
// keyboard on phones, or the automation's `type`), backspace and submit. Typed text is kept as
// UTF-8 without control characters or malformed bytes, within characterLimit characters (code
// points, not bytes; 0 = no limit), and filtered by the content type. The text is shown by
// textComponent exactly as typed (tags are not read), the placeholder while it is empty, and a
// blinking caret at its end while focused.
//
//   field->onValueChanged.AddListener([](const std::string& t) { ... });  // each change
//   field->onEndEdit.AddListener([](const std::string& t) { ... });       // focus lost
//
// Content fields (and those of Selectable):
//   "text"            starting text, default ""
//   "characterLimit"  int, default 0 (none)
//   "contentType"     "Standard" (default), "Alphanumeric" (letters and digits, any script),
//                     "IntegerNumber" (digits, a leading minus)
//   "textComponent"   {"ref": path} of the Text that shows the text
//   "placeholder"     {"ref": path} of an object shown while the text is empty, optional
//   "caretColor"      default [0.2, 0.2, 0.2, 1]
//   "caretBlinkRate"  blinks per second, default 0.85 (0: always shown)
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class ContentType : uint8_t { Standard, Alphanumeric, IntegerNumber };

class InputField : public Selectable {
 public:
  std::string text;  // read through GetText; change through SetText or typing
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  Ref<Text> textComponent;
  Ref<SceneObject> placeholder;
  Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};
  float caretBlinkRate = 0.85f;

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& GetText() const { return text; }
  // Sets the text through the same filters as typing; onValueChanged if it changed.
  void SetText(const std::string& value);
  // Typed text: appended as far as the filters and the limit allow.
  void AppendText(const std::string& typed);
  void DeleteBackward();  // one character

  bool IsFocused() const;
  void Focus();    // through the event system
  void EndEdit();  // drops the focus; onEndEdit

  // Whether the caret shows now (while focused, blinking in real time).
  bool CaretVisible() const;
  void PaintCaret(const PaintContext& ctx) const;  // at the end of the text
  // Called by the event system when the focus moves.
  void OnFocusChanged(bool focused);

  void OnCreate() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEvent& e) override;

 private:
  std::string Filter(const std::string& typed, const std::string& before) const;
  void Change(std::string value);
  void ShowText();

  double focusedAt_ = 0.0;  // real time the focus came, for the blink
  bool focused_ = false;
};

}  // namespace engine::ui
