// Component: a behaviour attached to a scene object.
//
// The scene calls a component's callbacks in the frame order of the engine (see core/Engine.h):
//   OnCreate      once: when it is created on an active object, else when the object first
//                 becomes active
//   OnEnable      each time it becomes enabled on an active object
//   OnFirstFrame  once, before its first OnFrame
//   OnFixedStep   every fixed step (0.02 s of scaled time)
//   OnContact     a trigger contact began (contacts module), after the fixed step's detection
//   OnFrame       every frame
//   OnDisable     each time it stops being enabled on an active object
//   OnDestroy     once, when it is removed at the end of the frame it was destroyed in
// Only enabled components on active objects get frame, step and contact calls. A component owns
// the routines it starts: they stop when it is destroyed or its object is deactivated.
#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class TriggerVolume;  // contacts module: the component base of sphere and box triggers

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Handle handle() const { return handle_; }
  int InstanceId() const { return instanceId_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyPending_; }

  // Components on the same object (and below it), like SceneObject's searches.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines owned by this component. The routine first runs at the next routine phase,
  // never inside this call.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle routine);
  void StopAllRoutines();

  // Callbacks, overridden by behaviours.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFixedStep();
  virtual void OnContact(TriggerVolume& /*other*/) {}
  virtual void OnFrame();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class SceneObject;
  friend class Scene;

  SceneObject* object_ = nullptr;
  Handle handle_{};
  int instanceId_ = 0;
  size_t dispatchIndex_ = 0;  // position in the scene's component list
  // Positions in the scene's per-step and per-frame call lists. A component whose class does not
  // override OnFixedStep or OnFrame leaves that list after the first call, so thousands of units
  // pay nothing each frame for the callbacks they do not have.
  size_t fixedCallIndex_ = 0;
  size_t frameCallIndex_ = 0;
  bool fixedStepUnused_ = false;
  bool frameUnused_ = false;
  bool enabled_ = true;
  bool created_ = false;        // OnCreate has run
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;        // OnFirstFrame has run
  bool destroyPending_ = false;
  static constexpr size_t kFirstRoutinePrune = 8;
  std::vector<RoutineHandle> routines_;  // started here; some may have ended since
  size_t pruneRoutinesAt_ = kFirstRoutinePrune;
};

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
