#include "engine/render/RenderRegistry.h"

#include "engine/core/Engine.h"

namespace engine {

RenderRegistry& RenderRegistry::Get() {
  // Never destroyed: components may leave it while the program exits.
  static RenderRegistry* registry = new RenderRegistry();
  return *registry;
}

RenderRegistry::RenderRegistry() {
  Engine::Get().AddResetListener([this] { Clear(); });
}

void RenderRegistry::Clear() {
  cameras_.clear();
  meshes_.clear();
  batches_.clear();
  texts_.clear();
  lights_.clear();
}

}  // namespace engine
