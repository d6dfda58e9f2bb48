// RoutineScheduler: runs every live routine, resuming each when its wait is over.
//
// Routines are kept in start order, so resumption is deterministic. An owner is any handle
// (a component's); the scene stops an owner's routines when it is destroyed or deactivated.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"

namespace engine {

class RoutineScheduler {
 public:
  static RoutineScheduler& Get();

  RoutineHandle Start(Routine routine, Handle owner);
  void Stop(RoutineHandle routine);
  void StopOwnedBy(Handle owner);
  bool IsRunning(RoutineHandle routine) const;
  Handle OwnerOf(RoutineHandle routine) const;
  size_t RunningCount() const { return index_.size(); }

  // Frame phases.
  void ResumeFixedStepWaiters();  // at the start of each fixed step
  void ResumeFrameWaiters();      // after OnFrame: frames, seconds, real seconds, routines

  void Clear();  // destroys every routine (tests and shutdown)

  // The routine being resumed right now (null when none): awaitables read it.
  RoutineHandle Current() const { return current_; }

 private:
  struct Entry {
    RoutineHandle id;
    Routine::CoHandle co;
    Handle owner;
    // What it waits for, copied from its frame when it suspends: the walks read only this
    // list, not thousands of frames scattered across the heap.
    RoutineWait wait;
  };
  bool IsDue(const RoutineWait& wait, bool fixedPhase) const;
  void Resume(size_t index);
  void Compact();

  std::vector<Entry> entries_;                  // start order; co null once ended
  std::unordered_map<uint32_t, size_t> index_;  // id -> position in entries_
  // Owner -> its running routines, so stopping an owner's routines needs no walk over all.
  std::unordered_map<uint64_t, std::unordered_set<uint32_t>> owned_;
  void Forget(Handle owner, uint32_t id);
  uint32_t nextId_ = 1;
  RoutineHandle current_{};
};

}  // namespace engine
