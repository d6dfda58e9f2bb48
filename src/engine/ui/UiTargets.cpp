/*
 * Turns a target name into an object and reports where it is on screen, how large it is and what
 * text it holds. FindTarget splits the name, looks for an active screen and asks the component
 * registry for the reference field, so targets follow registered field names rather than object
 * names. The measuring functions run a layout first, so that they don't read stale rectangles.
 */
#include "engine/ui/UiTargets.h"

#include <charconv>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

struct TargetName {
  std::string screen;
  std::string field;
  size_t index = 0;
};

// "Screen.field" or "Screen.field[i]"; false when malformed.
bool ParseTarget(const std::string& target, TargetName& out) {
  // "Options.switches[0]" splits at the first dot into "Options" and "switches[0]"; the bracket is
  // at 8 of 11 characters, which leaves one digit and the field "switches".
  const size_t dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= target.size()) return false;
  out.screen = target.substr(0, dot);
  out.field = target.substr(dot + 1);
  const size_t open = out.field.find('[');
  if (open == std::string::npos) return true;
  if (out.field.back() != ']' || open == 0) return false;
  const std::string digits = out.field.substr(open + 1, out.field.size() - open - 2);
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.index);
  // The number must fill the brackets: "[]", "[1x]", "[-1]" and a number too large for size_t are
  // all refused.
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return false;
  out.field.resize(open);
  return true;
}

// Children of the main canvas win over root objects of the same name.
SceneObject* ActiveScreen(const std::string& name) {
  for (SceneObject* screen : ActiveScreens()) {
    if (screen->name() == name) return screen;
  }
  // A panel that is a canvas of its own (the rewarded video) stands at the root.
  for (SceneObject* root : Scene::Current().roots()) {
    if (root->name() == name && root->ActiveInHierarchy() && !root->IsDestroyed()) return root;
  }
  return nullptr;
}

}  // namespace

std::vector<SceneObject*> ActiveScreens() {
  std::vector<SceneObject*> out;
  const Canvas* canvas = Canvas::Main();
  if (canvas == nullptr) return out;
  for (SceneObject* child : canvas->object().children()) {
    // Tests the child's own flag, not whether the canvas above it is active.
    if (child->activeSelf() && !child->IsDestroyed()) out.push_back(child);
  }
  return out;
}

SceneObject* FindTarget(const std::string& target) {
  TargetName name;
  if (!ParseTarget(target, name)) {
    // Reached by a name without a dot, which is tried as a path, and by a malformed one with a
    // dot, which gives null.
    const Canvas* canvas = Canvas::Main();
    return canvas && target.find('.') == std::string::npos ? canvas->object().Find(target)
                                                           : nullptr;
  }
  SceneObject* screen = ActiveScreen(name.screen);
  if (screen == nullptr) return nullptr;
  const ComponentRegistry& registry = ComponentRegistry::Get();
  for (const auto& component : screen->components()) {
    const ComponentType* type = registry.Find(registry.NameOf(*component));
    const FieldInfo* field = type ? type->FindField(name.field) : nullptr;
    // Fields that don't refer to objects are passed over, and the search goes on with the next
    // component.
    if (field == nullptr || !field->object) continue;
    // The first component with such a field decides, even if the result is null. The index is 0
    // when the target has no brackets.
    return field->object(*component, name.index);
  }
  return nullptr;
}

glm::vec2 ScreenCenter(SceneObject& object) {
  Canvas::LayoutAll();
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    const auto corners = rect->WorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre even when the
    // rectangle is rotated.
    return Canvas::WorldToScreen((corners[0] + corners[2]) * 0.5f);
  }
  return Canvas::WorldToScreen(object.transform().position());
}

glm::vec2 ScreenSize(SceneObject& object) {
  Canvas::LayoutAll();
  const auto* rect = object.GetComponent<RectTransform>();
  if (rect == nullptr) return glm::vec2(0.0f);
  const auto corners = rect->WorldCorners();
  // Screen y runs down while world y runs up, so the difference can be negative; abs makes it a
  // size.
  return glm::abs(Canvas::WorldToScreen(corners[2]) - Canvas::WorldToScreen(corners[0]));
}

std::string TextOf(const SceneObject& object) {
  const Text* text = object.GetComponent<Text>();
  return text ? text->text : std::string();
}

}  // namespace engine::ui
