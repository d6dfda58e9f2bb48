// RoutineScheduler: runs every live routine, resuming each when its wait is over.
//
// Routines are kept in start order, so resumption is deterministic. An owner is any handle
// (a component's); the scene stops an owner's routines when it is destroyed or deactivated.
// Starting and ending a routine allocates nothing once the lists have grown to the scene's
// needs: a battle starts and ends dozens of effect routines a frame.
#pragma once

#include <cstddef>
#include <unordered_map>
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
  size_t RunningCount() const { return running_; }

  // Frame phases.
  void ResumeFixedStepWaiters();  // at the start of each fixed step
  void ResumeFrameWaiters();      // after OnFrame: frames, seconds, real seconds, routines

  void Clear();  // destroys every routine (tests and shutdown)

  // The routine being resumed right now (null when none): awaitables read it.
  RoutineHandle Current() const { return current_; }

 private:
  struct Entry {
    RoutineHandle id;
    bool stopped = false;  // stopped while it ran: its frame goes once it suspends
    Routine::CoHandle co;
    Handle owner;
    // What it waits for, copied from its frame when it suspends: the walks read only this
    // list, not thousands of frames scattered across the heap.
    RoutineWait wait;
    bool IsRunning() const { return co && !stopped; }
  };
  // An owner's routines in start order; ended ones leave the list lazily (see Forget).
  struct Owned {
    std::vector<uint32_t> ids;
    size_t running = 0;
  };
  bool IsDue(const RoutineWait& wait, bool fixedPhase) const;
  void Resume(size_t index);
  void Compact();
  // The entry of a running routine, or null. Ids grow with each start and the list keeps start
  // order, so a binary search finds it.
  Entry* Find(RoutineHandle routine);
  const Entry* Find(RoutineHandle routine) const;
  void Forget(Handle owner);  // one of the owner's routines has ended or stopped

  std::vector<Entry> entries_;  // start order; co null once ended
  size_t running_ = 0;
  // Owner -> its routines, so stopping an owner's routines needs no walk over all.
  std::unordered_map<uint64_t, Owned> owned_;
  uint32_t nextId_ = 1;
  RoutineHandle current_{};
};

}  // namespace engine
