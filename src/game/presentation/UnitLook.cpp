/*
 * Animates a unit's figure by tweening the model's local scale and local position, leaving the
 * unit's own transform alone. Enabling kills the figure's running tweens, then starts the pop and
 * the sideways move; the first frame shifts the walk clip. Two static counters, shared by the
 * units and not reset here, hand out places and walk phases in turn.
 */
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
                                 .Field("popTime", &UnitLook::popTime)
                                 .Field("spread", &UnitLook::spread)
                                 .Field("spreadTime", &UnitLook::spreadTime));

float UnitLook::WalkPhase(uint32_t n) {
  return EvenSequence::Value(n, EvenSequence::kSilver);
}

float UnitLook::SideStep(uint32_t n) {
  // Stretches a share of 0..1 to -1..1, so 0.75 becomes 0.5 and 0.25 becomes -0.5.
  return EvenSequence::Value(n, EvenSequence::kGolden) * 2.0f - 1.0f;
}

glm::vec3 UnitLook::FigurePosition(const engine::SceneObject& unit) {
  const auto* look = unit.GetComponent<UnitLook>();
  if (look != nullptr && look->model) return look->model->transform().position();
  return unit.transform().position();
}

void UnitLook::OnEnable() {
  if (!model) return;
  engine::SceneObject& figure = *model;
  // Must come before Pop and Spread: a unit switched off and on in mid-pop would otherwise have
  // old and new tweens writing the same scale and position.
  engine::TweenManager::Kill(figure);
  Pop(figure);
  Spread(figure);
}

void UnitLook::OnFirstFrame() {
  OffsetWalk();
}

void UnitLook::Pop(engine::SceneObject& figure) {
  if (popTime <= 0.0f) return;
  figure.transform().SetLocalScale(glm::vec3(popFrom));
  // The second tween starts popTime later, when the figure may be gone, so the callback holds a
  // Ref and tests it first.
  const engine::Ref<engine::SceneObject> held(&figure);
  const float settle = popTime;
  engine::Tween::Scale(figure, popPeak, popTime)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([held, settle] {
        if (held) engine::Tween::Scale(*held, 1.0f, settle).SetEase(engine::Ease::InOutSine);
      });
}

void UnitLook::Spread(engine::SceneObject& figure) {
  if (spread <= 0.0f) return;
  // A fresh unit starts on the battle's spot (a clone on its gate's passer) and fans out.
  figure.transform().SetLocalPosition(glm::vec3(0.0f));
  // The counter moves on with each call that gets this far, so a unit switched on again takes a
  // new place. With spread 0.4 and a step of -0.5 the figure goes to x = -0.2.
  const float place = spread * SideStep(placed_++);
  if (spreadTime <= 0.0f) {
    figure.transform().SetLocalPosition({place, 0.0f, 0.0f});
    return;
  }
  engine::Tween::LocalMoveX(figure, place, spreadTime).SetEase(engine::Ease::OutQuad);
}

void UnitLook::OffsetWalk() {
  if (walkOffset_) return;
  walkOffset_ = true;
  auto* animator = GetComponent<engine::Animator>();
  if (animator == nullptr || animator->clips.empty() || !animator->clips.front()) return;
  const float length = animator->clips.front()->length;
  animator->Advance(0.0f);  // a state just played shows its first pose first
  // A phase of 0.25 on a clip of 0.8 s moves the walk on by 0.2 s.
  animator->Advance(WalkPhase(appeared_++) * length);
}

}  // namespace game
