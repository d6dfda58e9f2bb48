// AdMediation: our local ad mediation service. It serves rewarded videos only; there is no ad
// network on these machines, so the "video" is a full-screen panel of our own (RewardedVideoPanel)
// with a countdown and a close button.
//
// Life of a rewarded video:
//   Init(appKey, units)       once; with "rewardedvideo" among the units a video loads
//   ... kLoadSeconds later    available: availability changed (true)
//   ShowRewardedVideo()       availability changed (false), opened, started; the panel covers
//                             the screen and counts down kVideoSeconds of real time
//   countdown over            ended; the panel shows its close button
//   CloseVideo()              rewarded (with the placement), closed; the next video loads
// A show that cannot happen reports show failed (with the error) instead, and nothing else.
//
// Every event is raised on the main thread at the start of a later frame (ServiceQueue), never
// inside the call that caused it. What the service answers is chosen by SetNextAnswer, which only
// the automation and tests call: a video that plays (Ready, the default), no video at all (None)
// or a video that is offered but fails to show (Fail). The game's settings never reach it.
#pragma once

#include <string>
#include <vector>

#include "engine/services/ServiceEvent.h"

namespace engine {

// What a placement grants; the game decides what a reward means, the service only names it.
struct AdPlacement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
};

struct AdError {
  int code = 0;
  std::string description;
};

enum class AdAnswer { Ready, None, Fail };

class AdMediation {
 public:
  static AdMediation& Get();

  static constexpr const char* kRewardedVideoUnit = "rewardedvideo";
  static constexpr const char* kDefaultPlacement = "DefaultRewardedVideo";
  static constexpr float kLoadSeconds = 1.0f;   // real seconds from Init or a close to a video
  static constexpr float kVideoSeconds = 5.0f;  // real seconds before the close button shows
  // Error codes of show failed.
  static constexpr int kErrorNoVideo = 509;     // nothing was available to show
  static constexpr int kErrorShowFailed = 520;  // the offered video could not be shown
  static constexpr int kErrorNotInitialised = 508;

  // --- Set-up
  // Starts the service with the application key (never logged) and its ad units. Only the first
  // call with a key counts; an empty key leaves the service uninitialised, with an error line.
  void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
  bool IsInitialized() const { return initialized_; }

  // --- Rewarded videos
  bool IsRewardedVideoAvailable() const;
  // Shows the video of the placement ("" for the default one); see the life above.
  void ShowRewardedVideo(const std::string& placementName = "");

  // --- The player's side of the panel (RewardedVideoPanel and the automation call these)
  bool IsShowing() const { return showing_; }
  bool IsCloseShown() const { return showing_ && ended_; }
  float Progress() const;     // 0..1 of the countdown while showing
  float SecondsLeft() const;  // real seconds until the close button shows
  bool CloseVideo();          // false unless the close button is shown
  void ClickVideo();          // a tap on the video itself: clicked

  // --- The automation's choice of answer; it holds until the next call
  void SetNextAnswer(AdAnswer answer);
  AdAnswer NextAnswer() const { return answer_; }
  static const char* AnswerName(AdAnswer answer);  // "ready", "none", "fail"
  static bool ParseAnswer(const std::string& text, AdAnswer& out);

  // --- Events, raised in this order for one shown video
  ServiceEvent<bool> rewardedVideoAvailabilityChanged;
  ServiceEvent<> rewardedVideoOpened;
  ServiceEvent<> rewardedVideoStarted;
  ServiceEvent<AdPlacement> rewardedVideoClicked;
  ServiceEvent<> rewardedVideoEnded;
  ServiceEvent<AdPlacement> rewardedVideoRewarded;
  ServiceEvent<> rewardedVideoClosed;
  ServiceEvent<AdError> rewardedVideoShowFailed;

  // Called once a frame by its frame system: loads videos and runs the countdown.
  void Advance();

 private:
  AdMediation();
  void Reset();
  void UpdateAvailability();
  void FailShow(int code, const std::string& description);
  static AdPlacement PlacementNamed(const std::string& name);

  bool initialized_ = false;
  bool servesRewarded_ = false;  // "rewardedvideo" is among the units
  bool loaded_ = false;          // a video is loaded and waits to be shown
  double loadAt_ = -1.0;         // real time at which the next video has loaded; < 0: none
  bool lastAvailable_ = false;   // what the last availability event said
  AdAnswer answer_ = AdAnswer::Ready;

  bool showing_ = false;
  bool ended_ = false;
  double showStart_ = 0.0;  // real time at which the video started
  AdPlacement placement_;
};

}  // namespace engine
