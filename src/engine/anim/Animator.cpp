#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

LANEFALL_COMPONENT(Animator, r.Field("clips", &Animator::clips)
                                 .Field("defaultState", &Animator::defaultState)
                                 .Field("unscaledTime", &Animator::unscaledTime)
                                 .Field("speed", &Animator::speed));

namespace {

constexpr int kAnimateOrder = 60;  // after the tweens (50)

std::vector<Animator*>& Registry() {
  static std::vector<Animator*> animators;
  return animators;
}

void EnsureHook() {
  static const bool added = [] {
    Engine::Get().AddHook(Phase::Animate, kAnimateOrder, [] { Animator::AdvanceAll(); });
    return true;
  }();
  (void)added;
}

}  // namespace

Animator::~Animator() {
  std::erase(Registry(), this);
}

void Animator::OnCreate() {
  EnsureHook();
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) {
    Registry().push_back(this);
  }
}

void Animator::OnDestroy() {
  std::erase(Registry(), this);
}

void Animator::OnEnable() {
  const std::string& state = DefaultState();
  if (!state.empty()) Play(state);
}

const std::string& Animator::DefaultState() const {
  static const std::string none;
  if (!defaultState.empty()) return defaultState;
  for (const auto& clip : clips) {
    if (clip) return clip->name;
  }
  return none;
}

const AnimClip* Animator::Clip(const std::string& state) const {
  for (const auto& clip : clips) {
    if (clip && clip->name == state) return clip.get();
  }
  return nullptr;
}

bool Animator::HasState(const std::string& state) const {
  return Clip(state) != nullptr;
}

void Animator::Play(const std::string& state) {
  const AnimClip* clip = Clip(state);
  if (clip == nullptr) {
    Log::Warning("animator on \"" + object().name() + "\" has no state \"" + state + "\"");
    return;
  }
  state_ = state;
  clip_ = clip;
  time_ = 0.0f;
  fresh_ = true;
  ++playId_;
}

bool Animator::IsFinished() const {
  return clip_ != nullptr && !clip_->loop && time_ >= clip_->length;
}

void Animator::AdvanceAll() {
  std::vector<Ref<Animator>> due(Registry().begin(), Registry().end());
  for (const Ref<Animator>& animator : due) {
    if (!animator || !animator->IsActiveAndEnabled()) continue;
    animator->Advance(animator->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
}

void Animator::Advance(float seconds) {
  if (clip_ == nullptr) return;
  const unsigned id = playId_;
  if (fresh_) {
    fresh_ = false;
    clip_->Sample(0.0f, object());
    FireEvents(0.0f, 0.0f, true);
    return;
  }
  const float length = clip_->length;
  float from = time_;
  float to = time_ + std::max(0.0f, seconds * speed);
  if (!clip_->loop || length <= 0.0f) {
    to = std::min(to, length);
    if (to <= from) return;
    time_ = to;
    clip_->Sample(time_, object());
    FireEvents(from, to, false);
    return;
  }
  // A looping state passes its end as often as the step is long.
  bool includeFrom = false;
  while (to > length) {
    clip_->Sample(length, object());
    FireEvents(from, length, includeFrom);
    if (id != playId_ || !IsActiveAndEnabled()) return;
    from = 0.0f;
    to -= length;
    includeFrom = true;
  }
  time_ = to;
  clip_->Sample(time_, object());
  FireEvents(from, to, includeFrom);
}

void Animator::FireEvents(float from, float to, bool includeFrom) {
  const unsigned id = playId_;
  const AnimClip* clip = clip_;
  for (const AnimClip::Event& e : clip->events) {
    const bool after = includeFrom ? e.time >= from : e.time > from;
    if (!after || e.time > to) continue;
    if (AnimationEvents::Send(object(), e.function) == 0 && warned_.insert(e.function).second) {
      Log::Warning("animation event \"" + e.function + "\" on \"" + object().name() +
                   "\" has no receiver");
    }
    // An operation may switch the animator off or play another state.
    if (id != playId_ || !IsActiveAndEnabled()) return;
  }
}

}  // namespace engine
