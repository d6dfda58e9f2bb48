/*
 * Plays pop-out and pop-in scale animations as chains of two tweens, the completion of the first
 * starting the second. Shrinked() goes through Pop() to _Shrinked(), while Growth() starts its own
 * first tween and ends in _Growth(). Sizes, durations and callbacks travel along in the lambdas,
 * since the class keeps no state. Lambdas that touch the object again hold it through a Ref and
 * test that first, because it may be gone when a tween ends.
 */
#include "game/presentation/AnimationObjectManager.h"

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace Anim {

using engine::SceneObject;
using engine::Transform;
using engine::Tween;
using engine::TweenManager;

namespace {

constexpr glm::vec3 kZero{0.0f};

// Works per axis: (1, 2, 1) becomes (1.1, 2.2, 1.1).
glm::vec3 Overshoot(glm::vec3 size) {
  return size + AnimationObjectManager::kOvershoot * size;
}

}  // namespace

std::vector<Transform*> AnimationObjectManager::ActiveChildren(Transform& container) {
  std::vector<Transform*> children;
  const SceneObject& holder = container.object();
  if (!holder.ActiveInHierarchy()) return children;
  for (SceneObject* child : holder.children()) {
    if (child->activeSelf()) children.push_back(&child->transform());
  }
  return children;
}

void AnimationObjectManager::Pop(Transform& transform, glm::vec3 normalSize, float duration,
                                 bool onParent, Callback onComplete) {
  SceneObject& target = transform.object();
  // Stops a running chain first, so that two scale tweens do not pull at the same object.
  TweenManager::Kill(target);
  const engine::Ref<SceneObject> held(&target);
  Tween::Scale(target, Overshoot(normalSize), duration * 0.5f)
      .OnComplete([held, duration, onParent, onComplete = std::move(onComplete)] {
        if (held) _Shrinked(held->transform(), kZero, duration, onParent, onComplete);
      });
}

void AnimationObjectManager::Shrinked(Transform& transform, float duration, bool onParent,
                                      Callback onComplete) {
  if (!onParent) {
    if (transform.localScale() == kZero) return;
    Pop(transform, transform.localScale(), duration, false, std::move(onComplete));
    return;
  }
  Callback callback = std::move(onComplete);
  for (Transform* child : ActiveChildren(transform)) {
    // Skipped before the callback is handed over, so the callback waits for the first child that
    // really animates; with none it does not run.
    if (child->localScale() == kZero) continue;
    Pop(*child, child->localScale(), duration, true, std::move(callback));
    callback = nullptr;  // only the first animated child calls back
  }
}

void AnimationObjectManager::_Shrinked(Transform& transform, glm::vec3 /*normalSize*/,
                                       float duration, bool onParent, Callback onComplete) {
  SceneObject& target = transform.object();
  const engine::Ref<SceneObject> held(&target);
  Tween::Scale(target, kZero, duration)
      .OnComplete([held, onParent, onComplete = std::move(onComplete)] {
        // The callback runs first, even when the object is gone. It may itself destroy the object,
        // hence the test of `held` comes after it.
        if (onComplete) onComplete();
        if (!held) return;
        held->SetActive(false);
        if (onParent && held->parent() != nullptr) held->parent()->SetActive(false);
      });
}

void AnimationObjectManager::Growth(Transform& transform, glm::vec3 targetSize, float duration,
                                    bool onParent, Callback onComplete) {
  // Has to come before ActiveChildren(), which returns an empty list for an inactive container.
  transform.object().SetActive(true);
  if (!onParent) {
    if (transform.localScale() == kZero && targetSize == kZero) return;
    transform.SetLocalScale(kZero);
    SceneObject& target = transform.object();
    TweenManager::Kill(target);
    const engine::Ref<SceneObject> held(&target);
    Tween::Scale(target, Overshoot(targetSize), duration)
        .OnComplete([held, targetSize, duration, onComplete = std::move(onComplete)] {
          if (held) _Growth(held->transform(), targetSize, duration, onComplete);
        });
    return;
  }
  Callback callback = std::move(onComplete);
  for (Transform* child : ActiveChildren(transform)) {
    // Read before the scale is set to 0 below, as this is the size the child grows back to: a
    // child at 2 goes from 0 to 2.2 and settles at 2.
    const glm::vec3 normalSize = child->localScale();
    SceneObject& target = child->object();
    target.SetActive(true);
    child->SetLocalScale(kZero);
    TweenManager::Kill(target);
    const engine::Ref<SceneObject> held(&target);
    Tween::Scale(target, Overshoot(normalSize), duration)
        .OnComplete([held, normalSize, duration, cb = std::move(callback)] {
          if (held) _Growth(held->transform(), normalSize, duration, cb);
        });
    callback = nullptr;  // only the first child calls back
  }
}

void AnimationObjectManager::_Growth(Transform& transform, glm::vec3 targetSize, float duration,
                                     Callback onComplete) {
  // No Ref is needed here, as the completion touches only the callback.
  Tween::Scale(transform.object(), targetSize, duration)
      .OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
      });
}

}  // namespace Anim
