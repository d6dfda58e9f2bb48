// UILose: the lose screen: a fixed consolation reward of 50, paid with the coin flight, then
// the fade transition reloads the level one second later.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UICoinScreen.h"

namespace game {

class UILose : public UICoinScreen {
 public:
  engine::Ref<engine::ui::Text> reward;  // the consolation reward
  engine::Ref<engine::ui::Button> cont;

  static constexpr int32_t kConsolation = 50;
  static inline const std::string kPaidPrefix = "<sprite=3> ";

  void EnableUI();
  void Continue();
  void Retry();  // a press sound and vibration only; no button is bound to it

  void OnFirstFrame() override;
};

}  // namespace game
