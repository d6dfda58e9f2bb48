/*
 * Holds posted callbacks until the engine's delivery step drains them in one batch.
 */
#include "engine/services/ServiceQueue.h"

#include <utility>

#include "engine/core/Engine.h"

namespace engine {

ServiceQueue& ServiceQueue::Get() {
  static ServiceQueue queue;
  return queue;
}

ServiceQueue::ServiceQueue() {
  Engine::Get().Attach(FrameSystem::ServiceDelivery, [this] { RunPending(); });
  Engine::Get().AddResetListener([this] { pending_.clear(); });
}

void ServiceQueue::Post(std::function<void()> delivery) {
  pending_.push_back(std::move(delivery));
}

void ServiceQueue::RunPending() {
  std::vector<std::function<void()>> due;
  // Emptying pending_ before the loop lets a delivery call Post without changing the vector being
  // iterated.
  due.swap(pending_);
  for (const auto& delivery : due) delivery();
}

}  // namespace engine
