// AnimationObjectManager: two scale animations for popping objects in and out.
//
//   Anim::AnimationObjectManager::Shrinked(badge, 0.3f, false, [] { ... });
//   Anim::AnimationObjectManager::Growth(badge, {1, 1, 1}, 0.3f, false, nullptr);
//
// Shrinked pops the object to 110 % of its scale over half the duration, then shrinks it to
// nothing over the whole duration, runs the callback and deactivates the object: 1.5 × duration
// in all. Growth activates the object and grows it from nothing to 110 % of the target over the
// duration, then settles on the target over the duration again and runs the callback: 2 ×
// duration in all. With onParent true the object is a container: each of its active direct
// children is animated instead (grandchildren and the container's own scale never change), the
// callback goes to the first animated child only, and a shrunk child also deactivates the
// container. Growth on a container grows each child back to the scale it had at the call.
//
// Every tween is a scaled-time scale tween with the default ease. A new animation on an object
// first kills its running tweens, which drops the rest of an earlier chain with its callback and
// deactivation, unless the call stops first at its zero-scale check: Shrinked of an object at
// scale 0, or Growth (not on a container) from scale 0 to a target of 0, does nothing at all.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Transform.h"

namespace Anim {

class AnimationObjectManager {
 public:
  AnimationObjectManager() = delete;

  using Callback = std::function<void()>;  // may be empty

  static void Shrinked(engine::Transform& transform, float duration, bool onParent,
                       Callback onComplete);
  // The shrinking phase; `normalSize` is not used (callers pass zero).
  static void _Shrinked(engine::Transform& transform, glm::vec3 normalSize, float duration,
                        bool onParent, Callback onComplete);
  static void Growth(engine::Transform& transform, glm::vec3 targetSize, float duration,
                     bool onParent, Callback onComplete);
  // The settling phase.
  static void _Growth(engine::Transform& transform, glm::vec3 targetSize, float duration,
                      Callback onComplete);

  static constexpr float kOvershoot = 0.1f;  // the pop goes a tenth past the normal size

 private:
  // The container's direct children that are active, in sibling order (none when the
  // container itself is inactive).
  static std::vector<engine::Transform*> ActiveChildren(engine::Transform& container);
  static void Pop(engine::Transform& transform, glm::vec3 normalSize, float duration, bool onParent,
                  Callback onComplete);
};

}  // namespace Anim
