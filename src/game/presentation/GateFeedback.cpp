/*
 * Answers cloned units with two independent animations, a panel flash and a rising count. Added
 * starts or extends both, and OnFrame advances them by the frame's time. progress_ drives the
 * count's height and fade, while sinceAdded_ decides whether it may rise past kHoldProgress. The
 * label object exists only while a count is up: ShowCount creates it and AnimateCount destroys it
 * at the end.
 */
#include "game/presentation/GateFeedback.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace game {

LANEFALL_COMPONENT(GateFeedback, r.Field("panel", &GateFeedback::panel)
                                     .Field("flashColor", &GateFeedback::flashColor)
                                     .Field("flashTime", &GateFeedback::flashTime)
                                     .Field("labelColor", &GateFeedback::labelColor)
                                     .Field("labelSize", &GateFeedback::labelSize)
                                     .Field("labelHeight", &GateFeedback::labelHeight)
                                     .Field("rise", &GateFeedback::rise)
                                     .Field("labelTime", &GateFeedback::labelTime)
                                     .Field("batchTime", &GateFeedback::batchTime));

namespace {

// Starts fast and slows towards the end: 0.5 gives 0.75.
float OutQuad(float t) {
  return 1.0f - (1.0f - t) * (1.0f - t);
}

}  // namespace

void GateFeedback::OnFirstFrame() {
  TakePanelColour();
}

void GateFeedback::TakePanelColour() {
  // The resting colour is taken once, before the first flash tints the panel; reading it later
  // could store a half-flashed colour as the one to return to.
  if (hasPanelColour_ || !panel) return;
  panelColour_ = panel->color;
  panelAlpha_ = panel->alpha;
  hasPanelColour_ = true;
}

void GateFeedback::Added(int units) {
  if (units <= 0) return;
  total_ += units;
  Flash();
  // A count that is still waiting takes the new clones; once it floats away a fresh one starts.
  if (!label_ || progress_ > kHoldProgress) {
    batch_ = 0;
    progress_ = 0.0f;
  }
  batch_ += units;
  sinceAdded_ = 0.0f;
  ShowCount();
}

std::string GateFeedback::CountText() const {
  return label_ ? label_->text : std::string();
}

void GateFeedback::Flash() {
  if (!panel) return;
  TakePanelColour();
  flashLeft_ = flashTime;
  // One punch at a time: a stream of clones keeps the panel lit rather than shaking it apart.
  if (!punch_.IsActive()) {
    punch_ = engine::Tween::PunchScale(panel->object(), glm::vec3(kFlashPunch), flashTime, 6, 0.5f);
  }
}

void GateFeedback::ShowCount() {
  // A count caught while floating away keeps its object: Added has already reset batch_ and
  // progress_, so the same label starts again from the bottom.
  if (!label_) {
    engine::SceneObject* holder = engine::CreateObject("Count", &object());
    holder->transform().SetLocalPosition(glm::vec3(0.0f, labelHeight, 0.0f));
    auto* text = holder->AddComponent<engine::WorldText>();
    text->color = labelColor;
    text->size = labelSize;
    label_ = engine::Ref<engine::WorldText>(text);
  }
  label_->text = CountFor(batch_);
  pop_ = kPopTime;
}

void GateFeedback::OnFrame() {
  const float dt = engine::Time::deltaTime();
  AnimateFlash(dt);
  AnimateCount(dt);
}

void GateFeedback::AnimateFlash(float dt) {
  if (!panel || flashLeft_ <= 0.0f) return;
  flashLeft_ = std::max(0.0f, flashLeft_ - dt);
  // A flashTime of zero or less gives strength 0, which avoids the division and puts the resting
  // colour back.
  const float strength = flashTime > 0.0f ? flashLeft_ / flashTime : 0.0f;
  panel->color = glm::mix(panelColour_, flashColor, strength);
  panel->alpha = glm::mix(panelAlpha_, 1.0f, strength);
}

void GateFeedback::AnimateCount(float dt) {
  if (!label_) return;
  sinceAdded_ += dt;
  // While clones keep coming the count waits low; then it floats away.
  const float limit = sinceAdded_ < batchTime ? kHoldProgress : 1.0f;
  // With labelTime 0.9 the count reaches the 0.3 hold after 0.27 s and, once released, needs 0.63
  // s for the rest. A labelTime of zero or less jumps straight to the limit.
  progress_ = std::min(limit, progress_ + (labelTime > 0.0f ? dt / labelTime : 1.0f));
  if (progress_ >= 1.0f) {
    engine::Destroy(&label_->object());
    label_ = {};
    return;
  }
  pop_ = std::max(0.0f, pop_ - dt);
  // Swells to 1.35 right after an addition and shrinks evenly to 1 as pop_ runs out.
  const float pop = 1.0f + (kPopScale - 1.0f) * (pop_ / kPopTime);
  label_->size = labelSize * pop;
  label_->transform().SetLocalPosition(
      glm::vec3(0.0f, labelHeight + rise * OutQuad(progress_), 0.0f));
  // Opaque for the first 60 percent of the progress, then a straight fade: 0.8 gives half opacity.
  const float fade = progress_ < 0.6f ? 1.0f : 1.0f - (progress_ - 0.6f) / 0.4f;
  label_->color.a = labelColor.a * fade;
  label_->outlineColor.a = fade;
}

}  // namespace game
