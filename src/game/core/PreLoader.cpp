/*
 * Polls the store's asynchronous requests once per fixed step and passes each outcome to a
 * callback. The Load overloads differ only in parent and activation and share LoadInstance, which
 * also instantiates the template; LoadRaw and LoadAudio follow the same wait but hand over the
 * loaded resource itself. A failed load still reaches the callback, after the warning, so callers
 * must handle an empty result.
 */
#include "game/core/PreLoader.h"

#include <typeinfo>

#include "engine/resources/ResourceStore.h"
#include "game/core/DevLog.h"

namespace game {

using engine::Routine;
using engine::SceneObject;
namespace Wait = engine::Wait;

std::string PreLoader::MissingText(const std::string& path) {
  return "This Path: " + path + " may not be found, therefore return null";
}

Routine PreLoader::Load(std::string path, ObjectCallback act) {
  return LoadInstance(std::move(path), std::move(act), nullptr, Activation::Keep);
}

Routine PreLoader::Load(std::string path, ObjectCallback act, SceneObject* parent) {
  return LoadInstance(std::move(path), std::move(act), parent, Activation::Keep);
}

Routine PreLoader::Load(std::string path, ObjectCallback act, bool active) {
  return LoadInstance(std::move(path), std::move(act), nullptr,
                      active ? Activation::Active : Activation::Inactive);
}

Routine PreLoader::Load(std::string path, ObjectCallback act, SceneObject* parent, bool active) {
  return LoadInstance(std::move(path), std::move(act), parent,
                      active ? Activation::Active : Activation::Inactive);
}

// The raw parent pointer becomes a Ref as the call is made, before any waiting, so a parent
// destroyed during the load reads as null later instead of dangling.
Routine PreLoader::LoadInstance(std::string path, ObjectCallback act,
                                engine::Ref<SceneObject> parent, Activation activation) {
  std::shared_ptr<engine::AsyncLoad> request = engine::ResourceStore::Get().LoadTemplateAsync(path);
  while (!request->isDone) co_await Wait::NextFixedStep();
  const engine::Prefab prefab = request->prefab;
  // This wait comes on top of the polling: a request found unfinished twice takes three fixed
  // steps in all.
  co_await Wait::NextFixedStep();

  // Without a parent (or once it is gone) the instance stands at the root of the scene.
  SceneObject* instance =
      prefab.IsValid() ? engine::ResourceStore::Get().Instantiate(prefab, parent.get()) : nullptr;
  if (instance == nullptr) {
    DevLog::LogWarning(MissingText(path));
    if (act) act(nullptr);
    co_return;
  }
  // Held as a Ref because the callback may destroy the instance; the check below then skips
  // SetActive.
  const engine::Ref<SceneObject> created(instance);
  if (act) act(instance);
  // Applied after the callback, so Active or Inactive overrides whatever state the callback left,
  // while Keep leaves it alone.
  if (activation != Activation::Keep && created) {
    created->SetActive(activation == Activation::Active);
  }
}

Routine PreLoader::LoadRaw(std::string path, TemplateCallback act) {
  std::shared_ptr<engine::AsyncLoad> request = engine::ResourceStore::Get().LoadTemplateAsync(path);
  while (!request->isDone) co_await Wait::NextFixedStep();
  const engine::Prefab prefab = request->prefab;
  co_await Wait::NextFixedStep();

  if (!prefab.IsValid()) DevLog::LogWarning(MissingText(path));
  if (act) act(prefab);
}

Routine PreLoader::LoadAudio(std::string path, AudioCallback act) {
  std::shared_ptr<engine::AsyncLoad> request =
      engine::ResourceStore::Get().LoadAsync<engine::AudioClip>(path);
  while (!request->isDone) co_await Wait::NextFixedStep();
  // The cast makes no run-time type check and relies on the request having been made for an
  // AudioClip; a null asset stays null.
  auto clip = std::static_pointer_cast<engine::AudioClip>(request->asset);
  co_await Wait::NextFixedStep();

  if (!clip) DevLog::LogWarning(MissingText(path));
  if (act) act(std::move(clip));
}

}  // namespace game
