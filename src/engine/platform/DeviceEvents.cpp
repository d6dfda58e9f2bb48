#include "engine/platform/DeviceEvents.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEventTranslator.h"

namespace engine {
namespace {

// The touch screen the program's fingers belong to (SDL gives each device an id).
constexpr SDL_TouchID kTouchDevice = 1;

void Post(SDL_Event& event) {
  Platform::EnsureEventPump();
  event.common.timestamp = SDL_GetTicks();
  if (SDL_PushEvent(&event) < 0)
    Log::Warning(std::string("an input event was lost: ") + SDL_GetError());
}

void PostTouch(Uint32 type, int64_t finger, glm::vec2 position) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = kTouchDevice;
  e.tfinger.fingerId = finger;
  const float w = static_cast<float>(std::max(Screen::windowWidth(), 1));
  const float h = static_cast<float>(std::max(Screen::windowHeight(), 1));
  e.tfinger.x = position.x / w;
  e.tfinger.y = position.y / h;
  e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  Post(e);
}

Uint8 SdlButton(MouseButton button) {
  switch (button) {
    case MouseButton::Right:
      return SDL_BUTTON_RIGHT;
    case MouseButton::Middle:
      return SDL_BUTTON_MIDDLE;
    case MouseButton::Left:
      break;
  }
  return SDL_BUTTON_LEFT;
}

SDL_Keycode SdlKey(Key key) {
  switch (key) {
    case Key::Backspace:
      return SDLK_BACKSPACE;
    case Key::Return:
      return SDLK_RETURN;
    case Key::Escape:
      break;
  }
  return SDLK_ESCAPE;
}

// The end of the longest run of whole characters from `from` that fits in `room` bytes.
size_t PieceEnd(std::string_view text, size_t from, size_t room) {
  size_t end = std::min(text.size(), from + room);
  if (end == text.size()) return end;
  // Back off to a character's first byte (continuation bytes are 10xxxxxx).
  while (end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end > from ? end : std::min(text.size(), from + room);
}

}  // namespace

void DeviceEvents::TouchDown(int64_t finger, glm::vec2 position) {
  PostTouch(SDL_FINGERDOWN, finger, position);
}

void DeviceEvents::TouchMove(int64_t finger, glm::vec2 position) {
  PostTouch(SDL_FINGERMOTION, finger, position);
}

void DeviceEvents::TouchUp(int64_t finger, glm::vec2 position) {
  PostTouch(SDL_FINGERUP, finger, position);
}

void DeviceEvents::MouseButton(engine::MouseButton button, bool down, glm::vec2 position) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = 0;
  e.button.button = SdlButton(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  const glm::ivec2 points = SdlEventTranslator::PixelsToWindowPoints(position);
  e.button.x = points.x;
  e.button.y = points.y;
  Post(e);
}

void DeviceEvents::MouseMove(glm::vec2 position) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = 0;
  const glm::ivec2 points = SdlEventTranslator::PixelsToWindowPoints(position);
  e.motion.x = points.x;
  e.motion.y = points.y;
  Post(e);
}

void DeviceEvents::Wheel(float steps) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.which = 0;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  e.wheel.preciseY = steps;
  e.wheel.y = static_cast<Sint32>(steps);
  Post(e);
}

void DeviceEvents::KeyDown(Key key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = 0;
  e.key.keysym.sym = SdlKey(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  Post(e);
}

void DeviceEvents::Text(std::string_view utf8) {
  // SDL's text event holds a terminated string of a fixed size; longer text comes in pieces,
  // and a zero byte, which no keyboard sends, ends a piece and is left out.
  constexpr size_t kRoom = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  for (size_t from = 0; from < utf8.size();) {
    if (utf8[from] == '\0') {
      ++from;
      continue;
    }
    const size_t zero = utf8.find('\0', from);
    const size_t end = PieceEnd(utf8.substr(0, zero), from, kRoom);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8.data() + from, end - from);
    Post(e);
    from = end;
  }
}

}  // namespace engine
