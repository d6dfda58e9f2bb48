// PreLoader: asynchronous loads from the resource store by path, as routines.
//
//   co_await PreLoader::Load(Const::UI_PATH + "MainMenu",
//                            [this](engine::SceneObject* screen) { mainMenu = screen; },
//                            canvas.get(), false);
//
// Each routine hands its callback exactly one result: the new instance (or the template, or the
// clip), or null when nothing of that kind is stored under the path; then it logs the warning
// "This Path: <path> may not be found, therefore return null". The callback never runs inside
// the call that starts the routine: at least one fixed step passes first, plus one for every
// check that finds the request unfinished. A routine belongs to whoever runs it: if that
// component goes first, the callback never runs.
//
// Paths and callbacks are taken by value: a routine outlives the expression that started it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Prefab.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

class PreLoader {
 public:
  PreLoader() = delete;

  using ObjectCallback = std::function<void(engine::SceneObject*)>;
  using TemplateCallback = std::function<void(const engine::Prefab&)>;  // invalid: none
  using AudioCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;

  // A new instance at the root of the scene, with the template's position and rotation.
  static engine::Routine Load(std::string path, ObjectCallback act);
  // A new instance as a child of `parent`, keeping the template's local pose.
  static engine::Routine Load(std::string path, ObjectCallback act, engine::SceneObject* parent);
  // As above; after the callback the instance is switched active or inactive.
  static engine::Routine Load(std::string path, ObjectCallback act, bool active);
  static engine::Routine Load(std::string path, ObjectCallback act, engine::SceneObject* parent,
                              bool active);
  // The template itself, not instantiated.
  static engine::Routine LoadRaw(std::string path, TemplateCallback act);
  static engine::Routine LoadAudio(std::string path, AudioCallback act);

  // The first component of type T on `obj` itself (not its children), or null.
  template <class T>
  static T* Get(const engine::SceneObject* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
  }

  // The warning logged for a path that holds nothing of the requested kind.
  static std::string MissingText(const std::string& path);

 private:
  enum class Activation { Keep, Active, Inactive };
  static engine::Routine LoadInstance(std::string path, ObjectCallback act,
                                      engine::Ref<engine::SceneObject> parent,
                                      Activation activation);
};

}  // namespace game
