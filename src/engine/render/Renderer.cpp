/*
 * Draws a frame, first the 3D scene and then the UI over it, into the window or into an image.
 * RenderFrame asks the scene renderer whether anything has changed: an unchanged scene is copied
 * from keptTarget_, any other goes through DrawScene, straight into the framebuffer or by way of
 * sceneTarget_ and PresentScene. stillTarget_ can supply the shapes that stand still. Copies that
 * a GPU may refuse are tried once and checked with glGetError, and a refusal is remembered until
 * the GL context changes. ForgetIfContextChanged therefore has to run before any stored GL name or
 * cached answer is used.
 */
#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContextEpoch.h"
#include "engine/render/UiCommandPainter.h"

namespace engine {
namespace {

constexpr int kSceneSamples = 4;  // where multisampling is cheap

uint64_t NowNanoseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
const Color kNoCameraColor = Rgb(0x9ED8FF);

// The colour of one framebuffer into another of the same size, pixel for pixel.
void CopyColor(uint32_t from, uint32_t to, int width, int height) {
  // Leaves the two framebuffers bound to the read and draw points, so code that draws afterwards
  // binds its own target first.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace

Renderer& Renderer::Get() {
  // Never destroyed: its GL objects die with their context, not at exit.
  static Renderer* renderer = new Renderer();
  return *renderer;
}

Renderer::Renderer() : ui_(UiCommandPainter::Instance().font()) {
  // The callback can hold a plain this because Get() never destroys the renderer.
  Engine::Get().Attach(FrameSystem::Render, [this] {
    if (drawsFrames_ && GlContextEpoch::HasContext()) RenderToWindow();
  });
}

// The old names are dropped without glDelete calls: they belonged to the previous context, and the
// same numbers may already name other objects in the new one. A value of -1 means not asked yet,
// so the GPU's properties are queried again, and copies refused before get another try.
void Renderer::ForgetIfContextChanged() {
  if (epoch_ == GlContextEpoch::current()) return;
  epoch_ = GlContextEpoch::current();
  sceneTarget_ = resolveTarget_ = captureTarget_ = keptTarget_ = stillTarget_ = {};
  keptValid_ = keepRefused_ = stillRefused_ = false;
  software_ = windowDepth_ = maxSamples_ = -1;
  resolveRefused_ = false;
  scene_.Forget();
  ui_.Forget();
}

// A kept picture needs no clearing here: ShowKeptScene compares the settings it was made with
// against the current ones.
void Renderer::SetSettings(const RenderSettings& settings) {
  settings_ = settings;
  scene_.SetSettings(settings);
}

bool Renderer::IsSoftwareRasteriser() {
  ForgetIfContextChanged();
  if (software_ < 0) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = name != nullptr ? name : "";
#ifdef __EMSCRIPTEN__
    // A browser calls every GPU "WebKit WebGL"; the real name comes through the debug-renderer
    // extension, which the page enables where the browser offers it.
    constexpr GLenum kUnmaskedRenderer = 0x9246;
    const auto* unmasked = reinterpret_cast<const char*>(glGetString(kUnmaskedRenderer));
    if (unmasked != nullptr) renderer += std::string(" ") + unmasked;
    // Where the extension is off the query raises a GL error, which is drained here so that it is
    // not taken for the failure of a later call.
    while (glGetError() != GL_NO_ERROR) {
    }
#endif
    software_ = 0;
    // Searched as substrings because drivers surround these names with other text. The match is
    // case-sensitive, and a missing name counts as a GPU.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "SwiftShader"}) {
      if (renderer.find(cpu) != std::string::npos) software_ = 1;
    }
  }
  return software_ == 1;
}

bool Renderer::WindowHasDepth() {
  if (windowDepth_ < 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE;
    // The window's own framebuffer names this attachment GL_DEPTH, not GL_DEPTH_ATTACHMENT. If the
    // query fails, type stays GL_NONE and the window counts as having no depth, which sends the
    // scene through a target that has it.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    while (glGetError() != GL_NO_ERROR) {
    }
    windowDepth_ = type != GL_NONE ? 1 : 0;
  }
  return windowDepth_ == 1;
}

int Renderer::SceneSamples() {
  if (maxSamples_ < 0) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = static_cast<int>(maxSamples);
  }
  const bool cheap =
      settings_.samples == RenderSettings::Samples::Always || !IsSoftwareRasteriser();
  // With a limit of 8 this gives 4, with a limit of 2 it gives 2. Zero means no multisampling,
  // which direct drawing and the kept still part both require.
  return cheap ? std::min(kSceneSamples, maxSamples_) : 0;
}

void Renderer::FinishPass(double& ms) {
  if (!timesPasses_) return;
  // GL calls only queue work, so the clock is read after the GPU has finished. Moving passStart_
  // on makes the next pass count from here: ends at 3 ms and 4 ms give 3 for the scene and 1 for
  // the UI.
  glFinish();
  const uint64_t now = NowNanoseconds();
  ms = static_cast<double>(now - passStart_) / 1e6;
  passStart_ = now;
}

