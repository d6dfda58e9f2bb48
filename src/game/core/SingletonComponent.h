// SingletonComponent<T>: the one-instance access of the game's scene services.
//
//   class GameManager : public SingletonComponent<GameManager> { ... };
//   if (GameManager* gm = GameManager::Instance()) gm->Money();
//
// Instance() hands out the service of type T:
//   - none, once any component of type T has been destroyed (the run is ending; final);
//   - the instance found before, while it is still present;
//   - else the first active T in the scene; when the scene holds more than one, that first one
//     is kept across scene changes (duplicates stay where they are);
//   - else a new object "(singleton) <T>" with a fresh T, kept across scene changes. Its
//     scene-set fields are unset, so the services that need them must stand in the scene.
// The returned pointer is good for the current frame; keep a Ref<T> to hold on to a service.
//
// A service may be missing: Instance() is null once the run is ending (the scene is being torn
// down, and units, screens and effects still get their last callbacks then). So every caller
// checks what Instance() gave, in the battle, the screens and the presentation alike, and does
// without the service when it is gone; no caller dereferences Instance() unchecked.
//
// A service that needs its own destroy callback overrides OnServiceDestroy: OnDestroy belongs
// to this class.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace game {

// The name a service object gets: the component's registered type name, else its class name.
std::string ServiceTypeName(const engine::Component& component);

template <class T>
class SingletonComponent : public engine::Component {
 public:
  static T* Instance();

  void OnDestroy() final {
    State().applicationIsQuitting = true;
    OnServiceDestroy();
  }

 protected:
  virtual void OnServiceDestroy() {}

 private:
  struct ClassState {
    engine::Ref<T> _instance;
    std::recursive_mutex _lock;
    bool applicationIsQuitting = false;
  };
  static ClassState& State();
  static T* FindOrCreate(ClassState& state);
};

template <class T>
typename SingletonComponent<T>::ClassState& SingletonComponent<T>::State() {
  static ClassState& state = *[] {
    auto* created = new ClassState();  // lives for the whole run, like the class itself
    // A test run starts each case in a new scene: the type starts over with it.
    engine::Engine::Get().AddResetListener([created] {
      created->_instance = nullptr;
      created->applicationIsQuitting = false;
    });
    return created;
  }();
  return state;
}

template <class T>
T* SingletonComponent<T>::Instance() {
  ClassState& state = State();
  if (state.applicationIsQuitting) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(state._lock);
  if (!state._instance) return FindOrCreate(state);
  return state._instance.get();
}

template <class T>
T* SingletonComponent<T>::FindOrCreate(ClassState& state) {
  engine::Scene& scene = engine::Scene::Current();
  state._instance = scene.FindObjectOfType<T>();
  if (scene.FindObjectsOfType<T>().size() > 1) {
    state._instance->object().keepAcrossScenes = true;
    return state._instance.get();
  }
  if (!state._instance) {
    engine::SceneObject* holder = scene.CreateObject("(singleton)");
    holder->keepAcrossScenes = true;
    T* created = holder->AddComponent<T>();
    holder->SetName("(singleton) " + ServiceTypeName(*created));
    state._instance = created;
  }
  return state._instance.get();
}

}  // namespace game
