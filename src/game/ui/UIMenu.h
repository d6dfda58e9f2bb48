// UIMenu: the main menu: the balance, the player level with its experience bar, and the four
// upgrades (the three lane towers and the hero), with Play and the settings button.
//
// The UI manager calls EnableUI each time it enters the menu state; every value shown is read
// again from the game manager then, and every purchase writes back through its properties
// (each write saves the record). The next upgrade of any kind costs its current level × 2000.
// Towers go up to level 11 and the hero to level 10; a maxed upgrade reads "Lvl MAX" / "MAX".
//
// The upgrade tutorial: from level 2 on, while TutorialUpgrade is set, the tower prices read
// "FREE" and the first tower upgrade bought costs nothing; after it, while TutorialUpgradeHero
// is set, the hero's price reads "FREE" and its next upgrade costs nothing. The two hints are
// children of one hint holder (tutorials[0]'s parent), which the template starts hidden.
//
// The screen's opening animation plays once per run: its end event calls AnimationDone, which
// switches the animator off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"

namespace game {

class GameManager;

class UIMenu : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;  // taken from the screen's own object
  engine::Ref<engine::ui::Text> money, level;
  engine::Ref<engine::ui::Text> upgradeLeftLevel, upgradeMidLevel, upgradeRightLevel,
      upgradeHeroLevel;
  engine::Ref<engine::ui::Text> upgradeLeftPrice, upgradeMidPrice, upgradeRightPrice,
      upgradeHeroPrice;
  engine::Ref<engine::ui::Text> exp;
  engine::Ref<engine::ui::Button> settings, play;
  engine::Ref<engine::ui::Button> upgradeLeft, upgradeMid, upgradeRight, upgradeHero;
  engine::Ref<engine::ui::Image> expFill;
  std::vector<engine::Ref<engine::SceneObject>> tutorials;  // 0: tower hint, 1: hero hint

  void EnableUI();  // refreshes every text, bar, button and hint
  void Play();
  void Setting();
  void UpgradeLeft();
  void UpgradeMid();
  void UpgradeRight();
  void UpgradeHero();
  void AnimationDone();

  void OnFirstFrame() override;

  // The upgrade rules.
  static constexpr int32_t kPricePerLevel = 2000;
  static constexpr int32_t kTowerTopLevel = 11;
  static constexpr int32_t kHeroTopLevel = 10;
  static constexpr int32_t kHintFromLevel = 2;  // the free-upgrade hints show from this level
  static int32_t Price(int32_t upgradeLevel);   // level × 2000 (the largest 32-bit value at most)
  static bool IsMaxed(int32_t upgradeLevel, int32_t topLevel) { return upgradeLevel >= topLevel; }
  // A paid upgrade is possible: the balance covers the price and the top is not reached.
  static bool CanBuy(int32_t balance, int32_t upgradeLevel, int32_t topLevel) {
    return balance >= Price(upgradeLevel) && upgradeLevel < topLevel;
  }
  enum class Hint { None, Tower, Hero };
  // Which free-upgrade hint the menu shows for the two tutorial flags and the level.
  static Hint HintFor(bool tutorialUpgrade, bool tutorialUpgradeHero, int32_t gameLevel);

  static inline const std::string kCoinPrefix = "<sprite=45> ";
  static inline const std::string kFree = "FREE";
  static inline const std::string kMax = "MAX";
  static inline const std::string kLevelPrefix = "Lvl ";

 private:
  // One of the four upgrades: where its level is kept and how it is bought.
  struct Upgrade {
    int32_t (GameManager::*get)() const;
    void (GameManager::*set)(int32_t);
    bool (GameManager::*freeFlag)() const;
    void (GameManager::*clearFreeFlag)(bool);
    SFX sound;
    const char* buttonName;
    bool hero;
  };
  static const Upgrade kLeft, kMid, kRight, kHero;
  void Buy(const Upgrade& upgrade);
  void ShowUpgrade(engine::Ref<engine::ui::Text>& levelLabel,
                   engine::Ref<engine::ui::Text>& priceLabel,
                   engine::Ref<engine::ui::Button>& button, int32_t upgradeLevel, int32_t topLevel,
                   int32_t balance);
  void ShowHints(const GameManager& gm);
  void ShowMaxed(const GameManager& gm);
  engine::SceneObject* HintHolder() const;
  static void UpdateTowers();
};

}  // namespace game
