#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContextEpoch.h"
#include "engine/render/UiCommandPainter.h"

namespace engine {
namespace {

constexpr int kSceneSamples = 4;
const Color kNoCameraColor = Rgb(0x9ED8FF);

}  // namespace

Renderer& Renderer::Get() {
  // Never destroyed: its GL objects die with their context, not at exit.
  static Renderer* renderer = new Renderer();
  return *renderer;
}

Renderer::Renderer() : ui_(UiCommandPainter::Instance().font()) {
  Engine::Get().AddHook(Phase::Render, 0, [this] {
    if (drawsFrames_ && GlContextEpoch::HasContext()) RenderToWindow();
  });
}

void Renderer::ForgetIfContextChanged() {
  if (epoch_ == GlContextEpoch::current()) return;
  epoch_ = GlContextEpoch::current();
  sceneTarget_ = resolveTarget_ = captureTarget_ = {};
  scene_.Forget();
  ui_.Forget();
}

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
  RenderFrame(0, Screen::windowWidth(), Screen::windowHeight());
}

Image Renderer::RenderToImage() {
  ForgetIfContextChanged();
  const int w = Screen::windowWidth(), h = Screen::windowHeight();
  EnsureTarget(captureTarget_, w, h, 0, false);
  RenderFrame(captureTarget_.fbo, w, h);
  Image image(w, h, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, captureTarget_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  image.FlipRows();
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

void Renderer::RenderFrame(uint32_t framebuffer, int width, int height) {
  ForgetIfContextChanged();
  stats_ = {};
  const int sceneW = std::max(Screen::width(), 1), sceneH = std::max(Screen::height(), 1);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int samples = std::min(kSceneSamples, static_cast<int>(maxSamples));

  // The 3D scene at the screen's resolution.
  EnsureTarget(sceneTarget_, sceneW, sceneH, samples, true);
  EnsureTarget(resolveTarget_, sceneW, sceneH, 0, false);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget_.fbo);
  glViewport(0, 0, sceneW, sceneH);
  glDepthMask(GL_TRUE);
  glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera* camera = Camera::main();
  const float aspect = static_cast<float>(sceneW) / static_cast<float>(sceneH);
  if (camera != nullptr) {
    const SceneRenderer::Stats s = scene_.Draw(*camera, aspect);
    stats_.sceneDrawCalls = s.drawCalls;
    stats_.instances = s.instances;
  }

  // Resolve the samples, then scale up to the target.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_.fbo);
  glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, sceneW, sceneH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveTarget_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  const bool scaled = sceneW != width || sceneH != height;
  glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    scaled ? GL_LINEAR : GL_NEAREST);

  // World UI, then the screen UI, at the target's full size.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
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
  const glm::mat4 ortho = glm::ortho(0.0f, uiW, uiH, 0.0f, -1.0f, 1.0f);
  const glm::vec2 clipScale(static_cast<float>(width) / uiW, static_cast<float>(height) / uiH);
  stats_.uiDrawCalls += ui_.Draw(ui_.screen(), ortho, clipScale, height);
}

}  // namespace engine
