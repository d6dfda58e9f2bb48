#include "engine/platform/BrowserMainLoop.h"

#include <utility>

#include "engine/core/Engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {

void RunFrame(void* frame) {
  (*static_cast<std::function<void()>*>(frame))();
}

}  // namespace

void BrowserMainLoop::Run(std::function<void()> frame) {
  static std::function<void()> loopFrame;
  loopFrame = std::move(frame);
  // 0 frames per second: on requestAnimationFrame. true: main() is left here for good.
  emscripten_set_main_loop_arg(RunFrame, &loopFrame, 0, true);
}

#else

void BrowserMainLoop::Run(std::function<void()> frame) {
  while (!Engine::Get().QuitRequested()) frame();
}

#endif

}  // namespace engine
