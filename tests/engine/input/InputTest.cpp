/*
 * Feeds touches, mouse, wheel, keys and text into Input and checks what can be read from it after
 * a frame. Feed calls only hand events in; the next frame turns them into pointers with phases and
 * into values that last one frame. The second fixture goes one step further out: it builds SDL
 * events and sends them through SdlEventTranslator, which converts positions to screen pixels and
 * passes them to the same Input. Input, the screen size and the translator's window size are
 * shared state, so the order of set-up, feeding and frames matters.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEventTranslator.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class InputTest : public testing_support::EngineFixture {
 protected:
  Input& input = Input::Get();
  void Frame() { Frames(1); }
  // A missing pointer fails the test but does not stop it, so there must be something to return.
  // Cancelled serves, as no test here expects it.
  PointerPhase PhaseOf(int id) const {
    const Pointer* p = input.FindPointer(id);
    EXPECT_NE(p, nullptr) << "pointer " << id;
    return p ? p->phase : PointerPhase::Cancelled;
  }
};

TEST_F(InputTest, AFingerGoesThroughItsPhases) {
  // 100 is the device's own id for the finger; readers see the pointer as id 0.
  input.FeedTouch(100, PointerPhase::Began, {10, 20});
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Began);
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(10, 20));
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Stationary);
  input.FeedTouch(100, PointerPhase::Moved, {15, 30});
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Moved);
  // The delta is counted from the last position: (15, 30) - (10, 20) = (5, 10).
  EXPECT_EQ(input.FindPointer(0)->delta, glm::vec2(5, 10));
  input.FeedTouch(100, PointerPhase::Ended, {15, 30});
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Ended);
  // Ended is shown for one frame, and then the pointer is gone.
  Frame();
  EXPECT_EQ(input.FindPointer(0), nullptr);
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsItsPressFirst) {
  input.FeedTouch(100, PointerPhase::Began, {5, 5});
  input.FeedTouch(100, PointerPhase::Ended, {5, 5});
  Frame();
  // Both events arrived before the frame, but the lift is held back for the next one. Otherwise
  // code that looks once per frame would miss the press.
  EXPECT_EQ(PhaseOf(0), PointerPhase::Began);
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Ended);
  Frame();
  EXPECT_EQ(input.PointerCount(), 0);
}

TEST_F(InputTest, MovesBeforeTheFirstFrameKeepThePressAsBegan) {
  input.FeedTouch(3, PointerPhase::Began, {0, 0});
  input.FeedTouch(3, PointerPhase::Moved, {4, 0});
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Began);
  // The move updates the position at once, while the phase stays Began so that the press is not
  // lost.
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(4, 0));
}

TEST_F(InputTest, FingersTakeTheLowestFreeIds) {
  input.FeedTouch(1001, PointerPhase::Began, {1, 1});
  input.FeedTouch(1002, PointerPhase::Began, {2, 2});
  Frame();
  ASSERT_EQ(input.PointerCount(), 2);
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(1, 1));
  EXPECT_EQ(input.FindPointer(1)->position, glm::vec2(2, 2));
  input.FeedTouch(1001, PointerPhase::Ended, {1, 1});
  // Two frames: the first shows the lift as Ended, the second removes the pointer and frees its
  // id.
  Frame();
  Frame();
  input.FeedTouch(1003, PointerPhase::Began, {3, 3});
  Frame();
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(3, 3));  // id 0 was free again
  // The finger that stayed keeps id 1; ids do not shift down when a lower one is freed.
  EXPECT_EQ(PhaseOf(1), PointerPhase::Stationary);
}

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  input.SetMultiTouch(false);
  input.FeedTouch(7, PointerPhase::Began, {1, 1});
  input.FeedTouch(8, PointerPhase::Began, {2, 2});
  Frame();
  EXPECT_EQ(input.PointerCount(), 1);
  input.FeedTouch(7, PointerPhase::Ended, {1, 1});
  input.FeedTouch(8, PointerPhase::Moved, {9, 9});
  Frame();
  Frame();
  // The second finger stays ignored until it lifts, even after the first one left.
  EXPECT_EQ(input.PointerCount(), 0);
  input.FeedTouch(8, PointerPhase::Ended, {9, 9});
  // The ignored finger has lifted just before, so this new one counts, even though both events
  // fall in the same frame.
  input.FeedTouch(9, PointerPhase::Began, {4, 4});
  Frame();
  ASSERT_EQ(input.PointerCount(), 1);
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(4, 4));
}

TEST_F(InputTest, TheMouseIsPointerZeroWhenNoFingerIsDown) {
  input.FeedMouseMove({50, 60});
  Frame();
  // A mouse that only hovers has a position but is no pointer; it becomes one while the button is
  // held.
  EXPECT_EQ(input.PointerCount(), 0);
  EXPECT_EQ(input.mousePosition(), glm::vec2(50, 60));
  input.FeedMouseButton(MouseButton::Left, true, {50, 60});
  Frame();
  ASSERT_NE(input.FindPointer(0), nullptr);
  EXPECT_TRUE(input.FindPointer(0)->isMouse);
  EXPECT_TRUE(input.MouseButtonHeld(MouseButton::Left));
  input.FeedMouseMove({70, 60});
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Moved);
  input.FeedMouseButton(MouseButton::Left, false, {70, 60});
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Ended);
  EXPECT_FALSE(input.MouseButtonHeld(MouseButton::Left));
}

TEST_F(InputTest, WheelKeysAndTextLastOneFrame) {
  // Amounts within one frame add up: 1.5 - 0.5 = 1.0. Typed pieces are joined in the same way,
  // "An" and "n" to "Ann".
  input.FeedWheel(1.5f);
  input.FeedWheel(-0.5f);
  input.FeedKey(Key::Escape);
  input.StartTextInput();
  input.FeedText("An");
  input.FeedText("n");
  Frame();
  EXPECT_FLOAT_EQ(input.wheelDelta(), 1.0f);
  EXPECT_TRUE(input.escapePressed());
  EXPECT_FALSE(input.KeyPressed(Key::Backspace));
  EXPECT_EQ(input.typedText(), "Ann");
  Frame();
  EXPECT_FLOAT_EQ(input.wheelDelta(), 0.0f);
  EXPECT_FALSE(input.escapePressed());
  EXPECT_EQ(input.typedText(), "");
}

TEST_F(InputTest, TextTypedWhileNoFieldListensIsDropped) {
  input.FeedText("x");
  Frame();
  EXPECT_EQ(input.typedText(), "");
}

TEST_F(InputTest, TextInputHandlerHearsStartAndStopOnce) {
  std::vector<bool> calls;
  input.SetTextInputHandler([&](bool active) { calls.push_back(active); });
  input.StartTextInput();
  // The second start changes nothing, so the handler is not called again.
  input.StartTextInput();
  input.StopTextInput();
  // The handler refers to the local list, so it has to go before the list does.
  input.SetTextInputHandler(nullptr);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// SDL events, as the platform polls them.
class SdlInputTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Screen::SetWindowSize(540, 960);
    SdlEventTranslator::SetWindowPoints(270, 480);  // a high-DPI window: 2 pixels per point
  }
  void TearDown() override {
    // The window size in points is static and would otherwise carry over into later tests.
    SdlEventTranslator::SetWindowPoints(0, 0);
    InputTest::TearDown();
  }
  // SDL gives finger positions as fractions of the window, from 0 to 1, but mouse positions in
  // window points. The two therefore take different ways to screen pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event MouseButtonEvent(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event KeyEvent(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
  }
};

TEST_F(SdlInputTest, TouchPositionsBecomeScreenPixels) {
  EXPECT_TRUE(SdlEventTranslator::Translate(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f)));
  Frame();
  ASSERT_NE(input.FindPointer(0), nullptr);
  // The fractions scale with the screen in pixels: 0.5 * 540 = 270 and 0.25 * 960 = 240.
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(270, 240));
  SdlEventTranslator::Translate(Finger(SDL_FINGERMOTION, 42, 0.6f, 0.25f));
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Moved);
  SdlEventTranslator::Translate(Finger(SDL_FINGERUP, 42, 0.6f, 0.25f));
  Frame();
  EXPECT_EQ(PhaseOf(0), PointerPhase::Ended);
}

TEST_F(SdlInputTest, MousePointsBecomeScreenPixels) {
  SdlEventTranslator::Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 200));
  Frame();
  ASSERT_NE(input.FindPointer(0), nullptr);
  // 540 pixels over 270 points is a factor of 2, so (100, 200) becomes (200, 400).
  EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(200, 400));
}

TEST_F(SdlInputTest, MouseEventsMirroringATouchAreLeftOut) {
  // SDL can send a mouse event for a touch as well, marked with this id. Counting it would report
  // the same finger twice.
  SdlEventTranslator::Translate(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_EQ(input.PointerCount(), 0);
}

TEST_F(SdlInputTest, EscapeAndTheBackKeyBothCountOncePerPress) {
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SdlEventTranslator::Translate(KeyEvent(key));
    Frame();
    EXPECT_TRUE(input.escapePressed()) << key;
    SdlEventTranslator::Translate(KeyEvent(key, 1));  // held: the key repeats
    Frame();
    EXPECT_FALSE(input.escapePressed()) << key;
  }
}

TEST_F(SdlInputTest, WheelAndTypedText) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2.0f;
  // A flipped wheel reports its amount with the sign turned, so 2.0 has to come out as -2.0.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SdlEventTranslator::Translate(wheel);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The event holds its text in a fixed array; snprintf keeps within it and ends it with a zero.
  std::snprintf(text.text.text, sizeof(text.text.text), "%s", "Zoë");
  input.StartTextInput();
  SdlEventTranslator::Translate(text);
  Frame();
  EXPECT_FLOAT_EQ(input.wheelDelta(), -2.0f);
  EXPECT_EQ(input.typedText(), "Zoë");
}

TEST_F(SdlInputTest, OtherEventsAreNotInput) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // The result tells the caller whether the event was input, so that other events can be handled
  // elsewhere.
  EXPECT_FALSE(SdlEventTranslator::Translate(e));
}

}  // namespace
