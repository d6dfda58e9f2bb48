// Animator: plays animation clips on its object, one state at a time, by name.
//
//   anim->Play("Close");      // from the start
//   anim->SetEnabled(false);  // stands still where it is
//   anim->SetEnabled(true);   // plays the default state from the start
//
// Each clip is a state named by its clip's name. A clip that does not loop holds its last pose
// at its end. Events of the clip call named operations on the object's components (see
// AnimationEvents.h) as the time passes them, also at the end of the clip. Animators advance in
// the animate phase, after the tweens; a state played during a frame shows its first pose in
// that frame and advances from the next one.
//
// Content fields:
//   "clips"         [{"clip": "Anim/UI/Open"}, ...]: the states
//   "defaultState"  state played when switched on, default the first clip's
//   "unscaledTime"  bool: runs on real time (screens shown while the game is paused)
//   "speed"         playback speed, default 1
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Animator : public Component {
  // What the animate phase reads of an animator each frame fills one cache line of its own,
  // with `speed` and `unscaledTime` below: the walk visits thousands of units' animators, and
  // each line more is one more trip to memory for each.
  alignas(64) const AnimClip* clip_ = nullptr;
  SceneObject* root_ = nullptr;  // the animator's object, where the tracks' paths start
  AnimClip::Target first_;       // the target of a clip that animates one object (a walk)
  float time_ = 0.0f;
  unsigned playId_ = 0;         // bumped by Play: events of an older state stop firing
  uint32_t registryIndex_ = 0;  // place in the animate phase's list
  bool fresh_ = false;          // played since the last advance: show the first pose only
  bool resting_ = false;        // at the end of a state that does not loop: advancing does nothing
  bool playing_ = false;        // enabled on an active object: between OnEnable and OnDisable
  bool registered_ = false;

 public:
  float speed = 1.0f;
  bool unscaledTime = false;
  std::vector<std::shared_ptr<AnimClip>> clips;
  std::string defaultState;

  ~Animator() override;

  void Play(const std::string& state);  // a state the animator lacks logs a warning
  bool HasState(const std::string& state) const;
  const std::string& CurrentState() const { return state_; }
  float StateTime() const { return time_; }  // seconds into the current state
  bool IsFinished() const;                   // a non-looping state has reached its end

  // The animate phase: moves the current state on by `seconds`.
  void Advance(float seconds);
  static void AdvanceAll();  // every enabled animator by its clock

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const AnimClip* Clip(const std::string& state) const;
  void FireEvents(float from, float to, bool includeFrom);
  const std::string& DefaultState() const;
  void Join();               // into the list the animate phase walks
  void Leave();              // out of it (a hole while the phase walks)
  void UpdateEntry() const;  // tells the list whether to advance this animator, and its target
  static void CloseHoles();

  void Step(float seconds, bool active);  // Advance, knowing whether the animator is active
  std::span<AnimClip::Target> Targets();
  void Sample(float time);

  std::vector<AnimClip::Target> targets_;  // a clip's targets when it animates several objects
  std::string state_;
  std::set<std::string> warned_;
};

}  // namespace engine
