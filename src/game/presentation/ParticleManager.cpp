#include "game/presentation/ParticleManager.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/core/Const.h"

namespace game {

using engine::SceneObject;
namespace Wait = engine::Wait;

LANEFALL_COMPONENT(ParticleManager);

const bool ParticleManager::resetsWithTheEngine_ = [] {
  engine::Engine::Get().AddResetListener([] { started_.Reset(); });
  return true;
}();

void ParticleManager::StartParticle(const std::string& obj, glm::vec3 pos, glm::quat rot,
                                    float time) {
  Start({obj, pos, rot, time, nullptr, false});
}

void ParticleManager::StartParticle(const std::string& obj, glm::vec3 pos, float time) {
  Start({obj, pos, std::nullopt, time, nullptr, false});
}

void ParticleManager::StartParticle(const std::string& obj, glm::vec3 pos, float time,
                                    SceneObject* parent) {
  Start({obj, pos, std::nullopt, time, engine::Ref<SceneObject>(parent), parent != nullptr});
}

void ParticleManager::StartParticle(const std::string& obj, float time, SceneObject* parent) {
  Start(
      {obj, std::nullopt, std::nullopt, time, engine::Ref<SceneObject>(parent), parent != nullptr});
}

void ParticleManager::Start(Request request) {
  StartRoutine(_StartParticle(std::move(request)));
}

engine::Routine ParticleManager::_StartParticle(Request request) {
  co_await Wait::NextFixedStep();
  engine::Ref<SceneObject> copy;
  // A parent gone by now reads as null here and LoadParticle then makes no copy.
  SceneObject* parent = request.wantsParent ? request.parent.get() : nullptr;
  auto keep = [&copy](SceneObject* made) { copy = engine::Ref<SceneObject>(made); };
  if (request.wantsParent && parent == nullptr) co_return;
  co_await LoadParticle(Const::PARTICLE_PATH + request.name, keep, parent);
  if (!copy) co_return;

  if (request.position) copy->transform().SetPosition(*request.position);
  if (request.rotation) copy->transform().SetRotation(*request.rotation);
  started_.Add(request.name);
  co_await Wait::NextFixedStep();
  co_await Wait::Seconds(request.time);
  if (request.time != 0.0f && copy) engine::Destroy(copy.get());
}

engine::Routine ParticleManager::LoadParticle(std::string path,
                                              std::function<void(SceneObject*)> act,
                                              SceneObject* parent) {
  const engine::Ref<SceneObject> under(parent);
  const bool wantsParent = parent != nullptr;
  std::shared_ptr<engine::AsyncLoad> request = engine::ResourceStore::Get().LoadTemplateAsync(path);
  while (!request->isDone) co_await Wait::NextFixedStep();
  const engine::Prefab prefab = request->prefab;
  co_await Wait::NextFixedStep();

  SceneObject* copy = nullptr;
  if (prefab.IsValid() && (!wantsParent || under)) {
    copy = engine::ResourceStore::Get().Instantiate(prefab, under.get());
  }
  if (act) act(copy);
}

}  // namespace game
