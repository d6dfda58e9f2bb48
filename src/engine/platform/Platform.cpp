/*
 * Owns the program's SDL window, GL context and event polling, held in one state created on first
 * use. Init opens a real window or, when headless, an optional offscreen one, and attaches
 * PollEvents to the engine's frame; Shutdown takes it all down again. In each frame BeginFrame
 * supplies the time step, polled events go to the input translator first and otherwise may change
 * visibility or request a quit, and EndFrame presents and paces. The event pump and an offscreen
 * context can also be started on demand, before anyone has called Init.
 */
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LANEFALL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANEFALL_SANITIZED 1
#endif
#endif

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlEventTranslator.h"
#include "engine/platform/Vibration.h"
#include "engine/render/GlContextEpoch.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

struct PlatformState {
  bool initialized = false;
  PlatformOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  uint64_t frameStart = 0;  // performance counter at the previous BeginFrame
  bool visible = true;
  std::map<int, std::function<void(bool)>> visibilityListeners;
  // Not set back on a reset, so an id handed out before it can't remove a listener added later.
  int nextListenerId = 1;
};

// The reset listener is added once, along with the state. A reset forgets visibility and listeners
// but leaves the window and context open.
PlatformState& State() {
  static PlatformState& state = *[] {
    static PlatformState s;
    Engine::Get().AddResetListener([] {
      s.visible = true;
      s.visibilityListeners.clear();
    });
    return &s;
  }();
  return state;
}

// Acts on changes only, so a hidden event followed by a minimized one notifies the listeners once.
void SetVisible(bool visible) {
  PlatformState& s = State();
  if (s.visible == visible) return;
  s.visible = visible;
  if (s.initialized && !s.options.headless) Renderer::Get().SetDrawsFrames(visible);
  // Works on a copy, since a listener may add or remove listeners while it runs, which could
  // invalidate the map's iteration. One removed during the round is still called in it.
  std::vector<std::function<void(bool)>> listeners;
  for (const auto& [id, listener] : s.visibilityListeners) listeners.push_back(listener);
  for (const auto& listener : listeners) listener(visible);
}

// Pixels and points differ on high-density displays: 400 x 800 points may be 800 x 1600 pixels.
// Drawing needs the former, mouse positions the latter.
void UpdateWindowSize() {
  PlatformState& s = State();
  int pixelsW = 0, pixelsH = 0, pointsW = 0, pointsH = 0;
  SDL_GL_GetDrawableSize(s.window, &pixelsW, &pixelsH);
  SDL_GetWindowSize(s.window, &pointsW, &pointsH);
  Screen::SetWindowSize(pixelsW, pixelsH);
  SdlEventTranslator::SetWindowPoints(pointsW, pointsH);
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateWindowSize();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      SetVisible(false);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_EXPOSED:
      SetVisible(true);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Engine::Get().RequestQuit();
      break;
    default:
      break;
  }
}

void PollEvents() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    // Whatever the translator accepts as input ends here; the switch sees only the rest.
    if (SdlEventTranslator::Translate(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        Engine::Get().RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        SetVisible(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetVisible(true);
        break;
      default:
        break;
    }
  }
}

// Must run before the window is created, because SDL picks the window's pixel format from these
// attributes.
void SetGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the scene may be drawn straight into the window
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// On failure the window is left open for the caller to destroy.
bool CreateContext(PlatformState& s) {
  s.context = SDL_GL_CreateContext(s.window);
  if (s.context == nullptr) return false;
  SDL_GL_MakeCurrent(s.window, s.context);
  GlContextEpoch::OnContextCreated();
  return true;
}

// The headless GL context: a hidden window of the offscreen video driver.
bool CreateOffscreenContext(PlatformState& s) {
  // Override priority beats an SDL_VIDEODRIVER environment variable, which would win over a plain
  // hint.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Warning(std::string("no offscreen video driver: ") + SDL_GetError());
    return false;
  }
  SetGlAttributes();
  s.window = SDL_CreateWindow(s.options.title.c_str(), 0, 0, s.options.width, s.options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // Undoes the steps taken so far, so the state holds neither window nor context and a later
  // attempt can start afresh.
  if (s.window == nullptr || !CreateContext(s)) {
    Log::Warning(std::string("no offscreen GL ES 3.0 context: ") + SDL_GetError());
    if (s.window != nullptr) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_SetSwapInterval(0);
  s.offscreen = true;
  return true;
}

// Always returns false, so that OpenWindow can report, shut SDL down and fail in a single
// statement.
bool NoDisplay(const std::string& why) {
  std::fprintf(stderr,
               "lanefall: no display to open a window on (%s); run with --headless to play "
               "without one\n",
               why.c_str());
  SDL_Quit();
  return false;
}

// A Linux desktop without a display server to talk to (SDL's probes would only add noise).
bool NoDisplayServer() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 == nullptr || *x11 == 0) && (wayland == nullptr || *wayland == 0);
#else
  return false;
