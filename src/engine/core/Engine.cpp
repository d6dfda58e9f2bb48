/*
 * Runs a frame as a fixed sequence of phases. Each phase walks kFrameOrder and calls the hooks
 * held in one array indexed by FrameSystem, so the table decides the order and not the moment of
 * attaching. The constructor fills the slots for the scene and the routines, and an empty slot is
 * skipped.
 */
#include "engine/core/Engine.h"

#include "engine/core/Check.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

size_t SlotOf(FrameSystem system) {
  return static_cast<size_t>(system);
}

}  // namespace

Engine& Engine::Get() {
  static Engine engine;
  return engine;
}

Engine::Engine() {
  // The hooks look up the scheduler and the current scene on each call and keep no reference to
  // either.
  Attach(FrameSystem::FixedStepRoutines, [] { RoutineScheduler::Get().ResumeFixedStepWaiters(); });
  Attach(FrameSystem::FixedStepComponents, [] { Scene::Current().RunFixedStep(); });
  Attach(FrameSystem::FirstFrames, [] { Scene::Current().RunFirstFrames(); });
  Attach(FrameSystem::ComponentFrames, [] { Scene::Current().RunFrame(); });
  Attach(FrameSystem::FrameRoutines, [] { RoutineScheduler::Get().ResumeFrameWaiters(); });
  Attach(FrameSystem::RemoveDestroyed, [] { Scene::Current().EndOfFrame(); });
}

void Engine::Attach(FrameSystem system, Hook hook) {
  Hook& slot = systems_[SlotOf(system)];
  LANEFALL_CHECK(!slot, "a frame system's slot is already filled");
  if (!slot) slot = std::move(hook);
}

void Engine::Detach(FrameSystem system) {
  systems_[SlotOf(system)] = nullptr;
}

bool Engine::IsAttached(FrameSystem system) const {
  return static_cast<bool>(systems_[SlotOf(system)]);
}

void Engine::RunPhase(Phase phase) {
  // Which systems run is fixed when the phase starts: one attached during the phase waits for
  // its next run, one detached during it no longer runs.
  std::array<bool, kFrameSystemCount> due{};
  for (const FrameSlot& slot : kFrameOrder) {
    if (slot.phase == phase) due[SlotOf(slot.system)] = IsAttached(slot.system);
  }
  for (const FrameSlot& slot : kFrameOrder) {
    // The second check catches a hook detached earlier in this phase; calling an empty
    // std::function would throw.
    if (!due[SlotOf(slot.system)] || !IsAttached(slot.system)) continue;
    const Hook hook = systems_[SlotOf(slot.system)];  // a copy: the hook may detach itself
    hook();
  }
}

void Engine::RunFrame(float realDelta) {
  RunPhase(Phase::Events);

  const int fixedSteps = Time::BeginFrame(realDelta);
  // With zero fixed steps the loop is skipped, yet the later phases still run once.
  for (int i = 0; i < fixedSteps; ++i) {
    Time::BeginFixedStep();
    RunPhase(Phase::FixedStep);
    Time::EndFixedStep();
  }

  RunPhase(Phase::Frame);
  RunPhase(Phase::Animate);
  RunPhase(Phase::Layout);
  RunPhase(Phase::Render);
  RunPhase(Phase::EndOfFrame);
}

void Engine::ResetForTests() {
  Scene::Current().Clear();
  // Listeners run after the scene is cleared but before routines and clocks are reset.
  for (const auto& listener : resetListeners_) listener();
  RoutineScheduler::Get().Clear();
  Time::Reset();
  quitRequested_ = false;
}

}  // namespace engine
