/*
 * Links objects into a tree and keeps parent pointers, sibling lists and active state in step. An
 * object sits in exactly one list, its parent's children_ or the scene's roots_, and the order of
 * that list is the sibling order. Active state is not stored for the hierarchy but found by
 * walking up parent_, so SetActive and SetParent compare it before and after their change and tell
 * the scene only when it differs.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  HandlePool::Release(handle_);
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both readings are false, so flipping the flag there sends no notice.
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) Scene::Current().OnActiveChanged(*this, nowActive);
}

SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index];
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  assert(!(parent && parent->IsChildOf(*this)) && "SetParent would make a cycle");
  // With NDEBUG the assert compiles to nothing, and this return alone keeps a cycle out; in a
  // cycle the walks up parent_ would never end.
  if (parent && parent->IsChildOf(*this)) return;
  // Read before relinking, because these getters go through the parent chain and would answer for
  // the new parent afterwards.
  const glm::vec3 worldPos = transform_.position();
  const glm::quat worldRot = transform_.rotation();
  const glm::vec3 worldScale = transform_.lossyScale();
  const bool wasActive = ActiveInHierarchy();

  Scene& scene = Scene::Current();
  auto& oldSiblings = parent_ ? parent_->children_ : scene.roots_;
  std::erase(oldSiblings, this);
  parent_ = parent;
  (parent ? parent->children_ : scene.roots_).push_back(this);
  transform_.MarkDirty();
  scene.OnReparented(*this);

  if (keepWorldPose) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const glm::vec3 parentScale = parent ? parent->transform().lossyScale() : glm::vec3(1.0f);
    // Per axis: a world scale of 3 under a parent scaled by 2 needs a local scale of 1.5.
    transform_.SetLocalScale(worldScale / parentScale);
  }
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) scene.OnActiveChanged(*this, nowActive);
}

int SceneObject::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : Scene::Current().roots_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

void SceneObject::SetSiblingIndex(int index) {
  auto& siblings = parent_ ? parent_->children_ : Scene::Current().roots_;
  std::erase(siblings, this);
  // Clamped after the erase, so the limit counts only the others: with three siblings, index 5
  // becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void SceneObject::SetAsLastSibling() {
  SetSiblingIndex(1 << 30);
}

SceneObject* SceneObject::Find(const std::string& path) const {
  const SceneObject* current = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    // Empty parts are skipped, so "A//B" finds what "A/B" does, and an empty path returns this
    // object.
    if (!part.empty()) {
      const SceneObject* next = nullptr;
      for (SceneObject* child : current->children_) {
        if (child->name_ == part) {
          next = child;
          break;
        }
      }
      if (next == nullptr) return nullptr;
      current = next;
    }
    start = end + 1;
  }
  return const_cast<SceneObject*>(current);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (o == &ancestor) return true;
  }
  return false;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  Scene::Current().OnComponentAdded(*c);
  return c;
}

}  // namespace engine
