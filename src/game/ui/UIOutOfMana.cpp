/*
 * Hides the component's object when the animation event named "DoneAnimation" fires, so it must be
 * activated again for another showing.
 */
#include "game/ui/UIOutOfMana.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/resources/ComponentRegistry.h"

namespace game {

LANEFALL_COMPONENT(UIOutOfMana);

static const bool kOutOfManaEvents =
    engine::AnimationEvents::Register<UIOutOfMana>("DoneAnimation", &UIOutOfMana::DoneAnimation);

void UIOutOfMana::DoneAnimation() {
  object().SetActive(false);
}

}  // namespace game
