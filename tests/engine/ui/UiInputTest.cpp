// The last step of the input path: what Input holds each frame reaches the widgets. Everything
// here is posted as the device's own SDL events, as a finger, the mouse or the keyboard would.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiInputTest : public ui_test::UiFixture {
 protected:
  // Buttons are 200 by 100, so those placed at x = -200 and x = 200 leave a gap of 200 between
  // them.
  Button* MakeButton(const std::string& name, glm::vec2 at, int& clicks) {
    auto* b = ImagePanel(name, at, {200, 100})->AddComponent<Button>();
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // Unlike Tap, this posts one half of a touch, so a test can hold a finger down while another
  // comes and goes. The frame afterwards is what carries the posted event to the widgets.
  void Finger(int64_t finger, bool down, glm::vec2 at) {
    down ? DeviceEvents::TouchDown(finger, at) : DeviceEvents::TouchUp(finger, at);
    Frames(1);
  }
  void Mouse(bool down, glm::vec2 at) {
    DeviceEvents::MouseButton(MouseButton::Left, down, at);
    Frames(1);
  }
  int clicksA = 0, clicksB = 0;
};

TEST_F(UiInputTest, AFingerAndTheMouseBothClickTheButtonUnderThem) {
  MakeButton("A", {-200, 0}, clicksA);
  MakeButton("B", {200, 0}, clicksB);
  Tap(Screen({-200, 0}));
  EXPECT_EQ(clicksA, 1);
  Mouse(true, Screen({200, 0}));
  EXPECT_EQ(clicksB, 0) << "a click needs the release";
  Mouse(false, Screen({200, 0}));
  EXPECT_EQ(clicksB, 1);
}

TEST_F(UiInputTest, ASecondFingerCountsOnlyWithMultiTouchOn) {
  MakeButton("A", {-200, 0}, clicksA);
  MakeButton("B", {200, 0}, clicksB);
  // Finger 1 holds A throughout, so finger 2 is always an additional touch. B's counter starts
  // again at zero each round, so the result belongs to the current setting.
  for (const bool multiTouch : {false, true}) {
    Input::Get().SetMultiTouch(multiTouch);
    clicksB = 0;
    Finger(1, true, Screen({-200, 0}));  // holds A
    Finger(2, true, Screen({200, 0}));
    Finger(2, false, Screen({200, 0}));
    Finger(1, false, Screen({-200, 0}));
    EXPECT_EQ(clicksB, multiTouch ? 1 : 0) << "multi-touch " << multiTouch;
  }
}

TEST_F(UiInputTest, AHeldButtonIsDrawnPressedInAndALockedOneDimmed) {
  Button* button = MakeButton("A", {0, 0}, clicksA);
  // The painter keeps adding to its list, so it is cleared before each paint. The last rectangle
  // is the button's, the one image in the scene. If nothing was painted, the empty rectangle makes
  // the width check on the idle button fail instead of reading past the list.
  auto drawnRect = [&] {
    painter.rects.clear();
    UiSystem::Get().PaintAll();
    return painter.rects.empty() ? Rect{} : painter.rects.back();
  };
  Frames(1);
  const Rect idle = drawnRect();
  ASSERT_GT(idle.width, 0.0f);
  Finger(1, true, Screen({0, 0}));
  const Rect held = drawnRect();
  EXPECT_LT(held.width, idle.width);
  // The pressed button shrinks about its own centre: the width gets smaller while x plus half the
  // width stays put.
  EXPECT_NEAR(held.x + held.width * 0.5f, idle.x + idle.width * 0.5f, 0.01f);
  Finger(1, false, Screen({0, 0}));
  EXPECT_FLOAT_EQ(drawnRect().width, idle.width);
  button->SetInteractable(false);
  EXPECT_LT(button->CurrentTint().a, 1.0f);
  Finger(1, true, Screen({0, 0}));
  EXPECT_FLOAT_EQ(drawnRect().width, idle.width) << "a locked button does not move under a finger";
  Finger(1, false, Screen({0, 0}));
  // The one click comes from the first press, before the lock; the locked press adds none.
  EXPECT_EQ(clicksA, 1);
}

class UiTextInputTest : public UiInputTest {
 protected:
  // The base set-up must run first, since it makes the canvas these panels are placed under.
  void SetUp() override {
    UiInputTest::SetUp();
    SceneObject* o = ImagePanel("Name", {0, 0}, {400, 100});
    field = o->AddComponent<InputField>();
    field->textComponent = Panel("Text", {0, 0}, {400, 100}, o)->AddComponent<Text>();
    Input::Get().SetTextInputHandler([this](bool on) { keyboard.push_back(on); });
  }
  void TearDown() override {
    // The handler holds a pointer to this fixture, so it is taken out before the fixture goes
    // away.
    Input::Get().SetTextInputHandler(nullptr);
    UiInputTest::TearDown();
  }
  InputField* field = nullptr;
  std::vector<bool> keyboard;  // the phone's keyboard raised (true) and lowered
};

TEST_F(UiTextInputTest, FocusRaisesTheKeyboardAndKeysReachTheField) {
  Type("lost");
  EXPECT_EQ(field->GetText(), "") << "no text arrives before a field has the focus";
  Tap(Screen({0, 0}));
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(Input::Get().textInputActive());
  Type("Annx");
  // Backspace takes the "x" off again, leaving "Ann". Return then ends the editing and lowers the
  // keyboard, so "more" goes nowhere.
  PressKey(Key::Backspace);
  EXPECT_EQ(field->GetText(), "Ann");
  PressKey(Key::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(Input::Get().textInputActive());
  Type("more");
  EXPECT_EQ(field->GetText(), "Ann");
  // One raise and one lowering for the whole session: typing and Backspace cause no further calls.
  EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(UiTextInputTest, LongTextArrivesWholeInTheKeyboardsPieces) {
  // Zero means no limit here: the 80 characters typed below all stay.
  field->characterLimit = 0;
  Tap(Screen({0, 0}));
  std::string typed;
  // The literal is split because a hex escape takes in every hex digit after it, and "a" is one.
  // Each round adds a two-byte letter and a one-byte one, 3 × 40 = 120 bytes.
  for (int i = 0; i < 40; ++i)
    typed +=
        "\xC3\xA9"
        "a";  // 120 bytes: pieces cut between letters
  Type(typed);
  EXPECT_EQ(field->GetText(), typed);
}

}  // namespace
