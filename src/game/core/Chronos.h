// Chronos: run a callback once after a delay, from anywhere (class-level code, objects that are
// inactive or about to go).
//
//   Chronos::WaitOnSecond([] { ... }, 1.5f);          // 1.5 s of scaled game time
//   Chronos::WaitOnRealtimeSecond([] { ... }, 0.4f);  // 0.4 s of real time, whatever the scale
//
// The waiting is done by routines of one utility object, "[UTILITY]Chronos", made on the first
// call of the run. The wait starts in the frame of the call and the callback never runs inside
// it: a delay of 0 runs on a following frame. A scaled wait stands still while the time scale is
// 0. A scheduled call cannot be withdrawn; if the utility object is ever destroyed its pending
// calls are dropped, and the next call makes a new one.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class Chronos : public engine::Component {
 public:
  static void WaitOnSecond(std::function<void()> act, float delay);
  static void WaitOnRealtimeSecond(std::function<void()> act, float delay);

  // The utility component that owns the waiting routines (none before the first call).
  static Chronos* instance() { return instance_.get(); }
  static void SetInstance(Chronos* chronos) { instance_ = chronos; }

  static constexpr const char* kObjectName = "[UTILITY]Chronos";

  void OnCreate() override;

 private:
  enum class Clock { Scaled, Realtime };
  static void Schedule(Clock clock, std::function<void()> act, float delay);
  static void CheckInit();
  static void IsInitDone();
  // Waits until `until` on the clock (never in the frame `startFrame`), then runs `act`.
  engine::Routine _Wait(Clock clock, double until, uint64_t startFrame, std::function<void()> act);

  static inline engine::Ref<Chronos> instance_;
  static inline bool chronosInit = false;  // the first delayed call of the run has completed
};

}  // namespace game
