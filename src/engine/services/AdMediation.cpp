/*
 * Runs a rewarded video as a small state machine over flags and two real-time marks, loadAt_ and
 * showStart_. Calls change the flags at once but only post their events, so listeners hear of a
 * change after the state has already moved on. Advance does the timed steps, finishing a load and
 * ending the countdown, while ShowRewardedVideo and CloseVideo do the others. Availability is
 * computed from the flags, and UpdateAvailability turns its changes into events.
 */
#include "engine/services/AdMediation.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/services/RewardedVideoPanel.h"
#include "engine/services/ServiceQueue.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Before the service queue in the same phase, so that what the countdown raises goes out at once.

void Post(std::function<void()> delivery) {
  ServiceQueue::Get().Post(std::move(delivery));
}

}  // namespace

AdMediation& AdMediation::Get() {
  static AdMediation mediation;
  return mediation;
}

AdMediation::AdMediation() {
  ServiceQueue::Get();  // in place before the first delivery is posted to it
  Engine::Get().Attach(FrameSystem::AdMediation, [this] { Advance(); });
  Engine::Get().AddResetListener([this] { Reset(); });
}

void AdMediation::Reset() {
  // lastAvailable_ is lowered directly, not through UpdateAvailability, so a reset posts no
  // availability event.
  initialized_ = servesRewarded_ = loaded_ = lastAvailable_ = false;
  loadAt_ = -1.0;
  answer_ = AdAnswer::Ready;
  showing_ = ended_ = false;
  showStart_ = 0.0;
  placement_ = {};
  rewardedVideoAvailabilityChanged.Clear();
  rewardedVideoOpened.Clear();
  rewardedVideoStarted.Clear();
  rewardedVideoClicked.Clear();
  rewardedVideoEnded.Clear();
  rewardedVideoRewarded.Clear();
  rewardedVideoClosed.Clear();
  rewardedVideoShowFailed.Clear();
}

void AdMediation::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
  if (initialized_) {
    Log::Warning("Ad mediation: already initialised, the second initialisation is ignored");
    return;
  }
  if (appKey.empty()) {
    Log::Error("Ad mediation: no application key set, rewarded videos stay off");
    return;
  }
  initialized_ = true;
  servesRewarded_ = std::find(adUnits.begin(), adUnits.end(), kRewardedVideoUnit) != adUnits.end();
  Log::Info("Ad mediation: initialised with " + std::to_string(adUnits.size()) + " ad unit(s)");
  // initialized_ is already set here, so a later Init that does name the unit is still ignored.
  if (!servesRewarded_) {
    Log::Warning("Ad mediation: no \"rewardedvideo\" unit, rewarded videos stay off");
    return;
  }
  loadAt_ = Time::unscaledTime() + kLoadSeconds;
}

bool AdMediation::IsRewardedVideoAvailable() const {
  // Fail still counts as available: the video has to be on offer for ShowRewardedVideo to get as
  // far as its failure.
  return initialized_ && servesRewarded_ && loaded_ && !showing_ && answer_ != AdAnswer::None;
}

void AdMediation::ShowRewardedVideo(const std::string& placementName) {
  // Tested first because an uninitialised service is also unavailable and would otherwise report
  // kErrorNoVideo.
  if (!initialized_) return FailShow(kErrorNotInitialised, "The service is not initialised");
  if (!IsRewardedVideoAvailable()) return FailShow(kErrorNoVideo, "No rewarded video to show");
  if (answer_ == AdAnswer::Fail) return FailShow(kErrorShowFailed, "The video failed to show");

  // The flags change before UpdateAvailability so that it sees the video as gone and posts false
  // ahead of opened and started. The failing returns above leave loaded_ alone, so a video that
  // failed to show stays on offer.
  loaded_ = false;
  showing_ = true;
  ended_ = false;
  showStart_ = Time::unscaledTime();
  placement_ = PlacementNamed(placementName);
  UpdateAvailability();
  RewardedVideoPanel::Open();
  Post([this] { rewardedVideoOpened.Raise(); });
  Post([this] { rewardedVideoStarted.Raise(); });
}

float AdMediation::Progress() const {
  if (!showing_) return 0.0f;
  if (ended_) return 1.0f;
  const double elapsed = Time::unscaledTime() - showStart_;
  // Two seconds into a five-second video gives 0.4. The clamp matters when the time is up but
  // Advance has not yet set ended_.
  return std::clamp(static_cast<float>(elapsed / kVideoSeconds), 0.0f, 1.0f);
}

float AdMediation::SecondsLeft() const {
  if (!showing_ || ended_) return 0.0f;
  return std::max(0.0f, kVideoSeconds - static_cast<float>(Time::unscaledTime() - showStart_));
}

bool AdMediation::CloseVideo() {
  if (!IsCloseShown()) return false;
  showing_ = false;
  ended_ = false;
  // Copied into the delivery, which runs later, when another show may have replaced placement_.
  const AdPlacement placement = placement_;
  Post([this, placement] { rewardedVideoRewarded.Raise(placement); });
  Post([this] { rewardedVideoClosed.Raise(); });
  // Availability stays false across the close, since loaded_ was cleared at the show, so no update
  // is needed until Advance finishes this load.
  loadAt_ = Time::unscaledTime() + kLoadSeconds;
  return true;
}

void AdMediation::ClickVideo() {
  if (!showing_) return;
  const AdPlacement placement = placement_;
  Post([this, placement] { rewardedVideoClicked.Raise(placement); });
}

void AdMediation::SetNextAnswer(AdAnswer answer) {
  // With a video loaded, going from Ready to None posts false and going back posts true; between
  // Ready and Fail nothing is posted.
  answer_ = answer;
  UpdateAvailability();
}

const char* AdMediation::AnswerName(AdAnswer answer) {
  switch (answer) {
    case AdAnswer::Ready:
      return "ready";
    case AdAnswer::None:
      return "none";
    case AdAnswer::Fail:
      return "fail";
  }
  return "ready";
}

bool AdMediation::ParseAnswer(const std::string& text, AdAnswer& out) {
  for (AdAnswer answer : {AdAnswer::Ready, AdAnswer::None, AdAnswer::Fail}) {
    if (text == AnswerName(answer)) {
      out = answer;
      return true;
    }
  }
  // An unknown text leaves out untouched.
  return false;
}

void AdMediation::Advance() {
  const double now = Time::unscaledTime();
  if (loadAt_ >= 0.0 && now >= loadAt_) {
    // Back to the negative mark, so that one load completes once. If the answer is None, loaded_
    // is still set, and the event waits for SetNextAnswer to choose another.
    loadAt_ = -1.0;
    loaded_ = true;
    UpdateAvailability();
  }
  // A video started at 12.0 ends on the first frame at or after 17.0; ended_ keeps later frames
  // from posting the event again.
  if (showing_ && !ended_ && now - showStart_ >= kVideoSeconds) {
    ended_ = true;
    Post([this] { rewardedVideoEnded.Raise(); });
  }
}

void AdMediation::UpdateAvailability() {
  const bool available = IsRewardedVideoAvailable();
  if (available == lastAvailable_) return;
  lastAvailable_ = available;
  Post([this, available] { rewardedVideoAvailabilityChanged.Raise(available); });
}

void AdMediation::FailShow(int code, const std::string& description) {
  const AdError error{code, description};
  Post([this, error] { rewardedVideoShowFailed.Raise(error); });
}

AdPlacement AdMediation::PlacementNamed(const std::string& name) {
  return {name.empty() ? kDefaultPlacement : name, "Reward", 1};
}

}  // namespace engine
