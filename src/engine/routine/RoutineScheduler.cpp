#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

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
  entries_.push_back({id, false, co, owner, co.promise().wait});
  ++running_;
  if (!owner.IsNull()) {
    Owned& owned = owned_[OwnerKey(owner)];
    owned.ids.push_back(id.id);
    ++owned.running;
  }
  return id;
}

RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle routine) {
  return const_cast<Entry*>(std::as_const(*this).Find(routine));
}

const RoutineScheduler::Entry* RoutineScheduler::Find(RoutineHandle routine) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), routine.id,
                             [](const Entry& e, uint32_t id) { return e.id.id < id; });
  if (it == entries_.end() || it->id != routine || !it->IsRunning()) return nullptr;
  return &*it;
}

void RoutineScheduler::Stop(RoutineHandle routine) {
  Entry* entry = Find(routine);
  if (entry == nullptr) return;
  --running_;
  Forget(entry->owner);
  // The frame of the routine that is running right now is destroyed once it suspends.
  if (entry->id == current_) {
    entry->stopped = true;
    entry->owner = Handle{};
    return;
  }
  entry->co.destroy();
  entry->co = {};
}

void RoutineScheduler::StopOwnedBy(Handle owner) {
  if (owner.IsNull()) return;
  auto it = owned_.find(OwnerKey(owner));
  if (it == owned_.end()) return;
  // In start order, as a walk over all routines would stop them.
  const std::vector<uint32_t> owned = std::move(it->second.ids);
  owned_.erase(it);
  for (uint32_t id : owned) Stop(RoutineHandle{id});
}

void RoutineScheduler::Forget(Handle owner) {
  if (owner.IsNull()) return;
  auto it = owned_.find(OwnerKey(owner));
  if (it == owned_.end()) return;
  Owned& owned = it->second;
  if (--owned.running == 0) {
    owned_.erase(it);
    return;
  }
  // Ended ones stay in the list until they are most of it; then it keeps the running ones.
  if (owned.ids.size() < 64 || owned.ids.size() < 4 * owned.running) return;
  std::erase_if(owned.ids, [this](uint32_t id) { return Find(RoutineHandle{id}) == nullptr; });
}

bool RoutineScheduler::IsRunning(RoutineHandle routine) const {
  return Find(routine) != nullptr;
}

Handle RoutineScheduler::OwnerOf(RoutineHandle routine) const {
  const Entry* entry = Find(routine);
  return entry == nullptr ? Handle{} : entry->owner;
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
  current_ = entries_[index].id;
  co.resume();
  current_ = {};
  Entry& entry = entries_[index];  // entries_ may have grown: take the reference again
  if (co.done() || entry.stopped) {
    co.destroy();
    entry.co = {};
    if (!entry.stopped) {
      --running_;
      Forget(entry.owner);
    }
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
  if (entries_.size() < 64 || running_ * 2 > entries_.size()) return;
  // In place, keeping the room: the list grows back to the same size in a busy scene.
  std::erase_if(entries_, [](const Entry& e) { return !e.co; });
}

void RoutineScheduler::Clear() {
  for (Entry& e : entries_) {
    if (e.co) e.co.destroy();
  }
  entries_.clear();
  running_ = 0;
  owned_.clear();
}

}  // namespace engine
