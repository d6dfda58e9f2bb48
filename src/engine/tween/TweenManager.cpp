/*
 * Runs the tweens once per frame. A state comes from NewState, enters the list through Add, waits
 * out its delay and begins in Advance, is written by Apply, and returns to the spare pool once
 * finished. Slot i of tweens_ and of aims_ belongs to the same tween, so the two lists must grow,
 * shrink and move together. Killing or completing a tween only sets its finished flag;
 * RemoveFinished runs after the whole pass, so indexes hold while callbacks add tweens.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Prefetch.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {}

TweenManager& TweenManager::Get() {
  static TweenManager manager;
  return manager;
}

// Runs once, on the first Get. The static instance never moves, so the captured this stays valid
// from frame to frame.
TweenManager::TweenManager() {
  Engine::Get().Attach(FrameSystem::Tweens, [this] { Update(); });
  Engine::Get().AddResetListener([this] { Clear(); });
}

std::unique_ptr<TweenState> TweenManager::NewState() {
  if (spare_.empty()) return std::make_unique<TweenState>();
  std::unique_ptr<TweenState> state = std::move(spare_.back());
  spare_.pop_back();
  return state;
}

// aims_ copies the two handles here, so target and owner must be set before this call and left
// alone after it. The returned reference survives growth of the list, since each state is its own
// heap object.
TweenState& TweenManager::Add(std::unique_ptr<TweenState> state) {
  state->id = nextId_++;
  state->createdFrame = Time::frameCount();
  aims_.push_back({state->target, state->owner});
  tweens_.push_back(std::move(state));
  return *tweens_.back();
}

TweenState* TweenManager::Find(uint32_t id) {
  // Newest first: a tween is mostly set up (ease, callbacks) right after it is made.
  for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
    if ((*it)->id == id) return (*it)->finished ? nullptr : it->get();
  }
  return nullptr;
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->finished; }));
}

void TweenManager::Clear() {
  tweens_.clear();
  aims_.clear();
}

// Compares the compact aims_ entries and opens a state only on a match. Tweens already finished
// aren't counted, so a second kill in a row returns 0.
int TweenManager::KillWhere(Handle handle, bool byOwner) {
  int killed = 0;
  for (size_t i = 0; i < aims_.size(); ++i) {
    if ((byOwner ? aims_[i].owner : aims_[i].target) != handle) continue;
    TweenState& t = *tweens_[i];
    if (t.finished) continue;
    t.finished = true;
    ++killed;
  }
  return killed;
}

int TweenManager::Kill(const SceneObject& target) {
  return Get().KillWhere(target.handle(), true);
}

int TweenManager::Kill(const Component& target) {
  return Get().KillWhere(target.handle(), false);
}

int TweenManager::CountFor(const SceneObject& target) {
  const TweenManager& manager = Get();
  int count = 0;
  for (size_t i = 0; i < manager.aims_.size(); ++i) {
    if (manager.aims_[i].owner == target.handle() && !manager.tweens_[i]->finished) ++count;
  }
  return count;
}

void TweenManager::Update() {
  const uint64_t frame = Time::frameCount();
  // By index: completion callbacks may add tweens, which then take their start values now.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    LoadAhead(i);
    TweenState& tween = *tweens_[i];
    if (tween.finished) continue;
    if (HandlePool::Resolve(tween.target) == nullptr) {
      tween.finished = true;  // the target is gone: end quietly
      continue;
    }
    double dt = tween.realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Time from before the tween existed isn't counted: in the frame it was made, a tween with no
    // delay gets 0 and writes its start value. One of zero length still reaches its end in that
    // frame.
    if (tween.createdFrame == frame) dt = 0.0;
    Advance(tween, dt);
  }
  RemoveFinished();
}

// Closes the gaps in one pass and keeps the order: if 1 and 3 of five tweens are finished, 2 moves
// to slot 1, 4 to slot 2, and both lists are cut to 3.
void TweenManager::RemoveFinished() {
  size_t kept = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->finished) {
      Recycle(std::move(tweens_[i]));
      continue;
    }
    if (kept != i) {
      tweens_[kept] = std::move(tweens_[i]);
      aims_[kept] = aims_[i];
    }
    ++kept;
  }
  tweens_.resize(kept);
  aims_.resize(kept);
}

void TweenManager::Recycle(std::unique_ptr<TweenState> state) {
  // Blank again, closures and what they captured released; a punch's path keeps its room.
  KeyPath path = std::move(state->path);
  *state = TweenState{};
  // The old points stay in the path; only a punch reads them, and MakePunch clears them first.
  state->path = std::move(path);
  spare_.push_back(std::move(state));
}

void TweenManager::LoadAhead(size_t index) const {
  // Each tween is a trip to memory, then its target's slot in the handle pool, then the target
  // itself: each is loaded a few tweens before it is needed.
  const size_t count = tweens_.size();
  // Each load needs the result of the one before, hence the three distances. If kPrefetchAhead
  // were 8, the state would be fetched 8 tweens ahead, its handle slot 4 ahead and its target 2
  // ahead.
  if (index + kPrefetchAhead < count) PrefetchObject(tweens_[index + kPrefetchAhead].get(), 2);
  if (index + kPrefetchAhead / 2 < count) {
    if (const void* slot = HandlePool::SlotOf(tweens_[index + kPrefetchAhead / 2]->target)) {
      Prefetch(slot);
    }
  }
  if (index + kPrefetchAhead / 4 < count) {
    if (const void* target = HandlePool::Resolve(tweens_[index + kPrefetchAhead / 4]->target)) {
      PrefetchObject(target, 2);
    }
  }
}

void TweenManager::Advance(TweenState& tween, double dt) {
  if (tween.delayed < tween.delay) {
    tween.delayed += dt;
    if (tween.delayed < tween.delay) return;
    // With a delay of 0.3 and 0.29 already waited, a frame of 0.02 leaves 0.01 for the first
    // cycle, so delays don't round up to whole frames.
    dt = tween.delayed - tween.delay;  // the rest of this frame plays
    tween.delayed = tween.delay;
  }
  if (!tween.begun) {
    tween.begun = true;
    Begin(tween);
  }
  tween.elapsed += dt;
  // A long frame can finish several cycles; a zero-length cycle finishes one per frame.
  for (;;) {
    // Odd Yoyo cycles mirror the progress before easing, so the way back retraces the way out.
    // With cycles of 0.02 and 0.05 elapsed, the first ends at 1, the second at 0, and the third
    // stands at t = 0.5.
    const bool backward = tween.loopType == LoopType::Yoyo && tween.cyclesDone % 2 == 1;
    if (tween.duration > 0.0f && tween.elapsed < tween.duration) {
      const float t = static_cast<float>(tween.elapsed / tween.duration);
      Apply(tween, EvaluateEase(tween.ease, backward ? 1.0f - t : t));
      return;
    }
    Apply(tween, backward ? 0.0f : 1.0f);
    ++tween.cyclesDone;
    if (tween.loops >= 0 && tween.cyclesDone >= std::max(1, tween.loops)) {
      Finish(tween);
      return;
    }
    // Without this return, an endless tween of zero duration would never leave the loop.
    if (tween.duration <= 0.0f) return;
    tween.elapsed -= tween.duration;
  }
}

void TweenManager::Begin(TweenState& tween) {
  if (tween.field == TweenField::None) {
    tween.begin();
    return;
  }
  auto* object = static_cast<SceneObject*>(HandlePool::Resolve(tween.target));
  if (object == nullptr) return;
  const Transform& t = object->transform();
  switch (tween.field) {
    case TweenField::Position:
      tween.from = t.position();
      break;
    case TweenField::LocalPosition:
      tween.from = t.localPosition();
      break;
    case TweenField::LocalPositionX:
      tween.from.x = t.localPosition().x;
      break;
    case TweenField::LocalScale:
      tween.from = t.localScale();
      break;
    case TweenField::None:
      break;
  }
}

void TweenManager::Apply(TweenState& tween, float p) {
  if (tween.movesRect) ui::Canvas::MarkLayoutDirty();
  if (tween.field == TweenField::None) {
    tween.apply(p);
    return;
  }
  auto* object = static_cast<SceneObject*>(HandlePool::Resolve(tween.target));
  if (object == nullptr) return;
  Transform& t = object->transform();
  // KeyPath::At clamps p, so an overshooting ease carries a move past its end value but never a
  // punch beyond its path.
  const glm::vec3 value =
      tween.punch ? tween.from + tween.path.At(p) : tween.from + (tween.to - tween.from) * p;
  switch (tween.field) {
    case TweenField::Position:
      t.SetPosition(value);
      break;
    case TweenField::LocalPosition:
      t.SetLocalPosition(value);
      break;
    case TweenField::LocalPositionX: {
      glm::vec3 at = t.localPosition();
      at.x = value.x;
      t.SetLocalPosition(at);
      break;
    }
    case TweenField::LocalScale:
      t.SetLocalScale(value);
      break;
    case TweenField::None:
      break;
  }
}

void TweenManager::Finish(TweenState& tween) {
  // Set before the callback runs, so inside it the tween already reads as inactive and a kill on
  // its object doesn't count it.
  tween.finished = true;
  if (tween.onComplete) {
    // Moved out first: the callback may start tweens, which can grow the list.
    auto callback = std::move(tween.onComplete);
    callback();
  }
}

}  // namespace engine
