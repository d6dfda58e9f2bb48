/*
 * Refills a list of shape copies lazily: a read while stale runs the placer, later reads reuse the
 * result. Show and Hide check one flag, so repeated calls register the batch once.
 */
#include "engine/render/ShapeBatch.h"

#include <utility>

#include "engine/render/RenderRegistry.h"

namespace engine {

const std::vector<ShapeBatch::Instance>& ShapeBatch::instances() const {
  if (stale_) {
    placer_(instances_);
    stale_ = false;
  }
  return instances_;
}

std::vector<ShapeBatch::Instance>& ShapeBatch::WriteInstances() {
  stale_ = false;
  return instances_;
}

void ShapeBatch::SetPlacer(Placer placer) {
  placer_ = std::move(placer);
  stale_ = false;
}

void ShapeBatch::Show() {
  if (registered_) return;
  RenderRegistry::Get().Add(this);
  registered_ = true;
}

void ShapeBatch::Hide() {
  if (!registered_) return;
  RenderRegistry::Get().Remove(this);
  registered_ = false;
}

ShapeBatch::~ShapeBatch() {
  // The registry was handed this address, so it must be withdrawn first.
  Hide();
}

}  // namespace engine
