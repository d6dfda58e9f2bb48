/*
 * Ties routines to the scheduler: the awaiters leave a RoutineWait in the promise as the coroutine
 * suspends, and the scheduler copies it once resume returns to decide when to go on. A Routine
 * owns its coroutine frame until Release hands it over.
 */
#include "engine/routine/Routine.h"

#include <cstdio>
#include <exception>

#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {
namespace detail {

Routine RoutinePromise::get_return_object() {
  return Routine(coro::coroutine_handle<RoutinePromise>::from_promise(*this));
}

void RoutinePromise::unhandled_exception() {
  std::fputs("routine: unhandled exception\n", stderr);
  std::terminate();
}

RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine&& child) {
  RoutineScheduler& scheduler = RoutineScheduler::Get();
  // The awaiting routine is the one being resumed, so Current names the parent, whose owner the
  // child takes over.
  const Handle owner = scheduler.OwnerOf(scheduler.Current());
  return ChildAwaiter{scheduler.Start(std::move(child), owner)};
}

void RoutinePromise::ChildAwaiter::await_suspend(
    coro::coroutine_handle<RoutinePromise> h) noexcept {
  h.promise().wait = RoutineWait{WaitKind::Routine, 0.0, child, Time::frameCount()};
}

}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without this check a self-move would destroy the frame and keep a dangling handle.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void WaitAwaiter::await_suspend(coro::coroutine_handle<detail::RoutinePromise> h) noexcept {
  RoutineWait w = wait;
  w.frame = Time::frameCount();
  // until arrives as a duration and becomes a deadline: Seconds(2) awaited at time 10 waits for
  // 12.
  if (w.kind == WaitKind::Seconds) w.until += Time::time();
  if (w.kind == WaitKind::RealtimeSeconds) w.until += Time::unscaledTime();
  h.promise().wait = w;
}

namespace Wait {
WaitAwaiter NextFrame() {
  return {RoutineWait{WaitKind::NextFrame}};
}
WaitAwaiter NextFixedStep() {
  return {RoutineWait{WaitKind::NextFixedStep}};
}
WaitAwaiter Seconds(float seconds) {
  return {RoutineWait{WaitKind::Seconds, seconds}};
}
WaitAwaiter RealtimeSeconds(float seconds) {
  return {RoutineWait{WaitKind::RealtimeSeconds, seconds}};
}
}  // namespace Wait

WaitAwaiter operator co_await(RoutineHandle handle) {
  return {RoutineWait{WaitKind::Routine, 0.0, handle}};
}

}  // namespace engine
