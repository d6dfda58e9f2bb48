// Group: fades, locks or lets pointers pass through a whole subtree of UI objects.
//
// Content fields:
//   "alpha"           0..1, multiplies the alpha of everything below, default 1
//   "interactable"    bool, false makes every widget below non-interactable, default true
//   "blocksRaycasts"  bool, false lets pointers pass through everything below, default true
#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {

class Group : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Whether the groups above `object` (and on it) let its widgets be used.
  static bool AllowsInteraction(const SceneObject& object);
};

}  // namespace engine::ui