#endif
}

bool OpenWindow(PlatformState& s) {
  if (NoDisplayServer()) return NoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
  // The hints come before SDL_Init, since the video driver reads some of them while it starts.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Keeps a mouse click from also arriving as a synthetic touch.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    return NoDisplay(SDL_GetError());
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL can start successfully on a driver that shows nothing; a player would then wait for a
  // window that never appears.
  if (driver == "offscreen" || driver == "dummy") return NoDisplay("no video device");
  SetGlAttributes();
  // In the browser the page sizes the canvas (BrowserPage); SDL's resizable canvas would
  // fill the whole page instead.
#ifdef __EMSCRIPTEN__
  const Uint32 sizing = 0;
#else
  const Uint32 sizing = SDL_WINDOW_RESIZABLE;
#endif
  s.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, s.options.width, s.options.height,
                              SDL_WINDOW_OPENGL | sizing | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) return NoDisplay(SDL_GetError());
  if (!CreateContext(s)) {
    // Copied first, because destroying the window may overwrite SDL's error text.
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    return NoDisplay("no OpenGL ES 3.0: " + error);
  }
  SDL_GL_SetSwapInterval(1);
  SDL_StopTextInput();  // typed text only while an input field asks for it
  // Needs the current context made above. In the browser it also resizes the canvas, so the window
  // size is read only afterwards.
  BrowserPage::Attach(s.window);
  UpdateWindowSize();
  Screen::SetNeverSleep(Screen::neverSleep());
  AudioMixer::Get().Open();
  return true;
}

// Large blocks go back to the system as soon as they are freed. Left to itself, the C library
// raises this limit after the first large frees (the GL driver's per-frame buffers, on a
// software rasteriser) and then keeps about ten megabytes of freed memory for the whole run.
// Under the sanitizers their own allocator stands in for the C library's, so the setting would
// mean nothing there.
void ReturnLargeBlocksPromptly() {
#if defined(__GLIBC__) && !defined(LANEFALL_SANITIZED)
  // Setting the threshold explicitly is what turns off the library's automatic raising of it;
  // blocks from 128 KiB up are then mapped separately and unmapped when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// The context goes before the window it was made for. Clearing the pointers lets EnsureGlContext
// see that there is none.
void DestroyContext(PlatformState& s) {
  if (s.context != nullptr) {
    SDL_GL_DeleteContext(s.context);
    GlContextEpoch::OnContextDestroyed();
  }
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.context = nullptr;
  s.window = nullptr;
  s.offscreen = false;
}

}  // namespace

// A second Init shuts the first down before anything is changed. Returns false only when a real
// window can't be opened.
bool Platform::Init(const PlatformOptions& options) {
  PlatformState& s = State();
  if (s.initialized) Shutdown();
  ReturnLargeBlocksPromptly();
  s.options = options;
  Engine::Get().headless = options.headless;
  Screen::SetWindowSize(options.width, options.height);
  SdlEventTranslator::SetWindowPoints(0, 0);
  // Leaves before any handler is installed and with `initialized` still false, so a later Shutdown
  // has nothing to do; OpenWindow has already quit SDL.
  if (!options.headless && !OpenWindow(s)) return false;
  // Not fatal: the game still runs headless, just without pictures.
  if (options.headless && options.render && !CreateOffscreenContext(s)) {
    Log::Warning("headless frames will not be drawn");
  }
  Input::Get().SetTextInputHandler([](bool active) {
    // A headless run without rendering has no video subsystem, and so no text input to switch.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (active) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    BrowserPage::SetTextEntryActive(active);
  });
  EnsureEventPump();
  Renderer::Get().SetDrawsFrames(!options.headless || options.render);
  // Zero tells BeginFrame that there is no previous frame to measure from.
  s.frameStart = 0;
  s.visible = true;
  s.initialized = true;
  return true;
}

// Polling, drawing and the text handler are cut off first, so nothing calls into a half-closed
// platform. SDL_Quit comes last because the steps before it still use SDL.
void Platform::Shutdown() {
  PlatformState& s = State();
  if (!s.initialized) return;
  Engine::Get().Detach(FrameSystem::PlatformEvents);
  Renderer::Get().SetDrawsFrames(false);
  Input::Get().SetTextInputHandler(nullptr);
  AudioMixer::Get().Close();
  Vibration::CloseGamepads();
  BrowserPage::Detach();
  DestroyContext(s);
  SDL_Quit();
  s.initialized = false;
}

