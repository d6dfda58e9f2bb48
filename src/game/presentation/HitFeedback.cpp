#include "game/presentation/HitFeedback.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/presentation/EvenSequence.h"

namespace game {

LANEFALL_COMPONENT(HitFeedback, r.Field("flashColor", &HitFeedback::flashColor)
                                    .Field("flashAmount", &HitFeedback::flashAmount)
                                    .Field("flashTime", &HitFeedback::flashTime)
                                    .Field("shake", &HitFeedback::shake)
                                    .Field("shakeTime", &HitFeedback::shakeTime));

namespace {

constexpr int kShakeVibrato = 30;         // swings per second
constexpr float kShakeElasticity = 0.8f;  // how far each swing goes back past rest
constexpr float kRelight = 0.3f;  // share of the flash left below which a hit lights it again

}  // namespace

void HitFeedback::Hit(const engine::SceneObject& building) {
  if (auto* feedback = building.GetComponentInChildren<HitFeedback>()) feedback->Play();
}

void HitFeedback::Play() {
  TakeShapes();
  // A crowd hammering the building makes it pulse rather than stay washed out: a hit relights
  // the flash only once the last one has mostly faded.
  if (flashLeft_ <= flashTime * kRelight) {
    flashLeft_ = flashTime;
    Tint(1.0f);
  }
  if (shake > 0.0f && !shakeTween_.IsActive()) {
    shakeTween_ = engine::Tween::PunchPosition(object(), ShudderDirection(shudders_++) * shake,
                                               shakeTime, kShakeVibrato, kShakeElasticity);
  }
}

glm::vec3 HitFeedback::ShudderDirection(uint32_t n) {
  const float angle = EvenSequence::Value(n, EvenSequence::kGolden) * glm::two_pi<float>();
  return {std::cos(angle), 0.0f, std::sin(angle)};
}

const std::vector<engine::Color>& HitFeedback::RestColours() {
  TakeShapes();
  return restColours_;
}

void HitFeedback::TakeShapes() {
  if (hasShapes_) return;
  hasShapes_ = true;
  for (engine::MeshRenderer* renderer : object().GetComponentsInChildren<engine::MeshRenderer>()) {
    shapes_.push_back({engine::Ref<engine::MeshRenderer>(renderer), renderer->color});
    restColours_.push_back(renderer->color);
  }
}

void HitFeedback::OnFrame() {
  if (flashLeft_ <= 0.0f) return;
  flashLeft_ = std::max(0.0f, flashLeft_ - engine::Time::deltaTime());
  Tint(flashTime > 0.0f ? flashLeft_ / flashTime : 0.0f);
}

void HitFeedback::Tint(float strength) {
  const float share = flashAmount * strength;
  for (const Shape& shape : shapes_) {
    if (!shape.renderer) continue;
    engine::Color tinted = glm::mix(shape.rest, flashColor, share);
    tinted.a = shape.rest.a;
    shape.renderer->color = tinted;
  }
}

}  // namespace game
