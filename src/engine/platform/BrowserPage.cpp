#include "engine/platform/BrowserPage.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <string_view>

#include "engine/platform/DeviceEvents.h"
#include "engine/render/Renderer.h"
#endif

namespace engine {

void BrowserPage::FitPortrait(double pageWidth, double pageHeight, int& width, int& height) {
  constexpr double kRatio = 9.0 / 16.0;
  const double fittedWidth = std::min(pageWidth, pageHeight * kRatio);
  width = std::max(1, static_cast<int>(std::floor(fittedWidth)));
  height = std::max(1, static_cast<int>(std::floor(fittedWidth / kRatio)));
}

double BrowserPage::DrawingRatio(double devicePixelRatio, int width, int height, bool drawnByCpu) {
  if (drawnByCpu) return 1.0;
  const double cssPixels = static_cast<double>(std::max(width, 1)) * std::max(height, 1);
  const double withinBudget = std::sqrt(kMaxDrawingPixels / cssPixels);
  return std::max(1.0, std::min(devicePixelRatio, withinBudget));
}

}  // namespace engine

#ifdef __EMSCRIPTEN__

namespace engine {
namespace {

SDL_Window* attachedWindow = nullptr;
std::string textSent;  // what the page's input held when the game last heard of it

void FitCanvas() {
  if (attachedWindow == nullptr) return;
  double pageWidth = 0.0, pageHeight = 0.0;
  emscripten_get_element_css_size("#page", &pageWidth, &pageHeight);
  int width = 0, height = 0;
  BrowserPage::FitPortrait(pageWidth, pageHeight, width, height);
  const double deviceRatio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
  const double ratio =
      BrowserPage::DrawingRatio(deviceRatio, width, height, Renderer::Get().IsSoftwareRasteriser());
  // SDL sizes the drawing buffer by the ratio the page hands it (web/library-pixel-ratio.js).
  const bool ratioChanged = EM_ASM_INT(
      {
        const changed = Module.lanefallPage.drawingRatio != $0;
        Module.lanefallPage.drawingRatio = $0;
        return changed;
      },
      ratio);
  int oldWidth = 0, oldHeight = 0;
  SDL_GetWindowSize(attachedWindow, &oldWidth, &oldHeight);
  SDL_SetWindowSize(attachedWindow, width, height);
  // SDL reports a new size only when the CSS size changed; a new ratio alone changes the
  // drawing buffer too.
  if (ratioChanged && width == oldWidth && height == oldHeight) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.windowID = SDL_GetWindowID(attachedWindow);
    SDL_PushEvent(&event);
  }
}

EM_BOOL OnPageResized(int, const EmscriptenUiEvent*, void*) {
  FitCanvas();
  return EM_FALSE;
}

// Start of the UTF-8 character that ends at `end` (exclusive).
size_t CharacterStart(const std::string& text, size_t end) {
  size_t start = end - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

void BrowserPage::Attach(SDL_Window* window) {
  attachedWindow = window;
  // The GPU's real name: a software rasteriser gets fewer pixels (and no multisampling).
  emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                    "WEBGL_debug_renderer_info");
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnPageResized);
  FitCanvas();
}

void BrowserPage::Detach() {
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  attachedWindow = nullptr;
}

void BrowserPage::SetTextEntryActive(bool active) {
  textSent.clear();
  EM_ASM({ Module.lanefallPage.setTextEntry($0 == 1); }, active ? 1 : 0);
}

void BrowserPage::Vibrate(int milliseconds) {
  EM_ASM(
      {
        if (navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
}

}  // namespace engine

// The page's text input changed: the difference from what was sent before reaches the game as
// backspaces and text (a phone's keyboard may rewrite a word it corrected).
extern "C" EMSCRIPTEN_KEEPALIVE void lanefall_text_entry_changed(const char* utf8) {
  using engine::textSent;
  const std::string now = utf8 != nullptr ? utf8 : "";
  size_t common = 0;
  while (common < now.size() && common < textSent.size() && now[common] == textSent[common]) {
    ++common;
  }
  while (common > 0 && (static_cast<unsigned char>(now[common]) & 0xC0) == 0x80) --common;
  for (size_t end = textSent.size(); end > common; end = engine::CharacterStart(textSent, end)) {
    engine::DeviceEvents::KeyDown(engine::Key::Backspace);
  }
  if (common < now.size()) engine::DeviceEvents::Text(std::string_view(now).substr(common));
  textSent = now;
}

// Enter in the page's text input (kept from the game's own keyboard handling).
extern "C" EMSCRIPTEN_KEEPALIVE void lanefall_text_entry_submitted() {
  engine::DeviceEvents::KeyDown(engine::Key::Return);
}

#else

namespace engine {

void BrowserPage::Attach(SDL_Window*) {}
void BrowserPage::Detach() {}
void BrowserPage::SetTextEntryActive(bool) {}
void BrowserPage::Vibrate(int) {}

}  // namespace engine

#endif
