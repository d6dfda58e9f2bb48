/*
 * Keeps the list of canvases, decides whether their rectangles must be laid out again, and
 * converts between panel, world, screen and paint coordinates. Canvases register in OnCreate and
 * leave in OnDestroy or the destructor. LayoutAll compares the active canvases, and the size,
 * pivot and pose each recorded, with the last layout; one difference or the shared dirty flag lays
 * out all of them. Layout places a screen canvas first, then walks down its children.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

LANEFALL_ENUM(RenderMode, {"ScreenSpace", RenderMode::ScreenSpace},
              {"WorldSpace", RenderMode::WorldSpace});

LANEFALL_COMPONENT(Canvas, r.Field("renderMode", &Canvas::renderMode)
                               .Field("referenceResolution", &Canvas::referenceResolution)
                               .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
                               .Field("sortingOrder", &Canvas::sortingOrder)
                               .Field("size", &Canvas::size)
                               .Field("pivot", &Canvas::pivot));

namespace {

glm::vec2 screenSize{1080.0f, 1920.0f};
bool layoutDirty = true;
std::vector<Canvas*> laidOut;  // the canvases of the last layout, in order

// Lays out the children of `parent`, whose rectangle is `size` with `pivot`. Inactive objects
// are laid out too, so a screen is in place the moment it is shown.
void LayoutChildren(SceneObject& parent, glm::vec2 size, glm::vec2 pivot) {
  for (SceneObject* child : parent.children()) {
    if (auto* rect = child->GetComponent<RectTransform>()) {
      rect->Layout(size, pivot);
      LayoutChildren(*child, rect->size(), rect->pivot());
    } else {
      // An object without a rectangle is passed through: its children are laid out against the
      // nearest rectangle above it.
      LayoutChildren(*child, size, pivot);
    }
  }
}

}  // namespace

std::vector<Canvas*>& Canvas::Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

Canvas::~Canvas() {
  std::erase(Registry(), this);
  // LayoutAll compares these pointers, so a dead canvas must not stay here for a new one at the
  // same address to match.
  std::erase(laidOut, this);
}

void Canvas::OnCreate() {
  UiSystem::Get();  // its system lays out and paints the canvases
  UiInput::Get();   // the input's way to the widgets
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) {
    Registry().push_back(this);
  }
}

void Canvas::OnDestroy() {
  std::erase(Registry(), this);
  std::erase(laidOut, this);
}

void Canvas::SetScreenSize(int width, int height) {
  // At least 1 pixel each way keeps the logarithms in ScaleFactor finite when a size of 0 comes
  // in.
  const glm::vec2 size(std::max(1, width), std::max(1, height));
  if (size == screenSize) return;  // the platform tells it every frame
  screenSize = size;
  layoutDirty = true;
}

void Canvas::MarkLayoutDirty() {
  layoutDirty = true;
}

glm::vec2 Canvas::ScreenSize() {
  return screenSize;
}

bool Canvas::IsNested() const {
  for (const SceneObject* o = object().parent(); o != nullptr; o = o->parent()) {
    // Only the presence of an outer canvas counts, not whether it is enabled, so switching it off
    // does not make the inner one a root.
    if (o->GetComponent<Canvas>() != nullptr) return true;
  }
  return false;
}

std::vector<Canvas*> Canvas::ActiveInOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry()) {
    if (c->IsActiveAndEnabled() && !c->IsNested()) out.push_back(c);
  }
  // The sort is stable: canvases with equal sortingOrder keep the order in which they registered.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

Canvas* Canvas::Main() {
  for (Canvas* c : ActiveInOrder()) {
    if (c->IsScreenSpace()) return c;
  }
  return nullptr;
}

void Canvas::LayoutAll() {
  std::vector<Canvas*> canvases = ActiveInOrder();
  // An object moved to another parent takes its rectangles (if any) to a new place.
  for (Handle moved : Scene::Current().TakeReparented()) {
    const auto* object = static_cast<SceneObject*>(HandlePool::Resolve(moved));
    if (object != nullptr && object->GetComponentInChildren<RectTransform>(true) != nullptr) {
      layoutDirty = true;
    }
  }
  if (!layoutDirty && canvases == laidOut &&
      std::none_of(canvases.begin(), canvases.end(),
                   [](const Canvas* c) { return c->ChangedSinceLayout(); })) {
    return;
  }
  // Cleared before the layouts run, so a mark set during them lasts until the next call.
  layoutDirty = false;
  for (Canvas* c : canvases) c->Layout();
  laidOut = std::move(canvases);
}

bool Canvas::ChangedSinceLayout() const {
  if (CanvasSize() != laidOutSize_ || CanvasPivot() != laidOutPivot_) return true;
  // Layout writes the pose of screen canvases only, so a pose moved by someone else matters only
  // there.
  if (!IsScreenSpace()) return false;
  const Transform& t = transform();
  return t.localPosition() != laidOutPosition_ || t.localRotation() != laidOutRotation_ ||
         t.localScale() != laidOutScale_;
}

float Canvas::ScaleFactor() const {
  if (!IsScreenSpace()) return 1.0f;
  const glm::vec2 ref = glm::max(referenceResolution, glm::vec2(1.0f));
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screenSize.x / ref.x);
  const float logH = std::log2(screenSize.y / ref.y);
  // Blending logarithms makes twice as wide and half as high cancel out: 2160×960 against
  // 1080×1920 gives 1 and -1, so match 0.5 yields a scale of 1, where averaging 2 and 0.5 would
  // yield 1.25.
  return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Canvas::CanvasSize() const {
  // With match 0 and the default reference, a 1440×3200 screen has scale 1.333 and measures
  // 1080×2400 units: the width stays at the reference and the height takes what is left.
  return IsScreenSpace() ? screenSize / ScaleFactor() : size;
}

glm::vec2 Canvas::CanvasPivot() const {
  return IsScreenSpace() ? glm::vec2(0.5f) : pivot;
}

void Canvas::Layout() {
  if (IsScreenSpace()) {
    const float s = ScaleFactor();
    // The pivot is the centre, so half the screen puts a root canvas's bottom left corner at world
    // (0, 0).
    transform().SetLocalPosition({screenSize.x * 0.5f, screenSize.y * 0.5f, 0.0f});
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    transform().SetLocalScale({s, s, s});
  }
  LayoutChildren(object(), CanvasSize(), CanvasPivot());
  // Recorded after the writes above, so the canvas's own placement does not count as a change next
  // time.
  laidOutSize_ = CanvasSize();
  laidOutPivot_ = CanvasPivot();
  laidOutPosition_ = transform().localPosition();
  laidOutRotation_ = transform().localRotation();
  laidOutScale_ = transform().localScale();
}

glm::mat4 Canvas::PanelToWorld() const {
  // Panel pixels have their origin at the top left and y down; canvas units have their origin
  // at the pivot and y up.
  const glm::vec2 sz = CanvasSize();
  const glm::vec2 pv = CanvasPivot();
  // For a 100×100 panel with a centred pivot, panel (0, 0) becomes local (-50, 50) and panel (100,
  // 100) becomes (50, -50).
  glm::mat4 panelToLocal = glm::translate(glm::mat4(1.0f), {-pv.x * sz.x, (1.0f - pv.y) * sz.y, 0});
  panelToLocal = glm::scale(panelToLocal, {1.0f, -1.0f, 1.0f});
  return transform().LocalToWorld() * panelToLocal;
}

glm::mat4 Canvas::WorldToPaint() const {
  if (!IsScreenSpace()) return glm::inverse(PanelToWorld());
  // Flips y as WorldToScreen does: on a screen 1920 high, world y 1900 paints at 20.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.0f, screenSize.y, 0.0f});
  return glm::scale(m, {1.0f, -1.0f, 1.0f});
}

glm::vec3 Canvas::ScreenToWorld(glm::vec2 screen) {
  return {screen.x, screenSize.y - screen.y, 0.0f};
}

glm::vec2 Canvas::WorldToScreen(glm::vec3 world) {
  return {world.x, screenSize.y - world.y};
}

}  // namespace engine::ui
