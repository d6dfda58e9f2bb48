// Engine: the frame loop. The frame is the ordered list of systems in FrameSystems.h, which
// says what each one reads and writes; in short:
//   1. events: platform events, input, service deliveries, UI pointer routing
//   2. clocks advance (real delta clamped, scaled = real x scale)
//   3. fixed steps while the accumulated scaled time allows: fixed-step routines, OnFixedStep,
//      asynchronous loads, then contacts are found and OnContact delivered
//   4. OnFirstFrame, OnFrame, then routines resume
//   5. navigation, tweens, animators, particles
//   6. layout and render
//   7. destroyed objects are removed
// The engine fills the slots of its own systems (the scene's callbacks, routines, removal)
// when it starts; every other module fills its slot with Attach when it is first used.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameSystems.h"

namespace engine {

class Engine {
 public:
  static Engine& Get();

  using Hook = std::function<void()>;
  // Puts `hook` in the slot of `system`. A slot takes one system: filling a filled slot is a
  // mistake (asserted in debug and sanitizer builds) and leaves the first one in place. A
  // system attached while its phase runs starts with that phase's next run.
  void Attach(FrameSystem system, Hook hook);
  void Detach(FrameSystem system);  // its slot is empty again
  bool IsAttached(FrameSystem system) const;

  void RunFrame(float realDelta);  // one whole frame

  // Set by the platform (window closed, Application quit) or the automation's `quit`.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // True when running without a window (tests, the bot, scripts).
  bool headless = true;

  // Resets the loop, the scene, routines and clocks (tests); modules that keep state of their
  // own (tweens, contacts, the crowd) add a listener that clears it.
  void ResetForTests();
  void AddResetListener(std::function<void()> listener) { resetListeners_.push_back(listener); }

 private:
  Engine();
  void RunPhase(Phase phase);

  std::array<Hook, kFrameSystemCount> systems_{};
  std::vector<std::function<void()>> resetListeners_;
  bool quitRequested_ = false;
};

}  // namespace engine
