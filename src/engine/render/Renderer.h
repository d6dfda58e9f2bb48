// Renderer: draws a whole frame — the 3D scene at the screen's resolution (multisampled, then
// scaled up to the window), the world UI over it, then the screen UI at the window's full
// sharpness.
//
// It draws in Phase::Render when the platform says a frame is shown (a window, or a headless
// run that renders); otherwise it does no GL work at all. RenderToImage draws the current frame
// offscreen for screenshots, from the scene as it is and the UI commands of the last layout.
#pragma once

#include <cstdint>

#include "engine/render/Image.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiBatcher.h"

namespace engine {

class Renderer {
 public:
  struct FrameStats {
    int sceneDrawCalls = 0;  // sky, shape batches, shadows, blended shapes
    int uiDrawCalls = 0;     // world and screen UI
    int instances = 0;       // shapes drawn
  };

  static Renderer& Get();  // adds the Phase::Render hook

  // Both need a current GL context.
  void RenderToWindow();
  Image RenderToImage();  // window size, RGBA, rows from the top

  const FrameStats& lastFrame() const { return stats_; }
  // Off: every shape is its own draw call (the benchmark's baseline).
  void SetInstancing(bool on) { scene_.SetInstancing(on); }
  // Set by the platform: whether frames are drawn in Phase::Render.
  void SetDrawsFrames(bool on) { drawsFrames_ = on; }
  bool drawsFrames() const { return drawsFrames_; }

 private:
  struct Target {
    uint32_t fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };
  Renderer();
  void RenderFrame(uint32_t framebuffer, int width, int height);
  void EnsureTarget(Target& target, int width, int height, int samples, bool withDepth);
  void ForgetIfContextChanged();

  SceneRenderer scene_;
  UiBatcher ui_;
  Target sceneTarget_, resolveTarget_, captureTarget_;
  FrameStats stats_;
  uint32_t epoch_ = 0;
  bool drawsFrames_ = false;
};

}  // namespace engine
