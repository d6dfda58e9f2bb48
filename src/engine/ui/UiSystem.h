// UiSystem: runs the UI each frame in the layout phase: lays out every active canvas, then
// records the draw commands of the widgets with the UI painter (screen canvases in drawing
// order, world canvases inside BeginWorldPanel/EndWorldPanel).
//
// The painter is UiPainter::Get() of the render module unless one is set here (tests, tools).
// Drawing is skipped while painting is off (headless runs without a renderer).
#pragma once

#include "engine/render/UiPainter.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

struct PaintContext;

class UiSystem {
 public:
  static UiSystem& Get();  // fills the UI layout slot of the frame on first use

  void SetPainter(UiPainter* painter) { painterOverride_ = painter; }  // null: the render one
  UiPainter& Painter() const;
  void SetPaintingEnabled(bool enabled) { painting_ = enabled; }
  bool PaintingEnabled() const { return painting_; }

  void RunFrame();  // layout, then paint
  void PaintAll();

 private:
  UiSystem();
  void PaintObject(SceneObject& object, PaintContext ctx);
  static void PressIn(const SceneObject& object, PaintContext& ctx);

  UiPainter* painterOverride_ = nullptr;
  bool painting_ = true;
};

}  // namespace engine::ui
