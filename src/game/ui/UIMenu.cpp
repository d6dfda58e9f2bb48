/*
 * Paints the main menu from the game manager's record and sells the four upgrades. EnableUI works
 * in layers: ordinary levels and prices first, then the free-upgrade hints, then the MAX labels,
 * with later layers overwriting earlier ones. The upgrade buttons all lead to Buy, which is driven
 * by a constant Upgrade entry naming the GameManager functions to read and write. After a purchase
 * Buy calls EnableUI again, so the labels are never adjusted by hand. Play and Setting leave the
 * menu through UIManager::UIState.
 */
#include "game/ui/UIMenu.h"

#include <algorithm>
#include <limits>

#include "engine/anim/AnimationEvents.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/presentation/CameraMovement.h"
#include "game/services/AdsManager.h"
#include "game/ui/SuffixFormat.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

// The quoted names are the keys the fields are registered under, so they must stay in step with
// the template. The animator is not listed because OnFirstFrame takes it from the component's own
// object.
LANEFALL_COMPONENT(UIMenu, r.Field("money", &UIMenu::money)
                               .Field("level", &UIMenu::level)
                               .Field("upgradeLeftLevel", &UIMenu::upgradeLeftLevel)
                               .Field("upgradeMidLevel", &UIMenu::upgradeMidLevel)
                               .Field("upgradeRightLevel", &UIMenu::upgradeRightLevel)
                               .Field("upgradeHeroLevel", &UIMenu::upgradeHeroLevel)
                               .Field("upgradeLeftPrice", &UIMenu::upgradeLeftPrice)
                               .Field("upgradeMidPrice", &UIMenu::upgradeMidPrice)
                               .Field("upgradeRightPrice", &UIMenu::upgradeRightPrice)
                               .Field("upgradeHeroPrice", &UIMenu::upgradeHeroPrice)
                               .Field("exp", &UIMenu::exp)
                               .Field("settings", &UIMenu::settings)
                               .Field("play", &UIMenu::play)
                               .Field("upgradeLeft", &UIMenu::upgradeLeft)
                               .Field("upgradeMid", &UIMenu::upgradeMid)
                               .Field("upgradeRight", &UIMenu::upgradeRight)
                               .Field("upgradeHero", &UIMenu::upgradeHero)
                               .Field("expFill", &UIMenu::expFill)
                               .Field("tutorials", &UIMenu::tutorials));

// The constant exists only so that Register runs during static initialisation. The quoted name
// must match the event name in the animation.
static const bool kMenuEvents =
    engine::AnimationEvents::Register<UIMenu>("AnimationDone", &UIMenu::AnimationDone);

