#include "engine/render/ShapeBatch.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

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
  Hide();
}

}  // namespace engine
