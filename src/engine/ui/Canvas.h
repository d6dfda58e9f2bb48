// Canvas: the root of a tree of UI objects, drawn over the 3D scene or placed in the world.
//
// A screen canvas covers the screen: it scales a layout made for its reference resolution
// (1080×1920, portrait) to the real screen, matching the width, the height or a blend of both
// (matchWidthOrHeight 0 = width, 1 = height). It sets its own transform so that its world units
// are screen pixels with y up (x right from the left edge, y up from the bottom edge), which is
// what tweens of UI objects move in. A screen canvas should be a root object. A world canvas is
// a panel of `size` canvas units placed by its object's transform (a health display above an
// object); it is drawn with the 3D scene through UiPainter::BeginWorldPanel and takes no pointers.
//
// Drawing order: canvases by sortingOrder, then by creation; inside a canvas depth-first in
// sibling order, a parent before its children, so later siblings draw above earlier ones.
//
// Content fields:
//   "renderMode"            "ScreenSpace" (default) or "WorldSpace"
//   "referenceResolution"   [w, h], default [1080, 1920]
//   "matchWidthOrHeight"    0..1, default 0
//   "sortingOrder"          int, default 0
//   "size", "pivot"         world canvases: the panel's size in canvas units and its pivot
// The canvas object's own RectTransform, if any, is ignored: the canvas sets its rectangle. A
// canvas inside another canvas's tree does nothing of its own (a screen template may carry one).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::ui {

enum class RenderMode : uint8_t { ScreenSpace, WorldSpace };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpace;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  int sortingOrder = 0;
  glm::vec2 size{100.0f, 100.0f};  // world canvases
  glm::vec2 pivot{0.5f, 0.5f};     // world canvases

  ~Canvas() override;

  // The screen in pixels (set by the platform when the window opens or changes; 1080×1920
  // until then).
  static void SetScreenSize(int width, int height);
  static glm::vec2 ScreenSize();

  // The first active screen canvas in drawing order: the game's UI canvas.
  static Canvas* Main();
  // Active canvases in drawing order.
  static std::vector<Canvas*> ActiveInOrder();
  // Lays out every active canvas (the layout phase asks for this each frame; the automation
  // before it reads positions). It does the work only when something the layout reads may
  // have changed since it last did: a rectangle's setters, a rectangle made or removed, an
  // object given a new parent, a tween moving a rectangle (MarkLayoutDirty), the screen size,
  // the active canvases or a canvas's own settings and pose. A frame of a battle whose HUD
  // only changes its texts, fills and colours lays nothing out.
  static void LayoutAll();
  static void MarkLayoutDirty();  // the next LayoutAll lays everything out

  bool IsScreenSpace() const { return renderMode == RenderMode::ScreenSpace; }
  // A canvas under another canvas is only an ordinary object of the outer one's tree.
  bool IsNested() const;
  float ScaleFactor() const;      // screen pixels per canvas unit (screen canvases)
  glm::vec2 CanvasSize() const;   // canvas units
  glm::vec2 CanvasPivot() const;  // 0..1
  void Layout();

  // From world space to the painter's pixels: screen pixels with y down for a screen canvas,
  // panel pixels (top left origin, y down) for a world canvas.
  glm::mat4 WorldToPaint() const;
  glm::mat4 PanelToWorld() const;  // world canvases: for UiPainter::BeginWorldPanel

  // Screen pixels (top left origin, y down) and the world space of screen canvases.
  static glm::vec3 ScreenToWorld(glm::vec2 screen);
  static glm::vec2 WorldToScreen(glm::vec3 world);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  static std::vector<Canvas*>& Registry();
  // Whether the canvas would lay out differently from its last layout (its settings, the
  // screen, or its pose moved by someone else).
  bool ChangedSinceLayout() const;

  // As of the last layout.
  glm::vec2 laidOutSize_{-1.0f};
  glm::vec2 laidOutPivot_{-1.0f};
  glm::vec3 laidOutPosition_{0.0f};
  glm::quat laidOutRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 laidOutScale_{1.0f};
};

}  // namespace engine::ui

namespace engine {
using UiCanvas = ui::Canvas;  // the name the platform and the app use
}
