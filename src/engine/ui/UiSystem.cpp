#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Group.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PaintContext.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {
constexpr int kLayoutOrder = 100;
}

UiSystem& UiSystem::Get() {
  static UiSystem system;
  return system;
}

UiSystem::UiSystem() {
  Engine::Get().AddHook(Phase::Layout, kLayoutOrder, [this] { RunFrame(); });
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
    if (!canvas->IsScreenSpace()) painter.BeginWorldPanel(canvas->PanelToWorld());
    PaintObject(canvas->object(), ctx);
    if (!canvas->IsScreenSpace()) painter.EndWorldPanel();
  }
}

void UiSystem::PaintObject(SceneObject& object, PaintContext ctx) {
  if (!object.activeSelf()) return;
  if (const Group* g = object.GetComponent<Group>(); g && g->enabled()) ctx.alpha *= g->alpha;
  if (ctx.alpha <= 0.0f) return;
  if (const Selectable* s = object.GetComponent<Selectable>(); s && s->enabled()) {
    ctx.tint *= s->CurrentTint();
  }
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled()) graphic->Paint(ctx);
  }
  const Mask* mask = object.GetComponent<Mask>();
  if (mask && !mask->enabled()) mask = nullptr;
  if (mask) ctx.painter->PushClip(mask->PaintRect(ctx));
  for (SceneObject* child : object.children()) PaintObject(*child, ctx);
  if (mask) ctx.painter->PopClip();
  if (InputField* field = object.GetComponent<InputField>(); field && field->CaretVisible()) {
    field->PaintCaret(ctx);
  }
}

}  // namespace engine::ui
