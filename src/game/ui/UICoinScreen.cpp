/*
 * Pays a reward as a flight of coins whose landings drive the balance. GetMoneyAnimation blocks
 * input, resets the shared arrival count and starts two tweens for each coin present; each
 * flight's end calls CoinArrived, which hides a coin, credits money and refreshes the counter. The
 * amounts are read at each landing, not at the start, so they must stay unchanged until the last
 * coin is in.
 */
#include "game/ui/UICoinScreen.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/random/Random.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameManager.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

int32_t UICoinScreen::TotalAfter(int32_t balance, int32_t reward) {
  // Added in 64 bits so the sum cannot wrap before it is clamped: 2147483600 plus 100 gives
  // 2147483647.
  const int64_t total = static_cast<int64_t>(balance) + reward;
  return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void UICoinScreen::GetMoneyAnimation() {
  if (UIManager* ui = UIManager::Instance()) ui->RaycastTarget(true);
  arrivals = 0;
  const glm::vec3 destination = coinObj ? coinObj->transform().position() : glm::vec3(0.0f);
  const engine::Ref<UICoinScreen> self(this);
  for (size_t k = 0; k < getCoin.size(); ++k) {
    if (!getCoin[k]) continue;
    engine::SceneObject& coin = getCoin[k]->object();
    coin.SetActive(true);
    getCoin[k]->SetAnchoredPosition({0.0f, 0.0f});
    const int dx = engine::Random::Range(-kScatterX, kScatterX);
    const int dy = engine::Random::Range(-kScatterY, kScatterY);
    engine::Tween::BlendableMove(coin, glm::vec3(dx, dy, 0), kScatterTime);
    // The 0.3 s delay outlasts the 0.2 s scatter, so the two moves do not overlap. Coin 0 lands at
    // 0.6 s and coin 5 at 1.1 s.
    engine::Tween::Move(coin, destination, kFlightTime + kFlightTimeStep * static_cast<float>(k))
        .SetDelay(kFlightDelay)
        .OnComplete([self] {
          if (self) self->CoinArrived();
        });
  }
}

void UICoinScreen::ShowBalance() {
  const GameManager* gm = GameManager::Instance();
  if (gm && playerCoin) playerCoin->SetText(std::to_string(gm->Money()));
}

void UICoinScreen::CoinArrived() {
  UIFeedback::Sound(SFX::COIN);
  // The coin to hide is picked by the count, not by the tween that ended; this relies on coins
  // landing in list order, which the growing flight times give.
  if (arrivals < static_cast<int>(getCoin.size()) && getCoin[arrivals]) {
    getCoin[arrivals]->object().SetActive(false);
  }
  ++arrivals;
  if (GameManager* gm = GameManager::Instance()) {
    // For a reward of 100, CoinShare gives 16: five coins add 80, and the sixth sets the total,
    // which brings the last 20.
    if (arrivals == kCoinCount) {
      gm->SetMoney(tempTotalCoin);
    } else {
      gm->AddMoney(temp);
    }
  }
  UIFeedback::Vibrate();
  PunchCounter();
  ShowBalance();
}

void UICoinScreen::PunchCounter() {
  // Each coin lands with a bump of the balance's icon; a new bump starts from its own size.
  if (!coinObj) return;
  engine::TweenManager::Kill(*coinObj);
  coinObj->transform().SetLocalScale(glm::vec3(1.0f));
  engine::Tween::PunchScale(*coinObj, glm::vec3(kCounterPunch), kCounterPunchTime, 6, 0.5f);
}

}  // namespace game
