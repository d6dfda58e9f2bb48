// EventSystemComponent: the scene's handle on the event system, so the main scene can name it
// and set its options. Its content name is "EventSystem"; the routing itself is EventSystem's
// (a singleton that works with or without this component).
//
// Content fields:
//   "dragThreshold"  screen pixels a finger moves before drags are sent, default 10
#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

class EventSystemComponent : public Component {
 public:
  float dragThreshold = 10.0f;

  void OnEnable() override;
};

}  // namespace engine::ui
