// ParticleManager: the game's one-off visual effects, started by name.
//
//   particles->StartParticle("Hit", unitPosition, 2.0f);
//   particles->StartParticle("Explosion_Fire", at, identity, 2.0f);
//   particles->StartParticle("Conffeti", at, 0.0f, &level->object());
// (particles = ParticleManager::Instance(), checked: it is null once the run is ending)
//
// Each request is a routine of this service: one fixed step later it loads the template
// "Prefabs/VFX/<name>" through the resource store's asynchronous load, makes a fresh copy (at the
// top of the scene, or under the parent), places it, waits one more fixed step and then the
// lifetime in scaled seconds, and destroys the copy. A lifetime of 0 leaves the copy in the
// scene for good (until its parent goes). Since the routine belongs to this service, an effect
// plays to its end even when the object that asked for it is destroyed in the same frame.
// An unknown name shows nothing and tells the caller nothing; a copy that someone else
// destroyed first is simply gone when its lifetime ends.
//
// A battle starts an effect at every hit, so copies at the top of the scene made of shapes,
// animators and particle systems only (the hit effects) are not destroyed when their lifetime
// ends: they are switched off and wait, up to kIdleCopies of each name, for the next request of
// that name. The copy then comes back as a fresh one would: the template's pose, its animators
// from their default state, its particle systems started over (their particles drawn from the
// generators' next seeds, as a fresh copy's are). Only its object stays the same. A copy's
// make-up is checked once, when it is first switched off, and its particle systems are listed
// then: nothing but this service holds a copy, so neither changes while it is reused.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/automation/SinceRecord.h"
#include "engine/resources/Prefab.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SingletonComponent.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class ParticleManager : public SingletonComponent<ParticleManager> {
 public:
  // At a world position and rotation; destroyed after `time` scaled seconds (0: never).
  void StartParticle(const std::string& obj, glm::vec3 pos, glm::quat rot, float time);
  // At a world position, keeping the template's rotation.
  void StartParticle(const std::string& obj, glm::vec3 pos, float time);
  // Under `parent`, at a world position, keeping the template's rotation relative to it.
  void StartParticle(const std::string& obj, glm::vec3 pos, float time,
                     engine::SceneObject* parent);
  // Under `parent`, where the template's own local pose puts it.
  void StartParticle(const std::string& obj, float time, engine::SceneObject* parent);

  // Loads the template at `path` (the full resource path), waits one more fixed step and
  // makes one copy under `parent` (or at the top of the scene when none was asked for: then a
  // switched-off copy of that template comes back when there is one), then calls `act` once
  // with it, or with null when there is no such template. A parent that was
  // asked for but is gone by then gets no copy: an orphan would never be cleaned up. A
  // switched-off copy that comes back hands its listed particle systems to `systems` (when
  // given), which must outlive the routine; a fresh copy leaves it empty.
  engine::Routine LoadParticle(std::string path, std::function<void(engine::SceneObject*)> act,
                               engine::SceneObject* parent,
                               std::vector<engine::ParticleSystem*>* systems = nullptr);

  // Names of the effects placed since the last call, oldest first (the automation's report);
  // recorded from the first call on (or while a script runs), the newest
  // SinceRecord::kCapacity at most.
  static std::vector<std::string> TakeStartedEffects() { return started_.Take(); }

  static constexpr size_t kIdleCopies = 256;  // switched-off copies kept of each effect

 private:
  void OnServiceDestroy() override;  // the switched-off copies go with the service

  struct Request {
    std::string name;
    std::optional<glm::vec3> position;  // world
    std::optional<glm::quat> rotation;  // world
    float time = 0.0f;                  // scaled seconds; 0: never destroyed
    engine::Ref<engine::SceneObject> parent;
    bool wantsParent = false;
  };
  // A copy waiting for reuse, with the local pose the template gave it.
  struct IdleCopy {
    engine::Ref<engine::SceneObject> copy;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool checked = false;  // known to restart as new: `systems` lists its particle systems
    std::vector<engine::ParticleSystem*> systems;  // in the order a fresh copy starts them
  };
  void Start(Request request);
  engine::Routine _StartParticle(Request request);
  // A made copy: a switched-off one of `path` brought back, else a fresh one from `prefab`.
  engine::SceneObject* MakeCopy(const std::string& path, const engine::Prefab& prefab,
                                engine::SceneObject* parent,
                                std::vector<engine::ParticleSystem*>* systems);
  // Ends a copy whose lifetime is over: kept switched off for reuse when it can restart as a
  // fresh copy would (see above), else destroyed.
  void EndCopy(const std::string& path, engine::SceneObject& copy, IdleCopy made);
  static bool RestartsAsNew(const engine::SceneObject& copy);

  std::unordered_map<std::string, std::vector<IdleCopy>> idle_;  // by template path
  static inline engine::SinceRecord<std::string> started_;
  static const bool resetsWithTheEngine_;  // an engine reset starts the record over
};

}  // namespace game
