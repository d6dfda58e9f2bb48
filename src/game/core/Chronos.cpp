#include "game/core/Chronos.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/DevLog.h"

namespace game {

namespace {

bool resetListenerAdded = false;

// A component that is already being destroyed can no longer hold routines: it counts as gone.
bool IsPresent(const Chronos* chronos) {
  return chronos != nullptr && !chronos->IsDestroyed();
}

double ClockNow(bool scaled) {
  return scaled ? engine::Time::time() : engine::Time::unscaledTime();
}

// A failing callback is reported and does not take the other pending calls with it.
void RunGuarded(const std::function<void()>& act) {
  if (!act) return;
  try {
    act();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("A delayed call failed: ") + e.what());
  } catch (...) {
    engine::Log::Error("A delayed call failed");
  }
}

}  // namespace

void Chronos::WaitOnSecond(std::function<void()> act, float delay) {
  Schedule(Clock::Scaled, std::move(act), delay);
}

void Chronos::WaitOnRealtimeSecond(std::function<void()> act, float delay) {
  Schedule(Clock::Realtime, std::move(act), delay);
}

void Chronos::Schedule(Clock clock, std::function<void()> act, float delay) {
  CheckInit();
  const double until = ClockNow(clock == Clock::Scaled) + delay;
  Chronos* owner = instance_.get();
  owner->StartRoutine(owner->_Wait(clock, until, engine::Time::frameCount(), std::move(act)));
}

void Chronos::CheckInit() {
  if (!resetListenerAdded) {
    resetListenerAdded = true;
    // A new test run is a new run: the first completion is logged again.
    engine::Engine::Get().AddResetListener([] {
      instance_ = nullptr;
      chronosInit = false;
    });
  }
  if (IsPresent(instance_.get())) return;
  DevLog::Log("Chronos usage detected!!");
  DevLog::Log("Chronos Init...");
  engine::SceneObject* holder = engine::CreateObject(kObjectName);
  instance_ = holder->AddComponent<Chronos>();
}

void Chronos::IsInitDone() {
  if (chronosInit) return;
  DevLog::Log("Chronos Init Done!");
  chronosInit = true;
}

void Chronos::OnCreate() {
  Chronos* registered = instance_.get();
  if (IsPresent(registered) && registered != this) {
    engine::Destroy(&object());
    return;
  }
  instance_ = this;
}

engine::Routine Chronos::_Wait(Clock clock, double until, uint64_t startFrame,
                               std::function<void()> act) {
  const bool scaled = clock == Clock::Scaled;
  // The routine may first run a frame after the call (when scheduled from another routine); the
  // delay still counts from the call.
  const double remaining = until - ClockNow(scaled);
  if (remaining > 0.0 || engine::Time::frameCount() <= startFrame) {
    const auto seconds = static_cast<float>(remaining > 0.0 ? remaining : 0.0);
    co_await (scaled ? engine::Wait::Seconds(seconds) : engine::Wait::RealtimeSeconds(seconds));
  }
  IsInitDone();
  RunGuarded(act);
}

}  // namespace game
