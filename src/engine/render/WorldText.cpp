/*
 * Registers the label's content fields and keeps the label listed in the RenderRegistry while it
 * is enabled; registered_ makes repeated enable or disable calls harmless.
 */
#include "engine/render/WorldText.h"

#include "engine/render/RenderRegistry.h"
#include "engine/resources/ComponentRegistry.h"

namespace engine {

LANEFALL_COMPONENT(WorldText, r.Field("text", &WorldText::text)
                                  .Field("size", &WorldText::size)
                                  .Field("color", &WorldText::color)
                                  .Field("outline", &WorldText::outline)
                                  .Field("outlineColor", &WorldText::outlineColor)
                                  .Field("faceCamera", &WorldText::faceCamera));

void WorldText::OnEnable() {
  if (registered_) return;
  RenderRegistry::Get().Add(this);
  registered_ = true;
}

void WorldText::OnDisable() {
  if (!registered_) return;
  RenderRegistry::Get().Remove(this);
  registered_ = false;
}

WorldText::~WorldText() {
  // The registry is given a raw pointer, so a label destroyed while still enabled must take itself
  // out first.
  OnDisable();
}

}  // namespace engine