bool Platform::IsInitialized() {
  return State().initialized;
}

// Also true before Init, so BeginFrame then takes the fixed step as well.
bool Platform::IsHeadless() {
  return !State().initialized || State().options.headless;
}

// Headless time is independent of the clock: a virtualFps of 50 gives 0.02 s for every frame, and
// values below 1 count as 1. With a window, the first frame has no predecessor and is taken as
// 1/60 s.
float Platform::BeginFrame() {
  PlatformState& s = State();
  if (IsHeadless()) return 1.0f / static_cast<float>(std::max(s.options.virtualFps, 1));
  const uint64_t now = SDL_GetPerformanceCounter();
  const float delta = s.frameStart == 0 ? 1.0f / 60.0f
                                        : static_cast<float>(now - s.frameStart) /
                                              static_cast<float>(SDL_GetPerformanceFrequency());
  s.frameStart = now;
  return delta;
}

void Platform::EndFrame() {
  PlatformState& s = State();
  if (!s.initialized || s.options.headless || s.window == nullptr) return;
  if (s.visible) SDL_GL_SwapWindow(s.window);
#ifdef __EMSCRIPTEN__
  return;  // the browser paces the frames (one per animation frame)
#endif
  // Frame pacing: sleep off what is left of the target frame time.
  const int fps = Screen::targetFrameRate();
  const bool hidden = !s.visible;
  // Without a target rate the swap's vertical sync does the pacing. A hidden window skips the
  // swap, so it must sleep here or the loop would spin; with no target it runs at 30 frames per
  // second.
  if (fps <= 0 && !hidden) return;
  const double frameSeconds = 1.0 / (fps > 0 ? fps : 30);
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double elapsed =
      static_cast<double>(SDL_GetPerformanceCounter() - s.frameStart) / frequency;
  const double left = frameSeconds - elapsed;
  // Wakes slightly early, as a sleep may overrun. At 60 fps with 10 ms used, 6.67 ms are left,
  // less 0.5 is 6.17, so it sleeps 6 ms.
  if (left > 0.001) SDL_Delay(static_cast<Uint32>((left - 0.0005) * 1000.0));
}

bool Platform::SaveScreenshot(const std::string& path) {
  if (!EnsureGlContext()) {
    Log::Warning("no GL context for the screenshot " + path);
    return false;
  }
  // Renders a new image rather than reading back the window, so it also works headless.
  return Renderer::Get().RenderToImage().WritePng(path);
}

bool Platform::EnsureGlContext() {
  PlatformState& s = State();
  if (s.context != nullptr) return true;
  if (!s.initialized) {
    PlatformOptions headless;
    headless.headless = true;
    // Keeps Init from creating the context itself; the last line does that, so a failing driver is
    // tried just once.
    headless.render = false;
    Init(headless);
  }
  if (!s.options.headless) return false;
  return CreateOffscreenContext(s);
}

int Platform::OnVisibilityChanged(std::function<void(bool visible)> listener) {
  PlatformState& s = State();
  const int id = s.nextListenerId++;
  s.visibilityListeners[id] = std::move(listener);
  return id;
}

// An unknown or already removed id is ignored.
void Platform::RemoveVisibilityListener(int id) {
  State().visibilityListeners.erase(id);
}

// Both parts are checked before they are started, so repeated calls change nothing. DeviceEvents
// relies on this to post input without an Init. If SDL's event subsystem can't start, polling
// isn't attached.
void Platform::EnsureEventPump() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("no event queue: ") + SDL_GetError());
    return;
  }
  if (!Engine::Get().IsAttached(FrameSystem::PlatformEvents)) {
    Engine::Get().Attach(FrameSystem::PlatformEvents, PollEvents);
  }
}

bool Platform::IsVisible() {
  return State().visible;
}

void Platform::SetVisibleForTests(bool visible) {
  SetVisible(visible);
}

// Splits at the first 'x': "540x960" gives 540 and 960. "540x", "0x960" and "540x960x2" are
// refused, the last because each part must be a number to its very end.
bool Platform::ParseWindowSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  const auto parse = [](std::string_view part, int& out) {
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return error == std::errc() && end == part.data() + part.size() && out >= 1 && out <= 16384;
  };
  // The outputs are written only once both parts are valid, so a refused text leaves the caller's
  // values as they were.
  if (!parse(text.substr(0, x), w) || !parse(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace engine
