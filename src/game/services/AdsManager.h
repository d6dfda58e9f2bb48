// AdsManager: the one place where the game meets the ad mediation, analytics and social services.
//
// Game code asks it whether a rewarded video is ready, shows one with a pair of one-shot
// callbacks, and sends every analytics event through SendAnalytics; it never calls the three
// services itself. Reached through Instance(); the scene sets its application keys.
//
// Rewarded videos. ShowRewardedVideo stores both callbacks (replacing an earlier pair, also when
// no video is ready) and shows a video if one is ready. The first of these to arrive then runs
// one callback and empties the pair:
//   reward granted   clears onFailedRewarded, runs onSuccessRewarded, then clears it
//   show failed      clears onSuccessRewarded, runs onFailedRewarded, then clears it
// An event whose callback is empty does nothing (the other one stays stored). Opened, clicked,
// closed, started, ended and availability changes do nothing, so a video closed without a reward
// leaves the pair as it was. A callback that calls ShowRewardedVideo again keeps the new callback
// of the other kind; the new one of its own kind is cleared when it returns.
// A callback runs long after it was stored: capture a Ref to your component, never `this`.
//
// Visibility. Hiding the game stops its clock (time scale 0); showing it again restores the
// time scale that was in force when it was hidden, so a screen that had stopped the game (the
// pause screen, the tutorial's frozen hint) still finds it stopped.
//
// Scene-set fields: "androidKey" (the application key the ad mediation starts with) and
// "iosKey" (kept for an iOS build; never read here).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "game/core/SingletonComponent.h"

namespace game {

class AdsManager : public SingletonComponent<AdsManager> {
 public:
  // The only ad unit the game uses.
  static constexpr const char* kRewardedVideoUnit = "rewardedvideo";

  std::function<void()> onSuccessRewarded;  // run once when the shown video grants its reward
  std::function<void()> onFailedRewarded;   // run once when the video fails to show
  std::string iosKey;                       // set in the scene
  std::string androidKey;                   // set in the scene

  // --- Rewarded videos
  void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailed);
  bool IsRewardedVideoReady() const;  // a video can be shown now; no side effects

  // --- Analytics: passed on unchanged
  void SendAnalytics(const std::string& name);
  void SendAnalytics(const std::string& name, const std::string& parameterName,
                     const std::string& parameterValue);  // every event the game sends
  void SendAnalytics(const std::string& name, const engine::AnalyticsParameters& parameters);

  // --- Handlers the services call (game code never calls them)
  void InitCallback();
  void OnVisibilityChanged(bool isGameShown);
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClickedEvent(const engine::AdPlacement& placement);
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const engine::AdPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const engine::AdError& error);

  void OnCreate() override;      // starts the social layer
  void OnFirstFrame() override;  // starts the ad mediation and subscribes the handlers

 protected:
  void OnServiceDestroy() override;  // unsubscribes the handlers

 private:
  void Subscribe();

  bool hidden_ = false;               // the game is hidden (between a hide and a show)
  float timeScaleWhenHidden_ = 1.0f;  // the time scale in force at the hide
  std::vector<std::function<void()>> unsubscribe_;  // one for each subscribed handler
};

}  // namespace game
