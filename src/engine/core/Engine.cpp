#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

int Engine::AddHook(Phase phase, int order, Hook hook) {
  const int id = nextHookId_++;
  hooks_.push_back({id, phase, order, std::move(hook)});
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const HookEntry& a, const HookEntry& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  return id;
}

void Engine::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
  // Copy: a hook may add or remove hooks.
  std::vector<Hook> due;
  for (const HookEntry& h : hooks_) {
    if (h.phase == phase) due.push_back(h.hook);
  }
  for (const Hook& hook : due) hook();
}

void Engine::RunFrame(float realDelta) {
  Scene& scene = Scene::Current();
  RoutineScheduler& routines = RoutineScheduler::Get();

  RunHooks(Phase::Events);

  const int fixedSteps = Time::BeginFrame(realDelta);

  for (int i = 0; i < fixedSteps; ++i) {
    Time::BeginFixedStep();
    routines.ResumeFixedStepWaiters();
    scene.RunFixedStep();
    RunHooks(Phase::FixedStep);
    Time::EndFixedStep();
  }

  scene.RunFirstFrames();
  scene.RunFrame();
  routines.ResumeFrameWaiters();

  RunHooks(Phase::Animate);
  RunHooks(Phase::Layout);
  RunHooks(Phase::Render);

  RunHooks(Phase::EndOfFrame);
  scene.EndOfFrame();
}

void Engine::ResetForTests() {
  Scene::Current().Clear();
  for (const auto& listener : resetListeners_) listener();
  RoutineScheduler::Get().Clear();
  Time::Reset();
  quitRequested_ = false;
}

}  // namespace engine
