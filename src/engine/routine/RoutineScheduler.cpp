#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {
namespace {
uint64_t OwnerKey(Handle owner) {
  return (static_cast<uint64_t>(owner.index) << 32) | owner.generation;
}
}  // namespace

RoutineScheduler& RoutineScheduler::Get() {
  // Never destroyed, like the scene: routines still waiting when the process ends keep their
  // frames in reach instead of being orphaned by a destroyed list.
  static RoutineScheduler* scheduler = new RoutineScheduler();
  return *scheduler;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Handle owner) {
  Routine::CoHandle co = routine.Release();
  if (!co) return {};
  const RoutineHandle id{nextId_++};
  co.promise().wait = RoutineWait{WaitKind::Start, 0.0, {}, Time::frameCount()};
  index_[id.id] = entries_.size();
  entries_.push_back({id, co, owner, co.promise().wait});
  if (!owner.IsNull()) owned_[OwnerKey(owner)].insert(id.id);
  return id;
}

void RoutineScheduler::Stop(RoutineHandle routine) {
  auto it = index_.find(routine.id);
  if (it == index_.end()) return;
  Entry& entry = entries_[it->second];
  index_.erase(it);
  Forget(entry.owner, routine.id);
  // The frame of the routine that is running right now is destroyed once it suspends.
  if (entry.id == current_) {
    entry.owner = Handle{};
    return;
  }
  entry.co.destroy();
  entry.co = {};
}

void RoutineScheduler::StopOwnedBy(Handle owner) {
  if (owner.IsNull()) return;
  auto it = owned_.find(OwnerKey(owner));
  if (it == owned_.end()) return;
  // In start order, as a walk over all routines would stop them.
  std::vector<uint32_t> owned(it->second.begin(), it->second.end());
  owned_.erase(it);
  std::sort(owned.begin(), owned.end());
  for (uint32_t id : owned) Stop(RoutineHandle{id});
}

void RoutineScheduler::Forget(Handle owner, uint32_t id) {
  if (owner.IsNull()) return;
  auto it = owned_.find(OwnerKey(owner));
  if (it == owned_.end()) return;
  it->second.erase(id);
  if (it->second.empty()) owned_.erase(it);
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
  return index_.contains(routine.id);
}

Handle RoutineScheduler::OwnerOf(RoutineHandle routine) const {
  auto it = index_.find(routine.id);
  return it == index_.end() ? Handle{} : entries_[it->second].owner;
}

bool RoutineScheduler::IsDue(const RoutineWait& wait, bool fixedPhase) const {
  if (fixedPhase) return wait.kind == WaitKind::NextFixedStep;
  switch (wait.kind) {
    case WaitKind::Start:
      return true;
    case WaitKind::NextFrame:
      return Time::frameCount() > wait.frame;
    case WaitKind::NextFixedStep:
      return false;
    case WaitKind::Seconds:
      return Time::frameCount() > wait.frame && Time::time() + 1e-9 >= wait.until;
    case WaitKind::RealtimeSeconds:
      return Time::frameCount() > wait.frame && Time::unscaledTime() + 1e-9 >= wait.until;
    case WaitKind::Routine:
      return !IsRunning(wait.awaited);
  }
  return false;
}

void RoutineScheduler::Resume(size_t index) {
  Routine::CoHandle co = entries_[index].co;
  const RoutineHandle id = entries_[index].id;
  current_ = id;
  co.resume();
  current_ = {};
  Entry& entry = entries_[index];  // entries_ may have grown: take the reference again
  const bool stoppedWhileRunning = !index_.contains(id.id);
  if (co.done() || stoppedWhileRunning) {
    co.destroy();
    entry.co = {};
    if (index_.erase(id.id) > 0) Forget(entry.owner, id.id);
    return;
  }
  entry.wait = co.promise().wait;  // only the routine itself sets it, while it runs
}

void RoutineScheduler::ResumeFixedStepWaiters() {
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].co && IsDue(entries_[i].wait, true)) Resume(i);
  }
}

void RoutineScheduler::ResumeFrameWaiters() {
  // Routines started during this walk are beyond `count`: they first run next frame. A routine
  // that ends may release one that waits on it later in the same walk.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].co && IsDue(entries_[i].wait, false)) Resume(i);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (entries_.size() < 64 || index_.size() * 2 > entries_.size()) return;
  std::vector<Entry> live;
  live.reserve(index_.size());
  for (const Entry& e : entries_) {
    if (e.co) live.push_back(e);
  }
  entries_ = std::move(live);
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].id.id] = i;
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_) {
    if (e.co) e.co.destroy();
  }
  entries_.clear();
  index_.clear();
  owned_.clear();
}

}  // namespace engine
