// Blocker: a full-screen input blocker. While any blocker is enabled on an active object,
// every pointer press is swallowed before it reaches a widget (presses already held still get
// their release).
//
// Content fields: none.
#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

class Blocker : public Component {
 public:
  ~Blocker() override;
  static bool AnyActive();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::ui