// Reuses the target while size and samples match, otherwise rebuilds it with undefined contents.
// withDepth is not compared, so each target must be requested with the same value every time. The
// framebuffer is bound only when it is built, so callers bind it themselves.
void Renderer::EnsureTarget(Target& t, int width, int height, int samples, bool withDepth) {
  if (t.fbo != 0 && t.width == width && t.height == height && t.samples == samples) return;
  if (t.fbo != 0) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.color);
    if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
  }
  t = {};
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  if (withDepth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
}

void Renderer::RenderToWindow() {
  ForgetIfContextChanged();
  RenderFrame(0, Screen::windowWidth(), Screen::windowHeight(), WindowHasDepth());
}

Image Renderer::RenderToImage() {
  ForgetIfContextChanged();
  const int w = Screen::windowWidth(), h = Screen::windowHeight();
  EnsureTarget(captureTarget_, w, h, 0, true);
  RenderFrame(captureTarget_.fbo, w, h, true);
  Image image(w, h, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, captureTarget_.fbo);
  // Packs rows exactly w × 4 bytes apart, as Image stores them, whatever alignment was set before.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.FlipRows();
  // Every fourth byte from the third is alpha; whatever drawing left there is replaced so that the
  // image is opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

// Samples resolve only between buffers of one size and, on some GPUs, of one format: a scaled
// scene, or a window that refuses the resolve once, goes through a second target.
void Renderer::PresentScene(uint32_t framebuffer, int width, int height, int samples) {
  const int sceneW = sceneTarget_.width, sceneH = sceneTarget_.height;
  const bool sameSize = sceneW == width && sceneH == height;
  auto blit = [&](uint32_t from, uint32_t to, int w, int h, bool scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
  };
  // A 1280 × 720 scene for a 2560 × 1440 window goes through the second target with 4 samples, but
  // is stretched in one blit with none.
  const bool viaSecond = !settings_.resolveIntoWindow || (samples > 0 && !sameSize) ||
                         (samples > 0 && resolveRefused_);
  if (!viaSecond) {
    while (glGetError() != GL_NO_ERROR) {
    }
    blit(sceneTarget_.fbo, framebuffer, width, height, !sameSize);
    // Without samples there is no refusal to look for. A refused resolve falls through, so this
    // frame still reaches the framebuffer, and later ones skip the attempt.
    if (samples == 0 || glGetError() == GL_NO_ERROR) return;
    resolveRefused_ = true;
  }
  EnsureTarget(resolveTarget_, sceneW, sceneH, 0, false);
  blit(sceneTarget_.fbo, resolveTarget_.fbo, sceneW, sceneH, false);
  blit(resolveTarget_.fbo, framebuffer, width, height, !sameSize);
}

void Renderer::DrawScene(const Camera* camera, uint32_t framebuffer, int width, int height,
                         bool targetHasDepth) {
  // At least 1, so that a window of zero size gives neither an empty target nor a division by zero
  // in the aspect.
  const int sceneW = std::max(Screen::width(), 1), sceneH = std::max(Screen::height(), 1);
  const int samples = SceneSamples();
  const bool sameSize = sceneW == width && sceneH == height;
  const bool overStill = camera != nullptr && KeepsStillPart(samples) && scene_.StillPartSteady();
  // Drawing over the still part always uses sceneTarget_: a depth copy needs matching depth
  // formats, and EnsureTarget gives both targets the same one, which the window need not have.
  const bool direct =
      !overStill && settings_.resolveIntoWindow && samples == 0 && sameSize && targetHasDepth;
  stats_.samples = samples;

  // The 3D scene at the screen's resolution.
  uint32_t sceneBuffer = framebuffer;
  if (!direct) {
    EnsureTarget(sceneTarget_, sceneW, sceneH, samples, true);
    sceneBuffer = sceneTarget_.fbo;
  }
  if (!overStill || !DrawOverStillPart(*camera, sceneBuffer, sceneW, sceneH)) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneBuffer);
    glViewport(0, 0, sceneW, sceneH);
    // glClear skips the depth buffer while depth writes are off, as an earlier pass may have left
    // them.
    glDepthMask(GL_TRUE);
    glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera != nullptr) {
      const float aspect = static_cast<float>(sceneW) / static_cast<float>(sceneH);
      AddSceneStats(scene_.Draw(*camera, aspect));
    }
  }
  if (!direct) PresentScene(framebuffer, width, height, samples);
}

// Multisampled targets take no copy of depth, and a GPU that multisamples cheaply draws a
// stage without help.
bool Renderer::KeepsStillPart(int samples) const {
  return settings_.keepStillPart && samples == 0 && !stillRefused_;
}

void Renderer::AddSceneStats(const SceneRenderer::Stats& s) {
  stats_.sceneDrawCalls += s.drawCalls;
  stats_.instances += s.instances;
}

