// UIWin: the win screen: the level's reward and score, and a needle swinging over a dial of
// reward multipliers.
//
// The player either continues with the plain reward or watches a rewarded video: the tap on
// the video button stops the needle, and when the video grants its reward the multiplier under
// the stopped needle (×2, ×3 or ×4), the one the player tapped at, multiplies it. Either way the
// reward is paid with the coin flight and the fade transition follows one second later,
// reloading the level. The balance shows from the moment the screen opens.
//
// The needle sweeps linearly from +90° to −90° in one second and back, without end, until the
// video button is tapped. The dial of the template matches MultiplierAt: ×4 in the centre (−16° to
// +18°), ×2 on both sides of it (to +65° and to −63°), ×3 at the outer ends.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UICoinScreen.h"

namespace game {

class UIWin : public UICoinScreen {
 public:
  engine::Ref<engine::ui::Text> reward;            // the plain reward
  engine::Ref<engine::ui::Text> rewardMultiplier;  // the reward × the needle's multiplier
  engine::Ref<engine::ui::Text> score;
  engine::Ref<engine::ui::Button> watchAds, cont;
  engine::Ref<engine::SceneObject> needle;  // turned about the screen's depth axis

  void EnableUI();
  void WatchAds();  // stops the needle and shows the rewarded video
  void Continue();
  // The success callback of the video started by WatchAds: pays the reward × the multiplier
  // under the needle, which has stood still since the tap.
  void RewardGranted();

  void OnFirstFrame() override;
  void OnFrame() override;

  // The multiplier under a needle turned to `zDegrees` (any angle; read within 0..360).
  static int MultiplierAt(float zDegrees);
  // The reward times a multiplier, within the 32-bit range.
  static int32_t Multiplied(int32_t reward, int multiplier);

  static inline const std::string kMultipliedPrefix =
      "<size=40><voffset=7s><sprite=45></voffset></size> ";
  static constexpr float kNeedleStart = 90.0f;  // degrees about the depth axis
  static constexpr float kNeedleEnd = -90.0f;
  static constexpr float kSweepTime = 1.0f;  // seconds per pass

 private:
  int CurrentMultiplier() const;
  static void TransitionAfterCoins();
};

}  // namespace game
