/*
 * Holds the edited text and keeps it within the content type and the character limit. Both typing
 * and SetText run through Filter and then Change, which stores the text, updates the label and
 * placeholder, and tells the listeners. Focus is requested from the event system, and focused_
 * changes only when OnFocusChanged is called back. The caret is placed from the label's own
 * layout, so it follows the last run of text.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

LANEFALL_ENUM(ContentType, {"Standard", ContentType::Standard},
              {"Alphanumeric", ContentType::Alphanumeric},
              {"IntegerNumber", ContentType::IntegerNumber});

LANEFALL_COMPONENT(InputField, AddSelectableFields(r)
                                   .Field("text", &InputField::text)
                                   .Field("characterLimit", &InputField::characterLimit)
                                   .Field("contentType", &InputField::contentType)
                                   .Field("textComponent", &InputField::textComponent)
                                   .Field("placeholder", &InputField::placeholder)
                                   .Field("caretColor", &InputField::caretColor)
                                   .Field("caretBlinkRate", &InputField::caretBlinkRate));

// Cleans first, then filters by type, then cuts to the limit, so dropped characters use up no
// room. `before` is the text that the result will follow.
std::string InputField::Filter(const std::string& typed, const std::string& before) const {
  std::string clean = Utf8::Sanitize(typed);
  if (contentType != ContentType::Standard) {
    std::string kept;
    for (size_t i = 0; i < clean.size(); ++i) {
      // The character tests need a non-negative value, which a plain char above 0x7F may not be.
      const auto c = static_cast<unsigned char>(clean[i]);
      bool keep;
      if (contentType == ContentType::IntegerNumber) {
        // A minus passes only as the very first character kept: "a-5" typed into an empty field
        // gives "-5", and "5-" gives "5".
        keep = std::isdigit(c) || (c == '-' && before.empty() && kept.empty());
      } else {
        keep = c >= 0x80 || std::isalnum(c);  // any non-ASCII character counts as a letter
      }
      if (keep) kept += clean[i];
    }
    clean = kept;
  }
  if (characterLimit > 0) {
    const size_t have = Utf8::Length(before);
    // Comparing before subtracting keeps the unsigned result from wrapping when the text is
    // already at or over the limit. With a limit of 5 and "abc" present, room is 2.
    const size_t room = have >= static_cast<size_t>(characterLimit)
                            ? 0
                            : static_cast<size_t>(characterLimit) - have;
    clean = Utf8::Prefix(clean, room);
  }
  return clean;
}

void InputField::Change(std::string value) {
  // An unchanged value ends here, so listeners hear real changes only; they run last and find the
  // label already updated.
  if (value == text) return;
  text = std::move(value);
  ShowText();
  onValueChanged.Invoke(text);
}

void InputField::SetText(const std::string& value) {
  Change(Filter(value, ""));
}

void InputField::AppendText(const std::string& typed) {
  Change(text + Filter(typed, text));
}

void InputField::DeleteBackward() {
  Change(Utf8::DropLast(text));
}

bool InputField::IsFocused() const {
  return focused_;
}

void InputField::Focus() {
  EventSystem::Get().SetFocus(this);
}

void InputField::EndEdit() {
  // The check keeps a field without focus from taking it away from another widget.
  if (focused_) EventSystem::Get().SetFocus(nullptr);
}

void InputField::OnFocusChanged(bool focused) {
  // A repeated notice neither restarts the blink nor invokes onEndEdit a second time.
  if (focused_ == focused) return;
  focused_ = focused;
  focusedAt_ = Time::unscaledTime();
  if (!focused) onEndEdit.Invoke(text);
}

bool InputField::CaretVisible() const {
  if (!focused_) return false;
  if (caretBlinkRate <= 0.0f) return true;
  // Counted from the moment of focus, so the caret starts visible. At a rate of 0.85, one second
  // gives phase 0.85 (hidden) and 1.2 seconds gives 1.02, whose fraction 0.02 shows it.
  const double phase = (Time::unscaledTime() - focusedAt_) * caretBlinkRate;
  return phase - std::floor(phase) < 0.5;
}

void InputField::PaintCaret(const PaintContext& ctx) const {
  if (!textComponent) return;
  const Text& label = *textComponent;
  const TextBlock block = label.Layout(*ctx.painter);
  const float size = label.fontSize;
  glm::vec2 end{0.0f, size};
  if (!block.runs.empty()) {
    const PlacedRun& last = block.runs.back();
    end = last.origin + glm::vec2(last.width, 0.0f);
  } else if (const auto* rect = label.GetComponent<RectTransform>()) {
    // Empty: where the first letter would go for a centred label.
    end = glm::vec2(rect->size().x * 0.5f, (rect->size().y + size) * 0.5f);
  }
  // The caret reaches 0.8 of the font size above the end point and 0.2 below it: 32 and 8 units at
  // size 40.
  const glm::vec2 top = ctx.ToPaint(label.BlockToWorld(end - glm::vec2(0.0f, size * 0.8f)));
  const glm::vec2 bottom = ctx.ToPaint(label.BlockToWorld(end + glm::vec2(0.0f, size * 0.2f)));
  const float width = std::max(2.0f, (bottom.y - top.y) * 0.08f);
  ctx.painter->FillRect({top.x, top.y, width, bottom.y - top.y}, ctx.Apply(caretColor));
}

void InputField::ShowText() {
  if (textComponent) {
    textComponent->richText = false;  // a typed "<" is a letter, not a tag
    textComponent->SetText(text);
  }
  if (placeholder) placeholder->SetActive(text.empty());
}

void InputField::OnCreate() {
  // Assigned directly rather than through Change, so the starting text obeys the filters without
  // invoking onValueChanged.
  text = Filter(text, "");
  ShowText();
}

void InputField::OnFrame() {
  // Checked each frame because a group further up can lock the field while it is being edited.
  if (focused_ && !IsInteractable()) EndEdit();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  EndEdit();
}

void InputField::OnPointerClick(const PointerEvent& /*e*/) {
  Focus();
}

}  // namespace engine::ui
