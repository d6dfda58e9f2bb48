// Routines: C++20 coroutines that run on the main thread in steps, each step ending in a wait.
//
//   Routine Spawner::_Spawn() {
//     co_await Wait::Seconds(firstDelay);        // scaled seconds
//     co_await Wait::RealtimeSeconds(0.5f);      // unscaled seconds
//     co_await Wait::NextFixedStep();
//     co_await Wait::NextFrame();
//     co_await otherHandle;                      // until that routine has ended
//     co_await _Other();                         // start a child routine and wait for it
//   }
//   RoutineHandle h = StartRoutine(_Spawn());   // Component::StartRoutine: owned by it
//
// A started routine first runs at the next routine phase, never inside the call that started
// it, and a wait of 0 resumes on a later frame. Fixed-step waiters resume at the start of each
// fixed step; every other wait resumes in the routine phase after OnFrame.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/routine/Coroutine.h"

namespace engine {

struct RoutineHandle {
  uint32_t id = 0;
  bool IsNull() const { return id == 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t {
  Start,
  NextFrame,
  NextFixedStep,
  Seconds,
  RealtimeSeconds,
  Routine
};

class Routine;

namespace detail {
struct RoutinePromise;
}

// What a suspended routine waits for; filled in by the awaitables.
struct RoutineWait {
  WaitKind kind = WaitKind::Start;
  double until = 0.0;       // for Seconds (scaled clock) and RealtimeSeconds (real clock)
  RoutineHandle awaited{};  // for Routine
  uint64_t frame = 0;       // frame in which the wait began (NextFrame resumes on a later one)
};

namespace detail {

struct RoutinePromise {
  RoutineWait wait;
  Routine get_return_object();
  coro::suspend_always initial_suspend() noexcept { return {}; }
  coro::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();
  // `co_await SomeRoutine()` starts it under the same owner and waits for it.
  struct ChildAwaiter {
    RoutineHandle child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<RoutinePromise> h) noexcept;
    void await_resume() const noexcept {}
  };
  ChildAwaiter await_transform(Routine&& child);
  template <class A>
  A&& await_transform(A&& awaitable) {
    return std::forward<A>(awaitable);
  }
};

}  // namespace detail

class Routine {
 public:
  using promise_type = detail::RoutinePromise;
  using CoHandle = coro::coroutine_handle<promise_type>;

  explicit Routine(CoHandle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine frame over to whoever runs it (the scheduler).
  CoHandle Release() { return std::exchange(handle_, {}); }

 private:
  CoHandle handle_;
};

// The awaitables.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<detail::RoutinePromise> h) noexcept;
  void await_resume() const noexcept {}
};

namespace Wait {
WaitAwaiter NextFrame();
WaitAwaiter NextFixedStep();
WaitAwaiter Seconds(float seconds);          // scaled game time
WaitAwaiter RealtimeSeconds(float seconds);  // unscaled real time
}  // namespace Wait

// `co_await handle` waits until that routine has ended (at once if it already has).
WaitAwaiter operator co_await(RoutineHandle handle);

}  // namespace engine
