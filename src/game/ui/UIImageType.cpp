/*
 * Copies the configured kind onto the Image beside it; without an Image it does nothing.
 */
#include "game/ui/UIImageType.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(UIImageType, r.Field("imageType", &UIImageType::imageType));

void UIImageType::OnCreate() {
  if (auto* image = GetComponent<engine::ui::Image>()) image->type = imageType;
}

}  // namespace game
