/*
 * Passes the game's calls on to the ad mediation, analytics and social services, and brings their
 * events back to the handlers here. Creation starts or reactivates the social layer; the first
 * frame starts the mediation and then subscribes the handlers, and OnServiceDestroy undoes those
 * subscriptions. ShowRewardedVideo leaves a pair of callbacks that a later reward or show-failed
 * event uses up. Visibility changes reported by the social layer stop and restore the engine's
 * time scale.
 */
#include "game/services/AdsManager.h"

#include <utility>

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/services/SocialLayer.h"
#include "engine/time/Time.h"

namespace game {

LANEFALL_COMPONENT(AdsManager, r.Field("iosKey", &AdsManager::iosKey)
                                   .Field("androidKey", &AdsManager::androidKey));

namespace {

// Subscribes `handler` of the live manager to `event`; returns how to unsubscribe it. The
// services outlive any scene object, so they hold a Ref, never the manager itself.
template <class... Args, class Handler>
std::function<void()> Forward(engine::ServiceEvent<Args...>& event, engine::Ref<AdsManager> self,
                              Handler handler) {
  // The Ref is looked up anew at each event, so one that arrives after the manager is gone is
  // dropped.
  const int id = event.Add([self, handler](const Args&... args) {
    if (AdsManager* manager = self.get()) (manager->*handler)(args...);
  });
  // The event is captured by reference and must outlive the returned function; the id tells Remove
  // which handler to take out.
  return [&event, id] { event.Remove(id); };
}

}  // namespace

void AdsManager::OnCreate() {
  engine::SocialLayer& social = engine::SocialLayer::Get();
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  // Either callback may come after this object is gone, so both hold the Ref and test it before
  // the call.
  const engine::Ref<AdsManager> self(this);
  social.Init(
      [self] {
        if (self) self->InitCallback();
      },
      [self](bool isGameShown) {
        if (self) self->OnVisibilityChanged(isGameShown);
      });
}

void AdsManager::OnFirstFrame() {
  engine::AdMediation::Get().Init(androidKey, {kRewardedVideoUnit});
  Subscribe();
}

void AdsManager::Subscribe() {
  engine::AdMediation& ads = engine::AdMediation::Get();
  const engine::Ref<AdsManager> self(this);
  // Meant to run once per manager: the assignment drops earlier functions without calling them, so
  // their handlers would stay subscribed and run twice per event.
  unsubscribe_ = {
      Forward(ads.rewardedVideoOpened, self, &AdsManager::RewardedVideoAdOpenedEvent),
      Forward(ads.rewardedVideoClicked, self, &AdsManager::RewardedVideoAdClickedEvent),
      Forward(ads.rewardedVideoClosed, self, &AdsManager::RewardedVideoAdClosedEvent),
      Forward(ads.rewardedVideoAvailabilityChanged, self,
              &AdsManager::RewardedVideoAvailabilityChangedEvent),
      Forward(ads.rewardedVideoStarted, self, &AdsManager::RewardedVideoAdStartedEvent),
      Forward(ads.rewardedVideoEnded, self, &AdsManager::RewardedVideoAdEndedEvent),
      Forward(ads.rewardedVideoRewarded, self, &AdsManager::RewardedVideoAdRewardedEvent),
      Forward(ads.rewardedVideoShowFailed, self, &AdsManager::RewardedVideoAdShowFailedEvent),
  };
}

void AdsManager::OnServiceDestroy() {
  for (const auto& unsubscribe : unsubscribe_) unsubscribe();
  // Emptied after the calls, so a second destroy finds nothing to remove.
  unsubscribe_.clear();
}

void AdsManager::InitCallback() {
  engine::SocialLayer& social = engine::SocialLayer::Get();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    // A failed start is only logged; the game goes on and nothing here tries again.
    engine::Log::Info("Failed to Initialize the Social SDK");
  }
}

void AdsManager::OnVisibilityChanged(bool isGameShown) {
  if (!isGameShown) {
    if (hidden_) return;  // hidden again: what was in force is still the first hide's scale
    hidden_ = true;
    // Read before the clock is stopped, since the other order would store 0 and leave the game
    // frozen once shown. With a scale of 0.5 in force, the hide sets 0 and the show puts back 0.5.
    timeScaleWhenHidden_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0.0f);
    return;
  }
  if (!hidden_) return;  // shown without a hide: nothing was stopped
  hidden_ = false;
  engine::Time::SetTimeScale(timeScaleWhenHidden_);
}

void AdsManager::ShowRewardedVideo(std::function<void()> onSuccess,
                                   std::function<void()> onFailed) {
  // Both callbacks are stored before the show call, so an event raised during that call already
  // finds the new pair.
  onSuccessRewarded = std::move(onSuccess);
  onFailedRewarded = std::move(onFailed);
  // With no video ready neither callback runs here; the pair waits until a later event uses it or
  // the next call replaces it.
  if (IsRewardedVideoReady()) engine::AdMediation::Get().ShowRewardedVideo();
}

bool AdsManager::IsRewardedVideoReady() const {
  return engine::AdMediation::Get().IsRewardedVideoAvailable();
}

void AdsManager::SendAnalytics(const std::string& name) {
  engine::Analytics::Get().LogEvent(name);
}

void AdsManager::SendAnalytics(const std::string& name, const std::string& parameterName,
                               const std::string& parameterValue) {
  engine::Analytics::Get().LogEvent(name, parameterName, parameterValue);
}

void AdsManager::SendAnalytics(const std::string& name,
                               const engine::AnalyticsParameters& parameters) {
  engine::Analytics::Get().LogEvent(name, parameters);
}

void AdsManager::RewardedVideoAdOpenedEvent() {}
void AdsManager::RewardedVideoAdClickedEvent(const engine::AdPlacement& /*placement*/) {}
void AdsManager::RewardedVideoAdClosedEvent() {}
void AdsManager::RewardedVideoAvailabilityChangedEvent(bool /*available*/) {}
void AdsManager::RewardedVideoAdStartedEvent() {}
void AdsManager::RewardedVideoAdEndedEvent() {}

void AdsManager::RewardedVideoAdRewardedEvent(const engine::AdPlacement& /*placement*/) {
  if (!onSuccessRewarded) return;
  // Cleared before the callback runs: if that callback calls ShowRewardedVideo, clearing it
  // afterwards would throw away the new failure callback.
  onFailedRewarded = nullptr;
  // Run a copy: the callback may store a new pair, which must not destroy the one running.
  const std::function<void()> run = onSuccessRewarded;
  run();
  onSuccessRewarded = nullptr;
}

void AdsManager::RewardedVideoAdShowFailedEvent(const engine::AdError& /*error*/) {
  if (!onFailedRewarded) return;
  onSuccessRewarded = nullptr;
  // Copied for the same reason as in the reward handler: a nested ShowRewardedVideo assigns
  // onFailedRewarded while its old callback is still running.
  const std::function<void()> run = onFailedRewarded;
  run();
  onFailedRewarded = nullptr;
}

}  // namespace game
