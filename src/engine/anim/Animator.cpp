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

// The animators to advance, in the order they were created, with what the animate phase needs
// to know of each before it visits it: whether it has anything to do (so that one switched off,
// on an inactive object or resting at its end costs a look at this list only) and where its
// first target lies, to load that ahead. A removal leaves a hole, which the walk passes over;
// the holes are closed up once they are an eighth of the list (closing moves and renumbers every
// animator after the first hole, a trip to memory for each, and in a battle units leave every
// frame). An animator created during the animate phase waits for the next frame.
struct AnimatorEntry {
  Animator* animator = nullptr;  // null: a hole
  const SceneObject* target = nullptr;
  Handle targetHandle{};
  bool due = false;  // playing a state that can still move
};
struct AnimatorList {
  std::vector<AnimatorEntry> items;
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
  registryIndex_ = static_cast<uint32_t>(list.items.size());
  list.items.push_back({this});
  registered_ = true;
  UpdateEntry();
}

void Animator::Leave() {
  if (!registered_) return;
  AnimatorList& list = Registry();
  list.items[registryIndex_] = {};
  ++list.holes;
  registered_ = false;
}

void Animator::UpdateEntry() const {
  if (!registered_) return;
  AnimatorEntry& entry = Registry().items[registryIndex_];
  entry.due = playing_ && !resting_ && clip_ != nullptr;
  const AnimClip::Target& target =
      clip_ != nullptr && clip_->targetCount > 1 ? targets_.front() : first_;
  entry.target = target.seen;
  entry.targetHandle = target.object.handle();
}

void Animator::CloseHoles() {
  AnimatorList& list = Registry();
  if (list.holes == 0 || list.holes * 8 < list.items.size()) return;
  std::erase_if(list.items, [](const AnimatorEntry& e) { return e.animator == nullptr; });
  for (size_t i = 0; i < list.items.size(); ++i) {
    list.items[i].animator->registryIndex_ = static_cast<uint32_t>(i);
  }
  list.holes = 0;
}

void Animator::OnEnable() {
  playing_ = true;
  const std::string& state = DefaultState();
  if (!state.empty()) Play(state);
  UpdateEntry();
}

void Animator::OnDisable() {
  playing_ = false;
  UpdateEntry();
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
  root_ = &object();  // read by every sample: kept where the animate phase reads
  if (clip != clip_) {
    first_ = {};
    targets_.assign(clip->targetCount > 1 ? clip->targetCount : 0, {});
  }
  clip_ = clip;
  time_ = 0.0f;
  fresh_ = true;
  resting_ = false;
  ++playId_;
  UpdateEntry();
}

bool Animator::IsFinished() const {
  return clip_ != nullptr && !clip_->loop && time_ >= clip_->length;
}

void Animator::AdvanceAll() {
  CloseHoles();
  const std::vector<AnimatorEntry>& items = Registry().items;
  const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  // By index: an event may add animators (they wait for the next frame) or remove some (their
  // entries read as holes until they are closed).
  const size_t count = items.size();
  for (size_t i = 0; i < count; ++i) {
    // Thousands of units' animators and the poses their walks move lie scattered in memory:
    // load them ahead, with the slot of the handle pool each target is resolved by.
    if (i + kPrefetchAhead < count && items[i + kPrefetchAhead].due) {
      const AnimatorEntry& soon = items[i + kPrefetchAhead];
      Prefetch(&soon.animator->clip_);
      if (soon.target != nullptr) PrefetchObject(&soon.target->transform(), 2);
      if (const void* slot = HandlePool::SlotOf(soon.targetHandle)) Prefetch(slot);
    }
    if (!items[i].due) continue;
    Animator* animator = items[i].animator;
    animator->Step(animator->unscaledTime ? unscaled : scaled, true);
  }
  CloseHoles();
}

void Animator::Advance(float seconds) {
  Step(seconds, IsActiveAndEnabled());
}

void Animator::Step(float seconds, bool active) {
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
    if (time_ >= length) {
      resting_ = true;
      UpdateEntry();
    }
    Sample(time_);
    FireEvents(from, to, false);
    return;
  }
  // A looping state passes its end as often as the step is long.
  bool includeFrom = false;
  while (to > length) {
    Sample(length);
    FireEvents(from, length, includeFrom);
    // Only an event can have switched the animator off (a walk has none: its object is not
    // visited again).
    if (id != playId_) return;
    if (!(clip_->events.empty() ? active : IsActiveAndEnabled())) return;
    from = 0.0f;
    to -= length;
    includeFrom = true;
  }
  time_ = to;
  Sample(time_);
  FireEvents(from, to, includeFrom);
}

std::span<AnimClip::Target> Animator::Targets() {
  if (clip_->targetCount > 1) return targets_;
  return {&first_, 1};
}

void Animator::Sample(float time) {
  AnimClip::Target& front = Targets().front();
  const Handle before = front.object.handle();
  clip_->Sample(time, *root_, Targets());
  if (front.object.handle() != before) UpdateEntry();  // bound again: load the new one ahead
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
