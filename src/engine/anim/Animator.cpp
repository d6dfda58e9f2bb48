#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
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

constexpr int kAnimatorLines = 4;  // the component's base and what the phase reads (Animator.h)
// A scene object's lines up to its active flag and parent, which the activity check reads.
constexpr int kObjectLines = 4;

// The animators to advance, in the order they were created. A removal leaves a hole, which the
// walk passes over; the holes are closed up once they are an eighth of the list (closing moves
// and renumbers every animator after the first hole, a trip to memory for each, and in a battle
// units leave every frame). An animator created during the animate phase waits for the next
// frame.
struct AnimatorList {
  std::vector<Animator*> items;
  size_t holes = 0;
};
AnimatorList& Registry() {
  static AnimatorList list;
  return list;
}

void EnsureHook() {
  static const bool added = [] {
    Engine::Get().Attach(FrameSystem::Animators, [] { Animator::AdvanceAll(); });
    return true;
  }();
  (void)added;
}

}  // namespace

Animator::~Animator() {
  Leave();
}

void Animator::OnCreate() {
  EnsureHook();
  Join();
}

void Animator::OnDestroy() {
  Leave();
}

void Animator::Join() {
  if (registered_) return;
  AnimatorList& list = Registry();
  registryIndex_ = list.items.size();
  list.items.push_back(this);
  registered_ = true;
}

void Animator::Leave() {
  if (!registered_) return;
  AnimatorList& list = Registry();
  list.items[registryIndex_] = nullptr;
  ++list.holes;
  registered_ = false;
}

void Animator::CloseHoles() {
  AnimatorList& list = Registry();
  if (list.holes == 0 || list.holes * 8 < list.items.size()) return;
  std::erase(list.items, nullptr);
  for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->registryIndex_ = i;
  list.holes = 0;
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
  if (clip != clip_) targets_.clear();
  clip_ = clip;
  time_ = 0.0f;
  fresh_ = true;
  resting_ = false;
  ++playId_;
}

bool Animator::IsFinished() const {
  return clip_ != nullptr && !clip_->loop && time_ >= clip_->length;
}

void Animator::AdvanceAll() {
  CloseHoles();
  const std::vector<Animator*>& items = Registry().items;
  const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  // By index: an event may add animators (they wait for the next frame) or remove some (their
  // slots read as null until the holes are closed).
  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i) {
    // Thousands of units' animators and models lie scattered in memory: load them ahead.
    if (i + kPrefetchAhead < count && items[i + kPrefetchAhead] != nullptr) {
      PrefetchObject(items[i + kPrefetchAhead], kAnimatorLines);
    }
    if (i + kPrefetchAhead / 2 < count && items[i + kPrefetchAhead / 2] != nullptr) {
      const Animator* soon = items[i + kPrefetchAhead / 2];
      PrefetchObject(&soon->object(), kObjectLines);
      Prefetch(soon->targets_.data());
      // And the pose its clip writes (a unit's walk moves its model's pose child), with the
      // slot of the handle pool the sample resolves it by.
      if (soon->written_ != nullptr) PrefetchObject(&soon->written_->transform(), 2);
      if (const void* slot = HandlePool::SlotOf(soon->writtenHandle_)) Prefetch(slot);
    }
    Animator* animator = items[i];
    // A hit's squash holds its last pose long after it ended: passed over without a look at its
    // objects.
    if (animator == nullptr || animator->resting_ || !animator->IsActiveAndEnabled()) continue;
    animator->Advance(animator->unscaledTime ? unscaled : scaled);
  }
  CloseHoles();
}

void Animator::Advance(float seconds) {
  if (clip_ == nullptr) return;
  const unsigned id = playId_;
  if (fresh_) {
    fresh_ = false;
    Sample(0.0f);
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
    resting_ = time_ >= length;
    Sample(time_);
    FireEvents(from, to, false);
    return;
  }
  // A looping state passes its end as often as the step is long.
  bool includeFrom = false;
  while (to > length) {
    Sample(length);
    FireEvents(from, length, includeFrom);
    if (id != playId_ || !IsActiveAndEnabled()) return;
    from = 0.0f;
    to -= length;
    includeFrom = true;
  }
  time_ = to;
  Sample(time_);
  FireEvents(from, to, includeFrom);
}

void Animator::Sample(float time) {
  clip_->Sample(time, object(), targets_);
  written_ = targets_.empty() ? nullptr : targets_.front().seen;
  writtenHandle_ = targets_.empty() ? Handle{} : targets_.front().object.handle();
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
