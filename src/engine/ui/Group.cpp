/*
 * Registers the group's content fields and answers whether a widget may be used by searching from
 * its object up through the parents.
 */
#include "engine/ui/Group.h"

#include "engine/resources/ComponentRegistry.h"

namespace engine::ui {

LANEFALL_COMPONENT(Group, r.Field("alpha", &Group::alpha)
                              .Field("interactable", &Group::interactable)
                              .Field("blocksRaycasts", &Group::blocksRaycasts));

bool Group::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
    const Group* g = o->GetComponent<Group>();
    // A disabled group is passed over, so switching one off lifts its lock.
    if (g != nullptr && g->enabled() && !g->interactable) return false;
  }
  return true;
}

}  // namespace engine::ui
