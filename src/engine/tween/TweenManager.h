// TweenManager: runs every tween of the game, once per frame in the animate phase.
//
// Tweens are made through Tween's factories (Tween::Move and the like) and live here until they
// complete, are killed, or find their target removed; the last two end quietly, without their
// completion callback. Scaled tweens advance by the frame's scaled delta, real-time ones
// (SetUpdate(true)) by the real delta, so they run on while the time scale is 0. A tween made
// during a frame takes its start values in that frame's update and advances from the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/TweenState.h"

namespace engine {

class Component;
class SceneObject;

class TweenManager {
 public:
  static TweenManager&
  Get();  // fills the tweens slot of the frame and adds the reset listener on first use

  // Stops tweens without completing them (their callbacks never run); returns how many.
  static int Kill(const SceneObject& target);      // its own tweens and those of its components
  static int Kill(const Component& target);        // only those of this component
  static int CountFor(const SceneObject& target);  // running tweens of the object and its parts

  int ActiveCount() const;
  void Clear();   // drops every tween (tests, engine reset)
  void Update();  // the animate phase: advances every tween by its clock

  // For Tween: a blank state to fill (one of those that ended, when there is one), registering
  // it, and looking one up (null once it has ended).
  std::unique_ptr<TweenState> NewState();
  TweenState& Add(std::unique_ptr<TweenState> state);
  TweenState* Find(uint32_t id);

 private:
  TweenManager();
  void Advance(TweenState& tween, double dt);
  static void Begin(TweenState& tween);           // takes the start values
  static void Apply(TweenState& tween, float p);  // writes the value at eased progress p
  void LoadAhead(size_t index) const;  // what the update of the tweens after `index` reads
  void Finish(TweenState& tween);
  int KillWhere(Handle handle, bool byOwner);

  void RemoveFinished();                            // keeps the rest in order, with their aims
  void Recycle(std::unique_ptr<TweenState> state);  // an ended tween's state, kept blank

  std::vector<std::unique_ptr<TweenState>> tweens_;
  // What each tween of `tweens_` (same index) changes, packed: a kill at every unit's start
  // looks through all tweens, and a trip to memory for each would cost more than the kill.
  struct Aim {
    Handle target;
    Handle owner;
  };
  std::vector<Aim> aims_;
  // Ended tweens' states, blank, to be filled again: a battle makes dozens a frame.
  std::vector<std::unique_ptr<TweenState>> spare_;
  uint32_t nextId_ = 1;
};

}  // namespace engine
