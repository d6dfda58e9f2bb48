// Renderer: draws a whole frame — the 3D scene at the screen's resolution, the world UI over it,
// then the screen UI at the window's full sharpness.
//
// Where the GPU multisamples cheaply the scene is drawn into a multisampled target and resolved
// straight into the window (through a second target only when the resolution is scaled). On a
// software rasteriser it is drawn without samples, straight into the window when the sizes
// match and the window has a depth buffer, else into a target of its own that is scaled up.
// A scene that stays exactly as it was (a menu over a still stage) is kept as a picture after
// its second frame and copied into the frames that follow until something in it changes; the
// UI is drawn over it every frame. Without samples, the still part of a scene that moves (a
// battle's stage under its crowds) is kept the same way, colour and depth, in a target of its
// own: each frame copies it into the scene's target and draws only the moving part over it.
//
// It draws in Phase::Render when the platform says a frame is shown (a window, or a headless
// run that renders); otherwise it does no GL work at all. RenderToImage draws the current frame
// offscreen for screenshots, from the scene as it is and the UI commands of the last layout.
#pragma once

#include <cstdint>

#include "engine/render/Image.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiBatcher.h"

namespace engine {

class Camera;

class Renderer {
 public:
  struct FrameStats {
    int sceneDrawCalls = 0;      // sky, shape batches, shadows, blended shapes
    int uiDrawCalls = 0;         // world and screen UI
    int instances = 0;           // shapes drawn
    int samples = 0;             // of the scene's target (0: none)
    bool sceneKept = false;      // the scene's picture was copied from an earlier frame, whose
                                 // figures these are
    bool stillPartKept = false;  // the still part was copied, only the moving part drawn
    // With pass timing on (benchmarks): wall milliseconds of each pass, each waited for.
    double sceneMs = 0, uiMs = 0;
  };

  static Renderer& Get();  // fills the render slot of the frame

  // Both need a current GL context.
  void RenderToWindow();
  Image RenderToImage();  // window size, RGBA, rows from the top

  const FrameStats& lastFrame() const { return stats_; }
  // Off: every shape is its own draw call (the benchmark's baseline).
  void SetInstancing(bool on) { scene_.SetInstancing(on); }
  void SetSettings(const RenderSettings& settings);
  const RenderSettings& settings() const { return settings_; }
  // On: the GPU is waited for after each pass and the passes' times kept in lastFrame(). Costs
  // the overlap of the CPU's and the GPU's work: for measuring only.
  void SetTimesPasses(bool on) { timesPasses_ = on; }
  // True when the GL context draws on the CPU (Mesa's software rasterisers, or a browser's).
  bool IsSoftwareRasteriser();
  // Set by the platform: whether frames are drawn in Phase::Render.
  void SetDrawsFrames(bool on) { drawsFrames_ = on; }
  bool drawsFrames() const { return drawsFrames_; }

 private:
  struct Target {
    uint32_t fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };
  Renderer();
  void RenderFrame(uint32_t framebuffer, int width, int height, bool targetHasDepth);
  void DrawScene(const Camera* camera, uint32_t framebuffer, int width, int height,
                 bool targetHasDepth);
  bool KeepsStillPart(int samples) const;
  // Into the scene's own target: the kept still part (drawn first if it changed), the moving
  // part over it. False when the target refused the copy of depth (nothing drawn).
  bool DrawOverStillPart(const Camera& camera, uint32_t sceneBuffer, int width, int height);
  void AddSceneStats(const SceneRenderer::Stats& s);
  // True when the kept picture of a still scene was copied into the target.
  bool ShowKeptScene(uint32_t framebuffer, int width, int height, bool still);
  void KeepScene(uint32_t framebuffer, int width, int height);
  int SceneSamples();
  void PresentScene(uint32_t framebuffer, int width, int height, int samples);
  void FinishPass(double& ms);
  bool WindowHasDepth();
  void EnsureTarget(Target& target, int width, int height, int samples, bool withDepth);
  void ForgetIfContextChanged();

  SceneRenderer scene_;
  UiBatcher ui_;
  Target sceneTarget_, resolveTarget_, captureTarget_;
  Target keptTarget_;          // the picture of a still scene, at the target's size
  Target stillTarget_;         // the still part of a scene, colour and depth, at the scene's size
  bool stillRefused_ = false;  // its depth could not be copied: scenes are drawn whole
  bool keptValid_ = false;
  bool keepRefused_ = false;  // the target's colour could not be copied: nothing is kept
  RenderSettings keptSettings_;
  FrameStats stats_, keptStats_;
  RenderSettings settings_;
  uint32_t epoch_ = 0;
  bool drawsFrames_ = false;
  bool timesPasses_ = false;
  int software_ = -1, windowDepth_ = -1, maxSamples_ = -1;  // per context; -1: not asked yet
  uint64_t passStart_ = 0;
  bool resolveRefused_ = false;  // the window took no resolve: samples go through a second target
};

}  // namespace engine
