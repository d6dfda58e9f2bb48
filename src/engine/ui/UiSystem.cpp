/*
 * Runs once a frame from the engine's layout slot: it lays out the canvases, then walks each
 * active canvas's object tree and records draw commands. A PaintContext carries alpha, tint and
 * the paint matrix down the tree, so a parent's settings add to those of its children. Layout must
 * come first, since painting reads the rectangles it sets.
 */
#include "engine/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Group.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PaintContext.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {}

UiSystem& UiSystem::Get() {
  static UiSystem system;
  return system;
}

UiSystem::UiSystem() {
  Engine::Get().Attach(FrameSystem::UiLayout, [this] { RunFrame(); });
}

UiPainter& UiSystem::Painter() const {
  return painterOverride_ ? *painterOverride_ : UiPainter::Get();
}

void UiSystem::RunFrame() {
  Canvas::LayoutAll();
  if (painting_) PaintAll();
}

void UiSystem::PaintAll() {
  UiPainter& painter = Painter();
  for (Canvas* canvas : Canvas::ActiveInOrder()) {
    PaintContext ctx;
    ctx.painter = &painter;
    ctx.worldToPaint = canvas->WorldToPaint();
    // A world canvas's commands must lie between this call and the matching end below.
    if (!canvas->IsScreenSpace()) painter.BeginWorldPanel(canvas->PanelToWorld());
    PaintObject(canvas->object(), ctx);
    if (!canvas->IsScreenSpace()) painter.EndWorldPanel();
  }
}

// A held widget is drawn a little smaller about its centre, as if pushed into the screen.
void UiSystem::PressIn(const SceneObject& object, PaintContext& ctx) {
  const auto* rect = object.GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const auto corners = rect->WorldCorners();
  const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
  // Applied right to left: centre to origin, scale, move back. The centre stays put, and a point
  // 100 to its right ends 94 away.
  glm::mat4 press = glm::translate(glm::mat4(1.0f), centre);
  press = glm::scale(press, glm::vec3(Selectable::kPressedScale, Selectable::kPressedScale, 1.0f));
  press = glm::translate(press, -centre);
  // On the right, so the press acts on world points before they are mapped to paint space.
  ctx.worldToPaint = ctx.worldToPaint * press;
}

// The context is a copy, so changes made here reach the children but not the siblings.
void UiSystem::PaintObject(SceneObject& object, PaintContext ctx) {
  if (!object.activeSelf()) return;
  if (const Group* g = object.GetComponent<Group>(); g && g->enabled()) ctx.alpha *= g->alpha;
  // Alphas multiply, so a zero hides the whole subtree and the walk can stop.
  if (ctx.alpha <= 0.0f) return;
  if (const Selectable* s = object.GetComponent<Selectable>(); s && s->enabled()) {
    ctx.tint *= s->CurrentTint();
    if (s->IsPressed() && s->IsInteractable()) PressIn(object, ctx);
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled()) graphic->Paint(ctx);
  }
  const Mask* mask = object.GetComponent<Mask>();
  // A disabled mask is dropped here so that push and pop below always pair up.
  if (mask && !mask->enabled()) mask = nullptr;
  // Pushed after the object's own graphics, so the clip holds for its children alone. The caret
  // comes after the pop and is drawn over them.
  if (mask) ctx.painter->PushClip(mask->PaintRect(ctx));
  for (SceneObject* child : object.children()) PaintObject(*child, ctx);
  if (mask) ctx.painter->PopClip();
  if (InputField* field = object.GetComponent<InputField>(); field && field->CaretVisible()) {
    field->PaintCaret(ctx);
  }
}

}  // namespace engine::ui
