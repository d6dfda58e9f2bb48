// ServiceQueue: how the local services (ad mediation, social layer) hand their callbacks to the
// game on the main thread.
//
// A service posts a delivery; the queue runs it at the start of a later frame (Phase::Events),
// never inside the call that posted it. Deliveries run in the order they were posted. One posted
// while the queue is being run waits for the next frame, so a callback that asks a service for
// something again gets its answer a frame later, as it would from a real service.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class ServiceQueue {
 public:
  static ServiceQueue& Get();

  void Post(std::function<void()> delivery);
  size_t Pending() const { return pending_.size(); }

  // Runs what was posted before this call (its frame system calls it once a frame).
  void RunPending();

 private:
  ServiceQueue();
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
