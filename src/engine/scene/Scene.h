// Scene: owns every scene object, drives the component callbacks and removes destroyed objects
// at the end of the frame.
//
// There is one current scene (Scene::Current()). Objects created during a callback join the
// frame's next phase, never the loop that is being walked. Destroy marks an object and its
// children; they keep taking part (contacts included) until EndOfFrame removes them, after
// which every Ref to them reads as null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Scene {
 public:
  static Scene& Current();

  // Objects.
  SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DestroyAfter(SceneObject* object, float seconds);  // scaled seconds
  // Removes every object (services included) at once, for tests and shutdown.
  void Clear();

  const std::vector<SceneObject*>& roots() const { return roots_; }
  SceneObject* FindObject(const std::string& path) const;  // "Canvas/Menu" from a root
  template <class T>
  T* FindObjectOfType() const;  // first active one, depth-first over the roots
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  int LiveObjectCount() const { return static_cast<int>(objects_.size()); }

  // Building a tree without callbacks (template instantiation): between BeginBuild and
  // EndBuild, objects created under `root` get their OnCreate and OnEnable only at EndBuild.
  void BeginBuild(SceneObject* root);
  void EndBuild(SceneObject* root);

  // The frame phases the engine calls, in this order (see core/Engine.h).
  void RunFixedStep();    // OnFixedStep
  void RunFirstFrames();  // OnFirstFrame for components enabled since the last frame
  void RunFrame();        // OnFrame
  void EndOfFrame();      // removes destroyed objects and components
  // Calls fn for every enabled component on an active object, in creation order.
  void ForEachActiveComponent(const std::function<void(Component&)>& fn);

  // Listeners told just before an object leaves (tweens that target it end quietly).
  using RemovalListener = std::function<void(SceneObject&)>;
  void AddRemovalListener(RemovalListener listener);

  // Objects given a new parent since the last call (the UI layout's question: did any take its
  // rectangles elsewhere?). Kept only from the first call on, so a scene without UI keeps none.
  const std::vector<Handle>& TakeReparented();

  // Internal: called by SceneObject and Component.
  void OnReparented(SceneObject& object);
  void OnComponentAdded(Component& component);
  void OnActiveChanged(SceneObject& object, bool nowActive);
  void OnEnabledChanged(Component& component);

 private:
  friend class SceneObject;
  Scene() = default;
  void Activate(Component& component);
  void Deactivate(Component& component);
  void MarkDestroyed(SceneObject& object);
  void RemoveObject(SceneObject* object);
  // Takes the object and its subtree out of the scene (callbacks, handles, storage) but leaves
  // it in its parent's list of children, marked, and allocated in graveyard_.
  void Dismantle(SceneObject& object);
  void RemoveQueuedObjects(const std::vector<SceneObject*>& objects);
  void RemoveComponent(Component* component);
  void CompactComponents();
  static void CompactCalls(std::vector<Component*>& calls, size_t Component::*index);
  template <class T>
  void Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // every live object
  std::vector<SceneObject*> roots_;
  std::vector<std::unique_ptr<SceneObject>> graveyard_;  // dismantled, freed after the lists
  std::vector<Component*> components_;                   // creation order; null where removed
  // The components that have an OnFixedStep or OnFrame of their own, in creation order.
  std::vector<Component*> fixedCalls_;
  std::vector<Component*> frameCalls_;
  std::vector<Component*> pendingFirstFrame_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct TimedDestroy {
    Handle object;
    double atTime;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<RemovalListener> removalListeners_;
  std::vector<Handle> reparented_;
  std::vector<Handle> reparentedTaken_;  // what the last TakeReparented gave (room kept)
  bool keepsReparented_ = false;
  int nextInstanceId_ = 1;
  size_t emptySlots_ = 0;                       // nulls across the three component lists
  static constexpr size_t kCompactFloor = 256;  // smaller lists close up at once
};

template <class T>
void Scene::Collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  for (SceneObject* root : roots_) {
    if (root->IsDestroyed() && !includeInactive) continue;
    if (firstOnly) {
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) {
        out.push_back(t);
        return;
      }
    } else {
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
  }
}

template <class T>
T* Scene::FindObjectOfType() const {
  std::vector<T*> out;
  Collect(out, false, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  Collect(out, includeInactive, false);
  return out;
}

// Shorthands used all over the game.
inline SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr) {
  return Scene::Current().CreateObject(name, parent);
}
inline void Destroy(SceneObject* object) {
  Scene::Current().Destroy(object);
}
inline void Destroy(Component* component) {
  Scene::Current().Destroy(component);
}

}  // namespace engine