bool Renderer::DrawOverStillPart(const Camera& camera, uint32_t sceneBuffer, int width,
                                 int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Measured before EnsureTarget, which would replace a target of another size and lose the
  // picture in it.
  const bool fits = stillTarget_.width == width && stillTarget_.height == height;
  stats_.stillPartKept = fits && scene_.StillPartIsKept();
  if (!stats_.stillPartKept) {
    EnsureTarget(stillTarget_, width, height, 0, true);
    glBindFramebuffer(GL_FRAMEBUFFER, stillTarget_.fbo);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    AddSceneStats(scene_.Draw(camera, aspect, SceneRenderer::Part::Still));
    scene_.KeepStillPart();
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillTarget_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneBuffer);
  // Depth comes along with colour so that still shapes hide the moving ones behind them.
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  if (glGetError() != GL_NO_ERROR) {
    stillRefused_ = true;
    scene_.ForgetKeptStillPart();
    // The caller now draws the whole scene from a clear, so the still part's draws are taken back:
    // 12 of them plus 20 would otherwise be reported as 32.
    stats_.sceneDrawCalls = stats_.instances = 0;
    stats_.stillPartKept = false;
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneBuffer);
  glViewport(0, 0, width, height);
  AddSceneStats(scene_.Draw(camera, aspect, SceneRenderer::Part::Moving));
  return true;
}

// The picture of a still scene is kept after the second frame that shows it, then copied into
// the target for as long as nothing in it changes.
bool Renderer::ShowKeptScene(uint32_t framebuffer, int width, int height, bool still) {
  const bool fits = keptValid_ && keptTarget_.width == width && keptTarget_.height == height &&
                    keptSettings_ == settings_;
  if (still && fits) {
    CopyColor(keptTarget_.fbo, framebuffer, width, height);
    return true;
  }
  if (settings_.keepStillScene) keptValid_ = false;  // frames that keep nothing leave it
  return false;
}

// A window whose buffer cannot be copied (multisampled in another format, as some browsers'
// canvases are) keeps nothing: its scenes are drawn every frame.
void Renderer::KeepScene(uint32_t framebuffer, int width, int height) {
  if (keepRefused_) return;
  EnsureTarget(keptTarget_, width, height, 0, false);
  while (glGetError() != GL_NO_ERROR) {
  }
  CopyColor(framebuffer, keptTarget_.fbo, width, height);
  if (glGetError() != GL_NO_ERROR) {
    keepRefused_ = true;
    return;
  }
  keptValid_ = true;
  keptSettings_ = settings_;
  // Taken before any UI is drawn, so uiDrawCalls is still 0 here and each frame that shows the
  // picture counts its own UI on top.
  keptStats_ = stats_;
}

void Renderer::RenderFrame(uint32_t framebuffer, int width, int height, bool targetHasDepth) {
  ForgetIfContextChanged();
  stats_ = {};
  if (timesPasses_) passStart_ = NowNanoseconds();
  const int sceneW = std::max(Screen::width(), 1), sceneH = std::max(Screen::height(), 1);
  const Camera* camera = Camera::main();
  const float aspect = static_cast<float>(sceneW) / static_cast<float>(sceneH);
  // Prepare comes before DrawScene asks scene_ about its still part. Without a camera nothing
  // counts as still, and DrawScene only clears to the background colour.
  const bool still =
      camera != nullptr && scene_.Prepare(*camera, aspect, sceneH, KeepsStillPart(SceneSamples()));
  if (ShowKeptScene(framebuffer, width, height, still)) {
    stats_ = keptStats_;
    stats_.sceneKept = true;
  } else {
    DrawScene(camera, framebuffer, width, height, targetHasDepth);
    // Copied before the UI goes on top, so the kept picture holds the scene alone and the UI can
    // change over it.
    if (still) KeepScene(framebuffer, width, height);
  }
  FinishPass(stats_.sceneMs);

  // World UI, then the screen UI, at the target's full size.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The scene may have been drawn at another size, so the viewport is set again for the UI.
  glViewport(0, 0, width, height);
  ui_.Begin();
  ui_.AddCommands(UiCommandPainter::Instance().commands());
  if (camera != nullptr) {
    ui_.AddWorldTexts(*camera);
    stats_.uiDrawCalls += ui_.Draw(
        ui_.world(), camera->ProjectionMatrix(aspect) * camera->ViewMatrix(), {1.0f, 1.0f}, height);
  }
  // UI commands are in window pixels; a target of another size (none yet) would scale them.
  const float uiW = static_cast<float>(Screen::windowWidth());
  const float uiH = static_cast<float>(Screen::windowHeight());
  // Bottom is uiH and top is 0, so y runs downward as in window pixels: with a height of 720, y =
  // 0 maps to +1 and y = 720 to -1 in clip space.
  const glm::mat4 ortho = glm::ortho(0.0f, uiW, uiH, 0.0f, -1.0f, 1.0f);
  const glm::vec2 clipScale(static_cast<float>(width) / uiW, static_cast<float>(height) / uiH);
  stats_.uiDrawCalls += ui_.Draw(ui_.screen(), ortho, clipScale, height);
  FinishPass(stats_.uiMs);
}

}  // namespace engine