namespace {

// This helper and the two below skip an unset reference, so a template lacking a label, button or
// hint still works with the rest of the menu.
void SetText(engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}

void SetInteractable(engine::Ref<engine::ui::Button>& button, bool interactable) {
  if (button) button->SetInteractable(interactable);
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// The three tower entries share one free flag, so the first free tower upgrade uses up the offer
// for the other two as well. The order of the values follows the Upgrade struct: get, set,
// freeFlag, clearFreeFlag, sound, buttonName, hero.
const UIMenu::Upgrade UIMenu::kLeft{&GameManager::UpgradeLeft,
                                    &GameManager::SetUpgradeLeft,
                                    &GameManager::TutorialUpgrade,
                                    &GameManager::SetTutorialUpgrade,
                                    SFX::BUY,
                                    "upgrade_tower_left",
                                    false};
const UIMenu::Upgrade UIMenu::kMid{&GameManager::UpgradeMid,
                                   &GameManager::SetUpgradeMid,
                                   &GameManager::TutorialUpgrade,
                                   &GameManager::SetTutorialUpgrade,
                                   SFX::BUY,
                                   "upgrade_tower_mid",
                                   false};
const UIMenu::Upgrade UIMenu::kRight{&GameManager::UpgradeRight,
                                     &GameManager::SetUpgradeRight,
                                     &GameManager::TutorialUpgrade,
                                     &GameManager::SetTutorialUpgrade,
                                     SFX::BUY,
                                     "upgrade_tower_right",
                                     false};
// The hero has a free flag of its own. Its last value, true, makes Buy skip the tower update after
// a paid upgrade and hide the hint holder after the free one.
const UIMenu::Upgrade UIMenu::kHero{&GameManager::UpgradeHero,
                                    &GameManager::SetUpgradeHero,
                                    &GameManager::TutorialUpgradeHero,
                                    &GameManager::SetTutorialUpgradeHero,
                                    SFX::ACCEPT,
                                    "upgrade_hero",
                                    true};

// --- The rules. ---

int32_t UIMenu::Price(int32_t upgradeLevel) {
  // The product is formed in 64 bits because it can exceed 32: level 3 gives 6000, while level
  // 2,000,000 would give 4,000,000,000 and is held at 2,147,483,647.
  const int64_t price = static_cast<int64_t>(upgradeLevel) * kPricePerLevel;
  return static_cast<int32_t>(std::clamp<int64_t>(price, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The tower hint comes before the hero hint. With both flags set, level 1 gives None and level 2
// gives Tower; Hero follows once the tower flag is cleared.
UIMenu::Hint UIMenu::HintFor(bool tutorialUpgrade, bool tutorialUpgradeHero, int32_t gameLevel) {
  if (gameLevel < kHintFromLevel) return Hint::None;
  if (tutorialUpgrade) return Hint::Tower;
  if (tutorialUpgradeHero) return Hint::Hero;
  return Hint::None;
}

// --- Start and refresh. ---

void UIMenu::OnFirstFrame() {
  anim = GetComponent<engine::Animator>();
  // Listeners are added here and not in EnableUI, which runs on each showing: a second listener on
  // an upgrade button would make one press buy twice.
  if (settings) settings->onClick.AddListener([this] { Setting(); });
  if (play) play->onClick.AddListener([this] { Play(); });
  if (upgradeLeft) upgradeLeft->onClick.AddListener([this] { UpgradeLeft(); });
  if (upgradeMid) upgradeMid->onClick.AddListener([this] { UpgradeMid(); });
  if (upgradeRight) upgradeRight->onClick.AddListener([this] { UpgradeRight(); });
  if (upgradeHero) upgradeHero->onClick.AddListener([this] { UpgradeHero(); });
}

void UIMenu::EnableUI() {
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  const int32_t balance = gm->Money();
  SetText(money, std::to_string(balance));
  SetText(level, std::to_string(gm->PlayerLevel()));
  // Not clamped here: the image keeps its fill within 0..1, so a reached requirement reads full.
  if (expFill) {
    // The casts make this a float division, so 50 of 200 experience fills the bar to 0.25.
    expFill->SetFillAmount(static_cast<float>(gm->PlayerExp()) /
                           static_cast<float>(gm->ExpRequired()));
  }
  // These four calls must come before ShowHints and ShowMaxed, since they write the ordinary price
  // and button state that those two replace. One balance is used for all four buttons.
  ShowUpgrade(upgradeLeftLevel, upgradeLeftPrice, upgradeLeft, gm->UpgradeLeft(), kTowerTopLevel,
              balance);
  ShowUpgrade(upgradeMidLevel, upgradeMidPrice, upgradeMid, gm->UpgradeMid(), kTowerTopLevel,
              balance);
  ShowUpgrade(upgradeRightLevel, upgradeRightPrice, upgradeRight, gm->UpgradeRight(),
              kTowerTopLevel, balance);
  ShowUpgrade(upgradeHeroLevel, upgradeHeroPrice, upgradeHero, gm->UpgradeHero(), kHeroTopLevel,
              balance);
  ShowHints(*gm);
  ShowMaxed(*gm);
  SetText(exp, SuffixFormat::FormatWithSuffix(gm->PlayerExp()) + "/" +
                   SuffixFormat::FormatWithSuffix(gm->ExpRequired()));
}

// At level 3 the label reads "Lvl 3" and the price 6000; the button is off with a balance of 5999
// and on with 6000.
void UIMenu::ShowUpgrade(engine::Ref<engine::ui::Text>& levelLabel,
                         engine::Ref<engine::ui::Text>& priceLabel,
                         engine::Ref<engine::ui::Button>& button, int32_t upgradeLevel,
                         int32_t topLevel, int32_t balance) {
  SetText(levelLabel, kLevelPrefix + std::to_string(upgradeLevel));
  SetText(priceLabel, kCoinPrefix + std::to_string(Price(upgradeLevel)));
  // The top level is held by this button state and the one ShowHints sets; Buy itself compares
  // only the price.
  SetInteractable(button, CanBuy(balance, upgradeLevel, topLevel));
}

// The holder is not a field of its own but is reached through the first hint, so it is null when
// the list is empty or its first entry is unset.
engine::SceneObject* UIMenu::HintHolder() const {
  if (tutorials.empty() || !tutorials[0]) return nullptr;
  return tutorials[0]->parent();
}

// Overrides what ShowUpgrade wrote for the upgrade that is currently free. With Hint::None it
// changes nothing, neither showing nor hiding the hints.
void UIMenu::ShowHints(const GameManager& gm) {
  const Hint hint = HintFor(gm.TutorialUpgrade(), gm.TutorialUpgradeHero(), gm.Level());
  engine::SceneObject* holder = HintHolder();
  // The size checks let a template carry one hint or none; the missing one becomes null and
  // SetShown passes over it.
  const engine::Ref<engine::SceneObject> towerHint = tutorials.size() > 0 ? tutorials[0] : nullptr;
  const engine::Ref<engine::SceneObject> heroHint = tutorials.size() > 1 ? tutorials[1] : nullptr;
  if (hint == Hint::Tower) {
    if (holder) holder->SetActive(true);
    SetShown(towerHint, true);
    SetShown(heroHint, false);
    // A free upgrade ignores the balance, so with 0 coins the buttons are still enabled; only a
    // tower already at level 11 stays off.
    SetInteractable(upgradeLeft, !IsMaxed(gm.UpgradeLeft(), kTowerTopLevel));
    SetInteractable(upgradeMid, !IsMaxed(gm.UpgradeMid(), kTowerTopLevel));
    SetInteractable(upgradeRight, !IsMaxed(gm.UpgradeRight(), kTowerTopLevel));
    SetText(upgradeLeftPrice, kFree);
    SetText(upgradeMidPrice, kFree);
    SetText(upgradeRightPrice, kFree);
  } else if (hint == Hint::Hero) {
    SetInteractable(upgradeHero, !IsMaxed(gm.UpgradeHero(), kHeroTopLevel));
    // The hero button is lifted above the hint that points at it.
    if (holder) holder->SetAsLastSibling();
    // The order of the two moves matters: the object moved last ends up on top, so the button's
    // parent has to follow the holder.
    if (upgradeHero && upgradeHero->object().parent()) {
      upgradeHero->object().parent()->SetAsLastSibling();
    }
    if (holder) holder->SetActive(true);
    SetShown(towerHint, false);
    SetShown(heroHint, true);
    SetText(upgradeHeroPrice, kFree);
  }
}

// Has to run after ShowHints: a level 11 tower would otherwise read "FREE" during the tower hint
// instead of "MAX".
void UIMenu::ShowMaxed(const GameManager& gm) {
  const auto maxed = [](engine::Ref<engine::ui::Text>& levelLabel,
                        engine::Ref<engine::ui::Text>& priceLabel) {
    SetText(levelLabel, kLevelPrefix + kMax);
    SetText(priceLabel, kMax);
  };
  if (IsMaxed(gm.UpgradeLeft(), kTowerTopLevel)) maxed(upgradeLeftLevel, upgradeLeftPrice);
  if (IsMaxed(gm.UpgradeMid(), kTowerTopLevel)) maxed(upgradeMidLevel, upgradeMidPrice);
  if (IsMaxed(gm.UpgradeRight(), kTowerTopLevel)) maxed(upgradeRightLevel, upgradeRightPrice);
  if (IsMaxed(gm.UpgradeHero(), kHeroTopLevel)) maxed(upgradeHeroLevel, upgradeHeroPrice);
}

// --- Buttons. ---

void UIMenu::Play() {
  UIFeedback::Press();
  // UIState only schedules the change, so the tower and camera calls below run before the
  // preparation screen appears.
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::PREPSCREEN, 0.0f);
  engine::Screen::SetMultiTouch(true);  // pan and zoom on the preparation screen
  if (AdsManager* ads = AdsManager::Instance())
    ads->SendAnalytics("button_click", "button_name", "play");
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  if (gm->levelController) gm->levelController->EnableTower(true);
  if (gm->camMove) gm->camMove->CameraGame();
}

void UIMenu::Setting() {
  UIFeedback::Press();
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::SETTINGS, 0.0f);
}

void UIMenu::UpgradeLeft() {
  Buy(kLeft);
}
void UIMenu::UpgradeMid() {
  Buy(kMid);
}
void UIMenu::UpgradeRight() {
  Buy(kRight);
}
void UIMenu::UpgradeHero() {
  Buy(kHero);
}

// Takes either the free path or the paid one. At level 3 with 10000 coins the paid path charges
// 6000, leaving 4000 and level 4. The level is read once at the top, so the price and the new
// level come from the same value.
void UIMenu::Buy(const Upgrade& upgrade) {
  UIFeedback::Press(upgrade.sound);  // on every press, before any check
  GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return;
  const int32_t current = (gm->*upgrade.get)();
  if ((gm->*upgrade.freeFlag)()) {
    // The tutorial's free upgrade: no price, no balance check, no analytics; one save.
    gm->SaveTogether([&] {
      (gm->*upgrade.clearFreeFlag)(false);
      (gm->*upgrade.set)(current + 1);
    });
    // The refresh must follow the save: with the tower flag now cleared, ShowHints can move on to
    // the hero hint if that flag is set.
    EnableUI();
    UpdateTowers();
    // Once no hint is left ShowHints leaves the holder alone, so it is hidden here, after the
    // refresh that could have shown it.
    if (upgrade.hero) {
      if (engine::SceneObject* holder = HintHolder()) holder->SetActive(false);
    }
    return;
  }
  const int32_t price = Price(current);
  // Too small a balance ends the press here, after its sound but before analytics and any write to
  // the record.
  if (gm->Money() < price) return;
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->SendAnalytics("button_click", "button_name", upgrade.buttonName);
  }
  gm->SaveTogether([&] {  // the price and the upgrade in one save
    gm->SetMoney(gm->Money() - price);
    (gm->*upgrade.set)(current + 1);
  });
  if (!upgrade.hero) UpdateTowers();
  EnableUI();
}

void UIMenu::UpdateTowers() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) gm->levelController->UpdateTower();
}

void UIMenu::AnimationDone() {
  if (anim) anim->SetEnabled(false);
}

}  // namespace game
