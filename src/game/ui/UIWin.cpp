/*
 * Shows the level's reward and pays it, plain or multiplied by the needle's reading. EnableUI
 * fills the texts and starts the sweep, and OnFrame keeps the multiplied amount in step with the
 * needle. WatchAds stops the needle and leads to RewardGranted or Continue; both start the coins
 * and schedule the fade transition.
 */
#include "game/ui/UIWin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/SuffixFormat.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UIWin, AddCoinFields(r)
                              .Field("reward", &UIWin::reward)
                              .Field("rewardMultiplier", &UIWin::rewardMultiplier)
                              .Field("score", &UIWin::score)
                              .Field("watchAds", &UIWin::watchAds)
                              .Field("cont", &UIWin::cont)
                              .Field("needle", &UIWin::needle));

namespace {

constexpr float kTransitionDelay = 1.0f;  // seconds from the start of the coins

GameManager* Manager() {
  return GameManager::Instance();
}

}  // namespace

// std::fmod keeps the sign of its input, so a negative angle is lifted by one turn: −30° becomes
// 330° and reads ×2, −80° becomes 280° and reads ×3.
int UIWin::MultiplierAt(float zDegrees) {
  float z = std::fmod(zDegrees, 360.0f);
  if (z < 0.0f) z += 360.0f;
  // Strict bounds: the exact edges 65°, 90°, 270° and 297° fall to the centre's ×4.
  if ((z > 65.0f && z < 90.0f) || (z > 270.0f && z < 297.0f)) return 3;
  if ((z > 18.0f && z < 65.0f) || (z > 297.0f && z < 344.0f)) return 2;
  // Everything left over reads ×4: the centre, its edges at 18° and 344°, and the half turn from
  // 90° to 270°, which the sweep only touches at its ends.
  return 4;
}

// The product is formed in 64 bits and then clamped: 1,500,000,000 × 3 would be 4,500,000,000 and
// comes out as 2,147,483,647.
int32_t UIWin::Multiplied(int32_t reward, int multiplier) {
  const int64_t product = static_cast<int64_t>(reward) * multiplier;
  return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void UIWin::OnFirstFrame() {
  if (watchAds) watchAds->onClick.AddListener([this] { WatchAds(); });
  if (cont) cont->onClick.AddListener([this] { Continue(); });
}

void UIWin::EnableUI() {
  UIFeedback::Sound(SFX::WIN);
  const GameManager* gm = Manager();
  const int32_t money = gm ? gm->TempMoney : 0;
  // The unmultiplied amount stands here only until OnFrame writes the first reading.
  if (rewardMultiplier) {
    rewardMultiplier->SetText(kMultipliedPrefix + SuffixFormat::FormatWithSuffix(money));
  }
  if (reward) reward->SetText(std::to_string(money));
  if (score) score->SetText(std::to_string(gm ? gm->TempScore : 0));
  ShowBalance();
  if (needle) {
    // The sweep loops without end, so one left from an earlier opening must go before a new one
    // starts, or both would turn the needle.
    engine::TweenManager::Kill(*needle);
    needle->transform().SetEulerAngles({0.0f, 0.0f, kNeedleStart});
    engine::Tween::Rotate(*needle, {0.0f, 0.0f, kNeedleEnd}, kSweepTime, engine::RotateMode::Fast)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  // Readiness is checked once, as the screen opens.
  AdsManager* ads = AdsManager::Instance();
  if (watchAds) watchAds->SetInteractable(ads != nullptr && ads->IsRewardedVideoReady());
}

// A screen without a needle pays the centre's ×4.
int UIWin::CurrentMultiplier() const {
  return needle ? MultiplierAt(needle->transform().eulerAngles().z) : 4;
}

void UIWin::OnFrame() {
  const GameManager* gm = Manager();
  if (gm == nullptr || !rewardMultiplier) return;
  rewardMultiplier->SetText(kMultipliedPrefix + SuffixFormat::FormatWithSuffix(Multiplied(
                                                    gm->TempMoney, CurrentMultiplier())));
}

void UIWin::WatchAds() {
  UIFeedback::Press();
  // The multiplier is the one under the needle at the tap: the needle stops there, so the
  // video's reward (granted when it closes) pays what the player saw.
  if (needle) engine::TweenManager::Kill(*needle);
  AdsManager* ads = AdsManager::Instance();
  if (ads == nullptr) return;
  ads->SendAnalytics("button_click", "button_name", "multiply");
  const engine::Ref<UIWin> self(this);
  // The first callback pays the multiplied reward; the second falls back to the plain one through
  // Continue. Both check that the screen still exists.
  ads->ShowRewardedVideo(
      [self] {
        if (self) self->RewardGranted();
      },
      [self] {
        if (self) self->Continue();
      });
}

void UIWin::RewardGranted() {
  if (needle) engine::TweenManager::Kill(*needle);  // the needle stays where it is
  GameManager* gm = Manager();
  if (gm == nullptr) return;
  // Reads the stopped needle again instead of a stored value: a reward of 120 with the needle at
  // 280° pays 360.
  const int32_t multiplied = Multiplied(gm->TempMoney, CurrentMultiplier());
  temp = CoinShare(multiplied);
  tempTotalCoin = TotalAfter(gm->Money(), multiplied);
  if (rewardMultiplier) rewardMultiplier->SetText(kMultipliedPrefix + std::to_string(multiplied));
  GetMoneyAnimation();
  Chronos::WaitOnSecond(TransitionAfterCoins, kTransitionDelay);
}

void UIWin::Continue() {
  UIFeedback::Press();
  GameManager* gm = Manager();
  if (gm == nullptr) return;
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->SendAnalytics("button_click", "button_name", "continue_normal");
  }
  temp = CoinShare(gm->TempMoney);
  tempTotalCoin = TotalAfter(gm->Money(), gm->TempMoney);
  GetMoneyAnimation();
  // This wait runs on real time, so the transition comes even at time scale 0.
  Chronos::WaitOnRealtimeSecond(TransitionAfterCoins, kTransitionDelay);
}

// Static, so the delayed call needs no live screen.
void UIWin::TransitionAfterCoins() {
  if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, true);
}

}  // namespace game
