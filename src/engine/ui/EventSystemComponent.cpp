#include "engine/ui/EventSystemComponent.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

// Registered by hand: the content name is the event system's, not this class's.
static const bool registered = [] {
  ComponentRegistry::Get()
      .Register<EventSystemComponent>("EventSystem")
      .Field("dragThreshold", &EventSystemComponent::dragThreshold);
  return true;
}();

void EventSystemComponent::OnEnable() {
  EventSystem::Get().dragThreshold = dragThreshold;
}

}  // namespace engine::ui
