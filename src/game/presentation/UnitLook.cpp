#include "game/presentation/UnitLook.h"

#include "engine/anim/Animator.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/presentation/EvenSequence.h"

namespace game {

LANEFALL_COMPONENT(UnitLook, r.Field("model", &UnitLook::model)
                                 .Field("popFrom", &UnitLook::popFrom)
                                 .Field("popPeak", &UnitLook::popPeak)
                                 .Field("popTime", &UnitLook::popTime));

float UnitLook::WalkPhase(uint32_t n) {
  return EvenSequence::Value(n, EvenSequence::kSilver);
}

void UnitLook::OnEnable() {
  Pop();
}

void UnitLook::OnFirstFrame() {
  OffsetWalk();
}

void UnitLook::Pop() {
  if (!model || popTime <= 0.0f) return;
  engine::SceneObject& figure = *model;
  engine::TweenManager::Kill(figure);
  figure.transform().SetLocalScale(glm::vec3(popFrom));
  const engine::Ref<engine::SceneObject> held(&figure);
  const float settle = popTime;
  engine::Tween::Scale(figure, popPeak, popTime)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([held, settle] {
        if (held) engine::Tween::Scale(*held, 1.0f, settle).SetEase(engine::Ease::InOutSine);
      });
}

void UnitLook::OffsetWalk() {
  if (walkOffset_) return;
  walkOffset_ = true;
  auto* animator = GetComponent<engine::Animator>();
  if (animator == nullptr || animator->clips.empty() || !animator->clips.front()) return;
  const float length = animator->clips.front()->length;
  animator->Advance(0.0f);  // a state just played shows its first pose first
  animator->Advance(WalkPhase(appeared_++) * length);
}

}  // namespace game
