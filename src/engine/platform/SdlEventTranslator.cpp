/*
 * Translate sorts each SDL event by type, converts its position to window pixels and hands it to
 * Input. Mouse positions are scaled by the ratio of window pixels to window points, which depends
 * on the size last given to SetWindowPoints, while touch fractions are multiplied by the window's
 * pixel size. The returned bool tells the caller whether the event was consumed, which includes
 * events deliberately dropped.
 */
#include "engine/platform/SdlEventTranslator.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

int windowPointsWidth = 0;  // 0: same as the window's pixels
int windowPointsHeight = 0;

// With 540 points across 1080 pixels, x = 100 becomes 200. When no point size is set, the divisor
// is the pixel size itself and the position passes through unchanged.
glm::vec2 MouseToScreen(int x, int y) {
  const float pw = windowPointsWidth > 0 ? windowPointsWidth : Screen::windowWidth();
  const float ph = windowPointsHeight > 0 ? windowPointsHeight : Screen::windowHeight();
  return {x * Screen::windowWidth() / pw, y * Screen::windowHeight() / ph};
}

glm::vec2 TouchToScreen(float x, float y) {
  return {x * Screen::windowWidth(), y * Screen::windowHeight()};
}

bool TranslateKey(const SDL_KeyboardEvent& key) {
  Input& input = Input::Get();
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      // Holding the key down feeds one press, yet the repeats still count as consumed. Backspace
      // below lets repeats through, so holding it keeps deleting.
      if (key.repeat == 0) input.FeedKey(Key::Escape);
      return true;
    case SDLK_BACKSPACE:
      input.FeedKey(Key::Backspace);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (key.repeat == 0) input.FeedKey(Key::Return);
      return true;
    default:
      return false;
  }
}

MouseButton ButtonOf(Uint8 sdlButton) {
  if (sdlButton == SDL_BUTTON_RIGHT) return MouseButton::Right;
  if (sdlButton == SDL_BUTTON_MIDDLE) return MouseButton::Middle;
  return MouseButton::Left;
}

}  // namespace

void SdlEventTranslator::SetWindowPoints(int width, int height) {
  windowPointsWidth = width;
  windowPointsHeight = height;
}

// The inverse of MouseToScreen, rounded to whole points. At 540 points for 1080 pixels, pixel 201
// becomes point 101, which maps back to 202, so a round trip can shift slightly.
glm::ivec2 SdlEventTranslator::PixelsToWindowPoints(glm::vec2 pixels) {
  const float pw = windowPointsWidth > 0 ? windowPointsWidth : Screen::windowWidth();
  const float ph = windowPointsHeight > 0 ? windowPointsHeight : Screen::windowHeight();
  // A window size of zero would divide by zero, so the scale falls back to 1.
  const float sx = Screen::windowWidth() > 0 ? pw / Screen::windowWidth() : 1.0f;
  const float sy = Screen::windowHeight() > 0 ? ph / Screen::windowHeight() : 1.0f;
  return {static_cast<int>(std::lround(pixels.x * sx)),
          static_cast<int>(std::lround(pixels.y * sy))};
}

bool SdlEventTranslator::Translate(const SDL_Event& e) {
  Input& input = Input::Get();
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Began
                                 : e.type == SDL_FINGERUP ? PointerPhase::Ended
                                                          : PointerPhase::Moved;
      input.FeedTouch(static_cast<int64_t>(e.tfinger.fingerId), phase,
                      TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // Extra buttons are consumed here because ButtonOf would report them as Left.
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
          e.button.button != SDL_BUTTON_MIDDLE) {
        return true;
      }
      input.FeedMouseButton(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                            MouseToScreen(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      input.FeedMouseMove(MouseToScreen(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      const float steps = e.wheel.preciseY;
      // SDL negates the amounts when the direction is flipped; negating again restores the usual
      // sign.
      input.FeedWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
      return true;
    }
    case SDL_KEYDOWN:
      return TranslateKey(e.key);
    case SDL_TEXTINPUT:
      input.FeedText(e.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
