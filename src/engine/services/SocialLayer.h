// SocialLayer: our local social layer. It reports app activations and tells the game when it is
// hidden and shown again; there is no social network on these machines.
//
//   Init(onInitComplete, onVisibilityChanged)   initialisation completes at the start of a later
//                                               frame, then onInitComplete runs once
//   IsInitialized()                             true from then on
//   ActivateApp()                               counts one activation in the save database
//   onVisibilityChanged(isGameShown)            runs whenever the platform hides or shows the app
//                                               (Platform::OnVisibilityChanged), from Init on, in
//                                               the events phase after every other listener of
//                                               the platform has heard the change
//
// Activations are counted in the table `social` of save.db (key "activations"), or in memory
// while the save database is not open. All callbacks run on the main thread.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class SocialLayer {
 public:
  static SocialLayer& Get();

  using InitCallback = std::function<void()>;
  using VisibilityCallback = std::function<void(bool isGameShown)>;

  // Starts initialisation. A later call replaces both callbacks; once initialised, its
  // completion callback still runs, a frame later.
  void Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChanged);
  bool IsInitialized() const { return initialized_; }

  void ActivateApp();
  int64_t ActivationCount() const;  // all activations counted so far, this run's included

  // The platform's hide and show, forwarded to the game's visibility callback.
  void NotifyVisibility(bool isGameShown);

 private:
  SocialLayer();
  void Reset();

  bool initialized_ = false;
  int initRequests_ = 0;  // Init calls since the last reset; a completion only counts if current
  InitCallback onInitComplete_;
  VisibilityCallback onVisibilityChanged_;
  int64_t unsavedActivations_ = 0;  // counted while the save database was not open
  int platformListener_ = 0;        // our listener to the platform's visibility, once Init ran
};

}  // namespace engine
