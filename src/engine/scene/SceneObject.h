// SceneObject: a node of the scene tree with a name, a tag, a layer, an active flag, a
// transform, components and children in sibling order.
//
// Objects are created through Scene (Scene::Current().CreateObject) or by instantiating a
// template; they are removed by Scene::Destroy at the end of the frame, with their children.
// Searches for components look at active objects only unless told otherwise, depth-first in
// sibling order, the object itself first.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  // Identity.
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }  // 0..31
  void SetLayer(int layer) { layer_ = layer; }
  int InstanceId() const { return instanceId_; }
  Handle handle() const { return handle_; }
  bool IsDestroyed() const { return destroyPending_; }

  // Kept when the scene's content is replaced (the services of the main scene).
  bool keepAcrossScenes = false;

  // Active state: an object is active in the hierarchy when it and all its parents are.
  bool activeSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int index) const;
  // Reparents; keepWorldPose keeps the world pose, otherwise the local pose is kept.
  void SetParent(SceneObject* parent, bool keepWorldPose = false);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // A descendant by a "/"-separated path of names ("Canvas/Play"); null when missing.
  SceneObject* Find(const std::string& path) const;
  bool IsChildOf(const SceneObject& ancestor) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);
  // Room for this many components and children in all (a template's build knows how many).
  void Reserve(size_t components, size_t children) {
    components_.reserve(components);
    children_.reserve(children);
  }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  explicit SceneObject(std::string name);

  // The component as a T, or null. A final component type has no subtypes, so its exact type
  // is tested, which costs far less than a cast that searches the class tree (the layout asks
  // every object for its rectangle each frame).
  template <class T>
  static T* As(Component* c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  // What every frame reads comes first, so that a unit's pose, layer and flags share a few
  // cache lines: busy scenes visit thousands of objects a frame.
  Transform transform_{*this};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool building_ = false;    // being instantiated: callbacks wait until the tree is complete
  bool dismantled_ = false;  // out of the scene, waiting to leave its parent's list
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;  // owned by the scene
  std::vector<std::unique_ptr<Component>> components_;
  Handle handle_{};
  int instanceId_ = 0;
  size_t storageIndex_ = 0;  // position in the scene's object list
  std::string name_;
  std::string tag_ = "Untagged";
};

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::As(Component* c) {
  if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
    const Component& component = *c;  // the type is read from the object, not the pointer
    return typeid(component) == typeid(T) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = As<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = As<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                    bool firstOnly) const {
  if (!includeInactive && !activeSelf_) return;
  for (const auto& c : components_) {
    if (auto* t = As<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (SceneObject* child : children_) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !ActiveInHierarchy()) return out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace engine
