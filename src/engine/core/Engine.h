// Engine: the frame loop. One frame, in this order:
//   1. platform events (input, window, visibility, quit)          hooks: Phase::Events
//   2. clocks advance (real delta clamped, scaled = real × scale)
//   3. fixed steps while the accumulated scaled time allows:
//        fixed-step routines resume, OnFixedStep,                  hooks: Phase::FixedStep
//        then contacts are found and OnContact delivered           (contacts module's hook)
//   4. OnFirstFrame for components enabled since the last frame
//   5. OnFrame
//   6. routines waiting on seconds, real seconds, frames or routines resume
//   7. navigation agents move, tweens and animators advance        hooks: Phase::Animate
//   8. layout and render                                           hooks: Phase::Layout, Render
//   9. destroyed objects are removed                               hooks: Phase::EndOfFrame
// Modules plug into the loop with AddHook; hooks of a phase run in ascending order. A module's
// singleton adds its hooks when it is first used (TweenManager::Get() and the like).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Phase { Events, FixedStep, Animate, Layout, Render, EndOfFrame };

class Engine {
 public:
  static Engine& Get();

  using Hook = std::function<void()>;
  // Returns an id for RemoveHook. Lower order runs first within the phase.
  int AddHook(Phase phase, int order, Hook hook);
  void RemoveHook(int id);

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
  struct HookEntry {
    int id;
    Phase phase;
    int order;
    Hook hook;
  };
  void RunHooks(Phase phase);

  std::vector<HookEntry> hooks_;
  std::vector<std::function<void()>> resetListeners_;
  int nextHookId_ = 1;
  bool quitRequested_ = false;
};

}  // namespace engine
