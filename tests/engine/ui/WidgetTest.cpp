/*
 * Toggle, Slider, Image and InputField are checked through their setters, through touches and
 * typed text taken through frames, or both. Listeners collect each notification in a list, so a
 * test sees how often a widget reported as well as its final state. The input field tests share a
 * fixture that wires a field to its label and placeholder and limits it to 16 characters.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace engine::ui;

namespace {

class WidgetTest : public ui_test::UiFixture {};

TEST_F(WidgetTest, ToggleRaisesValueChangedOnlyOnARealChange) {
  auto* toggle = ImagePanel("Sound", {0, 0}, {200, 100})->AddComponent<Toggle>();
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  toggle->SetIsOn(true);  // starts on: no change
  toggle->SetIsOn(false);
  toggle->SetIsOn(false);
  // This sets the toggle on silently, so the SetIsOn(true) after it finds nothing to change. The
  // two reports are the first switch to off and the tap, which flips on to off.
  toggle->SetIsOnWithoutNotify(true);
  toggle->SetIsOn(true);
  Tap(Screen({0, 0}));  // a click flips it
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
  EXPECT_FALSE(toggle->IsOn());
}

TEST_F(WidgetTest, ToggleShowsItsGraphicWhileOn) {
  auto* toggle = ImagePanel("Vibrate", {0, 0}, {200, 100})->AddComponent<Toggle>();
  SceneObject* check = ImagePanel("Check", {0, 0}, {50, 50}, &toggle->object());
  // The toggle shows and hides the whole check object, so the test reads its active flag, not its
  // colour.
  toggle->graphic = check;
  toggle->SetIsOn(false);
  EXPECT_FALSE(check->activeSelf());
  toggle->SetIsOn(true);
  EXPECT_TRUE(check->activeSelf());
}

TEST_F(WidgetTest, SliderKeepsItsValueInRangeAndFillsUpToIt) {
  SceneObject* bar = Panel("Bar", {0, 0}, {1000, 40});
  auto* slider = bar->AddComponent<Slider>();
  auto* fill = Panel("Fill", {0, 0}, {0, 0}, bar)->GetComponent<RectTransform>();
  slider->fillRect = fill;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider->SetValue(0.3f);
  slider->SetValue(1.2f);  // a loading bar one step ahead shows full
  // 1.2 was already cut to 1.0, so 5.0 ends at the same value and is not reported. -1.0 is cut to
  // 0.0, which makes the third report.
  slider->SetValue(5.0f);
  slider->SetValue(-1.0f);
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 1.0f, 0.0f}));
  slider->SetValue(0.25f);
  // The fill was made with zero size, and its rectangle is read after a layout pass: 0.25 of the
  // bar's 1000 is 250, at the bar's full height of 40.
  Canvas::LayoutAll();
  EXPECT_FLOAT_EQ(fill->size().x, 250.0f);
  EXPECT_FLOAT_EQ(fill->size().y, 40.0f);
}

TEST_F(WidgetTest, SliderWithWholeNumbersRounds) {
  auto* slider = Panel("Count", {0, 0}, {100, 10})->AddComponent<Slider>();
  // The range has to be widened first: with the top at 1, 3.6 would be cut to 1 and the rounding
  // would not show.
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  slider->SetValue(3.6f);
  EXPECT_EQ(slider->Value(), 4.0f);
}

TEST_F(WidgetTest, DraggingAnInteractableSliderSetsTheValue) {
  auto* slider = ImagePanel("Volume", {0, 0}, {1000, 100})->AddComponent<Slider>();
  engine::DeviceEvents::TouchDown(kFinger, Screen({0, 0}));
  Frames(1);
  // The touch alone sets the value, before any move. The bar runs from -500 to 500, so the centre
  // is 0.5 and x = 250 is 750 / 1000 = 0.75.
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  engine::DeviceEvents::TouchMove(kFinger, Screen({250, 0}));
  Frames(1);
  engine::DeviceEvents::TouchUp(kFinger, Screen({250, 0}));
  Frames(1);
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
}

TEST_F(WidgetTest, ImageFillAmountStaysWithinZeroAndOne) {
  auto* image = ImagePanel("Exp", {0, 0}, {100, 10})->GetComponent<Image>();
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}};
  for (auto [in, out] : cases) {
    image->SetFillAmount(in);
    EXPECT_FLOAT_EQ(image->FillAmount(), out) << in;
  }
  // The field is public and can bypass the setter, so FillAmount has to limit the value on reading
  // too.
  image->fillAmount = 3.0f;  // written directly, still read within range
  EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
}

class InputFieldTest : public ui_test::UiFixture {
 protected:
  // The label and the placeholder are children of the field's box, and the field reaches them
  // through the pointers set here.
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* box = ImagePanel("InputField", {0, 0}, {600, 100});
    field = box->AddComponent<InputField>();
    label = Panel("Text", {0, 0}, {600, 100}, box)->AddComponent<Text>();
    hint = Panel("Placeholder", {0, 0}, {600, 100}, box);
    field->textComponent = label;
    field->placeholder = hint;
    field->characterLimit = 16;
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  SceneObject* hint = nullptr;
};

TEST_F(InputFieldTest, TapFocusesAndTypedTextArrives) {
  Type("lost");  // nothing focused yet: text entry is not started
  EXPECT_EQ(field->GetText(), "");
  std::vector<bool> keyboard;
  // The handler refers to a local list, so it must be removed before the test returns, as the last
  // line does.
  engine::Input::Get().SetTextInputHandler([&](bool on) { keyboard.push_back(on); });
  Tap(Screen({0, 0}));
  EXPECT_TRUE(field->IsFocused());
  Type("Ann");
  EXPECT_EQ(field->GetText(), "Ann");
  EXPECT_EQ(label->GetText(), "Ann");
  EXPECT_FALSE(hint->activeSelf());
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  // The field reaches 50 units above and below the centre, so y = 700 is off it. Losing the focus
  // reports the final text once and lowers the keyboard.
  Tap(Screen({0, 700}));  // elsewhere: editing ends
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
  engine::Input::Get().SetTextInputHandler(nullptr);
}

TEST_F(InputFieldTest, TypedTextKeepsToTheLimitInCharactersAndDropsControls) {
  struct Case {
    std::string typed;
    std::string kept;
  };
  // The limit counts characters, not bytes: the case with accents types 17 characters and keeps
  // 16, which take 30 bytes. Tab, newline, carriage return and DEL are dropped without ending the
  // text. The literal is split after \x7F because the "d" would otherwise be read as part of the
  // escape.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"  spaced  ", "  spaced  "},                  // taken as typed
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},  // 16 of 20
      {"Zoë\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9",
       "Zoë\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9"},
      {"a\tb\nc\x7F"
       "d\r",
       "abcd"},
      {"bad\xFF\xC3", "bad"},        // malformed bytes dropped
      {"<size=90>x", "<size=90>x"},  // shown as typed
  };
  for (const Case& c : cases) {
    // The same field serves every case, so the text kept from the one before is cleared first.
    field->SetText("");
    field->Focus();
    Type(c.typed);
    EXPECT_EQ(field->GetText(), c.kept) << c.typed;
  }
  // Tags are off on the label, which is why a typed "<size=90>" appears as plain characters.
  EXPECT_FALSE(label->richText);
}

TEST_F(InputFieldTest, LimitCountsWhatIsAlreadyThereAndBackspaceRemovesOneCharacter) {
  field->Focus();
  Type("0123456789abcde");           // 15
  // Fifteen characters leave room for one more, so the second euro sign is dropped. The one that
  // stays is three bytes long, and a single Backspace removes it whole.
  Type("\xE2\x82\xAC\xE2\x82\xAC");  // two euro signs, room for one
  EXPECT_EQ(field->GetText(), "0123456789abcde\xE2\x82\xAC");
  PressKey(engine::Key::Backspace);
  EXPECT_EQ(field->GetText(), "0123456789abcde");
  PressKey(engine::Key::Return);
  EXPECT_FALSE(field->IsFocused());
}

TEST_F(InputFieldTest, ContentTypesFilterCharacters) {
  field->contentType = ContentType::IntegerNumber;
  // The filter also applies to text set from code. A minus is kept at the front but not later on,
  // and the letter is dropped, so the rest closes up to "-123".
  field->SetText("-12a3-");
  EXPECT_EQ(field->GetText(), "-123");
  field->contentType = ContentType::Alphanumeric;
  // The two-byte letter passes as alphanumeric, while the space and the exclamation mark go.
  field->SetText("J\xC3\xBCrgen 42!");
  EXPECT_EQ(field->GetText(), "J\xC3\xBCrgen42");
}

TEST_F(InputFieldTest, CaretBlinksWhileFocused) {
  EXPECT_FALSE(field->CaretVisible());
  // The caret shows as soon as the field has the focus. At 0.85 blinks per second one blink lasts
  // about 1.18 s, so the caret goes out after about 0.59 s.
  field->Focus();
  EXPECT_TRUE(field->CaretVisible());
  Frames(40);  // 0.67 s: the second half of a blink at 0.85 per second
  EXPECT_FALSE(field->CaretVisible());
  Frames(32);  // 1.2 s: the next blink has begun
  EXPECT_TRUE(field->CaretVisible());
}

}  // namespace
