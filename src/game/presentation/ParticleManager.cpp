/*
 * Runs each effect request as its own routine: wait, load, place, let it play, retire the copy.
 * MakeCopy takes a copy from the idle list of its template path or from the prefab, and EndCopy
 * puts it on that list or destroys it. While an effect shows, its IdleCopy record travels inside
 * the routine; it enters idle_ only when the copy is switched off, so one copy never serves two
 * requests at once.
 */
#include "game/presentation/ParticleManager.h"

#include <memory>
#include <typeinfo>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/core/Const.h"

namespace game {

using engine::SceneObject;
namespace Wait = engine::Wait;

LANEFALL_COMPONENT(ParticleManager);

// The initialiser matters for its side effect: it registers the listener without an instance of
// the service, since the record is static.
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
  // The flag keeps two nulls apart later: no parent asked for, which gives a copy at the top of
  // the scene, and a parent destroyed since, which gives none.
  Start({obj, pos, std::nullopt, time, engine::Ref<SceneObject>(parent), parent != nullptr});
}

void ParticleManager::StartParticle(const std::string& obj, float time, SceneObject* parent) {
  Start(
      {obj, std::nullopt, std::nullopt, time, engine::Ref<SceneObject>(parent), parent != nullptr});
}

void ParticleManager::Start(Request request) {
  StartRoutine(_StartParticle(std::move(request)));
}

// The request is taken by value so that it lives in the routine's frame; the caller's arguments
// may be gone after the first wait.
engine::Routine ParticleManager::_StartParticle(Request request) {
  co_await Wait::NextFixedStep();
  engine::Ref<SceneObject> copy;
  // A parent gone by now reads as null here and LoadParticle then makes no copy.
  SceneObject* parent = request.wantsParent ? request.parent.get() : nullptr;
  auto keep = [&copy](SceneObject* made) { copy = engine::Ref<SceneObject>(made); };
  // Handing null on would read as no parent asked for, and the effect would land at the top of the
  // scene.
  if (request.wantsParent && parent == nullptr) co_return;
  const std::string path = Const::PARTICLE_PATH + request.name;
  std::vector<engine::ParticleSystem*> systems;
  co_await LoadParticle(path, keep, parent, &systems);
  if (!copy) co_return;

  const engine::Transform& pose = copy->transform();
  // A copy brought back was checked when it was first switched off.
  const bool checked = !systems.empty();
  // The pose must be read before the request's position and rotation overwrite it, or a reused
  // copy would come back in the last effect's pose.
  IdleCopy made{copy,    pose.localPosition(), pose.localRotation(), pose.localScale(),
                checked, std::move(systems)};
  if (request.position) copy->transform().SetPosition(*request.position);
  if (request.rotation) copy->transform().SetRotation(*request.rotation);
  started_.Add(request.name);
  co_await Wait::NextFixedStep();
  co_await Wait::Seconds(request.time);
  if (request.time != 0.0f && copy) EndCopy(path, *copy, std::move(made));
}

engine::Routine ParticleManager::LoadParticle(std::string path,
                                              std::function<void(SceneObject*)> act,
                                              SceneObject* parent,
                                              std::vector<engine::ParticleSystem*>* systems) {
  // The raw pointer may dangle by the time the load is done; the Ref reads null instead, and the
  // flag still tells that a parent was wanted.
  const engine::Ref<SceneObject> under(parent);
  const bool wantsParent = parent != nullptr;
  std::shared_ptr<engine::AsyncLoad> request = engine::ResourceStore::Get().LoadTemplateAsync(path);
  while (!request->isDone) co_await Wait::NextFixedStep();
  const engine::Prefab prefab = request->prefab;
  co_await Wait::NextFixedStep();

  SceneObject* copy = nullptr;
  if (!wantsParent || under) copy = MakeCopy(path, prefab, under.get(), systems);
  if (act) act(copy);
}

void ParticleManager::OnServiceDestroy() {
  for (auto& [path, copies] : idle_) {
    for (const IdleCopy& idle : copies) {
      if (idle.copy) engine::Destroy(idle.copy.get());
    }
  }
  idle_.clear();
}

SceneObject* ParticleManager::MakeCopy(const std::string& path, const engine::Prefab& prefab,
                                       SceneObject* parent,
                                       std::vector<engine::ParticleSystem*>* systems) {
  auto idle = idle_.find(path);
  // Only requests without a parent reuse copies. Entries are popped before they are checked, so
  // one that was destroyed or moved under a parent meanwhile is dropped and the next is tried.
  while (parent == nullptr && idle != idle_.end() && !idle->second.empty()) {
    IdleCopy kept = std::move(idle->second.back());
    idle->second.pop_back();
    SceneObject* copy = kept.copy.get();
    if (copy == nullptr || copy->IsDestroyed() || copy->parent() != nullptr) continue;
    copy->transform().SetLocalPosition(kept.position);
    copy->transform().SetLocalRotation(kept.rotation);
    copy->transform().SetLocalScale(kept.scale);
    // In the order a fresh copy's systems start in, so each takes the seed a fresh one would.
    for (auto* system : kept.systems) {
      system->Stop(true);
      if (system->playOnAwake) system->Play();
    }
    copy->SetActive(true);  // the animators play their default state from its start
    if (systems) *systems = std::move(kept.systems);
    return copy;
  }
  return prefab.IsValid() ? engine::ResourceStore::Get().Instantiate(prefab, parent) : nullptr;
}

void ParticleManager::EndCopy(const std::string& path, SceneObject& copy, IdleCopy made) {
  if (copy.parent() == nullptr && copy.activeSelf() && (made.checked || RestartsAsNew(copy))) {
    std::vector<IdleCopy>& idle = idle_[path];
    if (idle.size() < kIdleCopies) {
      if (!made.checked) {
        made.systems = copy.GetComponentsInChildren<engine::ParticleSystem>(true);
        made.checked = true;
      }
      copy.SetActive(false);
      idle.push_back(std::move(made));
      return;
    }
  }
  engine::Destroy(&copy);
}

// Walks the copy's tree and refuses it at the first component or child that reuse could not reset.
// The root's own switch is tested by EndCopy.
bool ParticleManager::RestartsAsNew(const SceneObject& copy) {
  for (const auto& component : copy.components()) {
    const engine::Component& c = *component;
    // typeid compares exact types, so a class derived from one of these three is refused too: it
    // may hold state that MakeCopy does not restore.
    const bool restarts = typeid(c) == typeid(engine::MeshRenderer) ||
                          typeid(c) == typeid(engine::Animator) ||
                          typeid(c) == typeid(engine::ParticleSystem);
    if (!restarts) return false;
  }
  // A fresh copy starts nothing on an object its template switches off.
  for (const SceneObject* child : copy.children()) {
    if (!child->activeSelf() || !RestartsAsNew(*child)) return false;
  }
  return true;
}

}  // namespace game
