// UICoinScreen: the coin flight that the result screens (win, lose, level-up) pay a reward
// with.
//
// GetMoneyAnimation shows the UI manager's input blocker (no button reaches any screen until
// the next screen state hides it), then sends the six coins of getCoin out from the centre:
// each scatters by a random offset for 0.2 s and then flies to coinObj, coin k arriving
// 0.6 + 0.1 × k s after the start. The first five arrivals add `temp` to the balance and the
// sixth sets it to `tempTotalCoin`, so the credit is exact although `temp` is rounded down.
// Each arrival plays the coin sound, vibrates for 25 ms, bumps coinObj and shows the balance in
// playerCoin.
// The screens set `temp` and `tempTotalCoin` (with the rules below) before they start the flight,
// and show the balance as soon as they open, so the coin never stands there without its number
// (or with the number of an earlier visit).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class UICoinScreen : public engine::Component {
 public:
  int32_t temp = 0;           // credited by each of the first five coins
  int32_t tempTotalCoin = 0;  // the balance to set when the sixth coin arrives
  std::vector<engine::Ref<engine::ui::RectTransform>> getCoin;  // the six coins
  engine::Ref<engine::SceneObject> coinObj;                     // the balance icon they reach
  engine::Ref<engine::ui::Text> playerCoin;  // the balance, next to coinObj; may be left out

  static constexpr int kCoinCount = 6;
  static constexpr int kScatterX = 80;   // canvas pixels, each way
  static constexpr int kScatterY = 120;  // canvas pixels, each way
  static constexpr float kScatterTime = 0.2f;
  static constexpr float kFlightDelay = 0.3f;
  static constexpr float kFlightTime = 0.3f;      // of the first coin
  static constexpr float kFlightTimeStep = 0.1f;  // each later coin flies this much longer
  static constexpr float kCounterPunch = 0.25f;   // the balance icon's bump per coin, share of size
  static constexpr float kCounterPunchTime = 0.2f;

  void GetMoneyAnimation();

  // The credit rules.
  static int32_t CoinShare(int32_t reward) { return reward / kCoinCount; }  // toward zero
  // The balance after the reward, stopping at the 32-bit limits instead of wrapping.
  static int32_t TotalAfter(int32_t balance, int32_t reward);

 protected:
  void ShowBalance();  // the current balance in playerCoin

 private:
  void CoinArrived();
  void PunchCounter();
  int arrivals = 0;  // one counter for all coins of the current flight
};

// Adds the coin fields to a result screen's registration.
template <class T>
engine::ComponentBuilder<T>& AddCoinFields(engine::ComponentBuilder<T>& r) {
  return r.template Field<int32_t>("temp", &T::temp)
      .template Field<int32_t>("tempTotalCoin", &T::tempTotalCoin)
      .template Field<std::vector<engine::Ref<engine::ui::RectTransform>>>("getCoin", &T::getCoin)
      .template Field<engine::Ref<engine::SceneObject>>("coinObj", &T::coinObj)
      .template Field<engine::Ref<engine::ui::Text>>("playerCoin", &T::playerCoin);
}

}  // namespace game
