/*
 * Checks the upgrade menu in two layers. The first cases feed tables of numbers to its static
 * rules for price, cap and hint. The rest build a menu from labels, buttons and hint panels, set
 * the player's record through gm, call EnableUI and read back the texts, the buttons and the
 * hints. EnableUI has to follow a direct change to gm before the labels are read, whereas an
 * upgrade call refreshes them itself.
 */
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "game/ui/UIMenu.h"

namespace {

using game::UIMenu;
using Hint = game::UIMenu::Hint;

// The last row covers overflow: 2000000 times 2000 is 4000000000, more than an int32_t holds, so
// the price stops at 2147483647 instead of wrapping to a wrong amount.
TEST(UIMenuRules, ThePriceIsTheLevelTimesTwoThousand) {
  const struct {
    int32_t level, price;
  } cases[] = {{1, 2000}, {3, 6000}, {5, 10000}, {10, 20000}, {11, 22000}, {2000000, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(UIMenu::Price(c.level), c.price) << c.level;
}

// In the rows with 100000 the balance covers any price up to the cap, so the level alone decides.
// Level 10 costs 20000 and can still be bought for a tower, while the same level is already the
// top for the hero.
TEST(UIMenuRules, CapsStopTowersAtElevenAndTheHeroAtTen) {
  const struct {
    int32_t balance, level, top;
    bool buyable, maxed;
  } cases[] = {
      {2000, 1, UIMenu::kTowerTopLevel, true, false},   // exactly the price
      {1999, 1, UIMenu::kTowerTopLevel, false, false},  // one short
      {100000, 10, UIMenu::kTowerTopLevel, true, false},
      {100000, 11, UIMenu::kTowerTopLevel, false, true},
      {100000, 9, UIMenu::kHeroTopLevel, true, false},
      {100000, 10, UIMenu::kHeroTopLevel, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UIMenu::CanBuy(c.balance, c.level, c.top), c.buyable) << c.balance << " " << c.level;
    EXPECT_EQ(UIMenu::IsMaxed(c.level, c.top), c.maxed) << c.level << " of " << c.top;
  }
}

// The tower flag takes precedence: with both flags set the hint is the tower's, and the hero's
// turn comes only once the tower flag is down. Below level 2 neither flag gives a hint.
TEST(UIMenuRules, FreeUpgradeHintsFollowTheFlagsFromLevelTwo) {
  const struct {
    bool tower, hero;
    int32_t level;
    Hint hint;
  } cases[] = {{true, true, 2, Hint::Tower}, {true, false, 5, Hint::Tower},
               {true, true, 1, Hint::None},  {false, true, 2, Hint::Hero},
               {false, true, 1, Hint::None}, {false, false, 7, Hint::None}};
  for (const auto& c : cases) {
    EXPECT_EQ(UIMenu::HintFor(c.tower, c.hero, c.level), c.hint)
        << c.tower << c.hero << " level " << c.level;
  }
}

class UIMenuTest : public ui_screens_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    engine::SceneObject* screen = Panel("MainMenu", {0, 0}, {1080, 1920});
    menu = screen->AddComponent<UIMenu>();
    menu->money = Label("Money", screen);
    menu->level = Label("Level", screen);
    menu->exp = Label("Exp", screen);
    menu->expFill = Fill("ExpFill", screen);
    menu->upgradeLeftLevel = Label("LeftLevel", screen);
    menu->upgradeMidLevel = Label("MidLevel", screen);
    menu->upgradeRightLevel = Label("RightLevel", screen);
    menu->upgradeHeroLevel = Label("HeroLevel", screen);
    menu->upgradeLeftPrice = Label("LeftPrice", screen);
    menu->upgradeMidPrice = Label("MidPrice", screen);
    menu->upgradeRightPrice = Label("RightPrice", screen);
    menu->upgradeHeroPrice = Label("HeroPrice", screen);
    engine::SceneObject* upgrades = Panel("Upgrades", {0, 0}, {1000, 400}, screen);
    menu->upgradeLeft = MakeButton("Left", {0, 0}, Panel("LeftSlot", {0, 0}, {200, 200}, upgrades));
    menu->upgradeMid = MakeButton("Mid", {0, 0}, Panel("MidSlot", {0, 0}, {200, 200}, upgrades));
    menu->upgradeRight =
        MakeButton("Right", {0, 0}, Panel("RightSlot", {0, 0}, {200, 200}, upgrades));
    heroSlot = Panel("HeroSlot", {0, 0}, {200, 200}, upgrades);
    menu->upgradeHero = MakeButton("Hero", {0, 0}, heroSlot);
    // Created after the hero slot under the same parent, so the later check that the hero slot is
    // the last sibling depends on the menu moving it there.
    hints = Panel("Hints", {0, 0}, {1000, 400}, upgrades);
    // The order matters: index 0 is the tower hint and index 1 the hero hint, and the cases below
    // read them by index.
    menu->tutorials = {Panel("TowerHint", {0, 0}, {100, 100}, hints),
                       Panel("HeroHint", {0, 0}, {100, 100}, hints)};
    hints->SetActive(false);
    Frames(1);
  }
  bool Interactable(const engine::Ref<engine::ui::Button>& b) const { return b->interactable; }

  UIMenu* menu = nullptr;
  engine::SceneObject* hints = nullptr;
  engine::SceneObject* heroSlot = nullptr;
};

// Both free-upgrade flags are up for a new player, but level 1 gives no hint, so the normal price
// of 2000 is shown. The starting balance of 100 cannot pay it, which leaves all four buttons
// disabled.
TEST_F(UIMenuTest, ANewPlayerSeesPlainPricesAndNoAffordableUpgrade) {
  menu->EnableUI();
  EXPECT_EQ(menu->money->text, "100");
  EXPECT_EQ(menu->level->text, "1");
  EXPECT_EQ(menu->upgradeLeftLevel->text, "Lvl 1");
  for (auto* price : {&menu->upgradeLeftPrice, &menu->upgradeMidPrice, &menu->upgradeRightPrice,
                      &menu->upgradeHeroPrice}) {
    EXPECT_EQ((*price)->text, "<sprite=45> 2000");
  }
  for (auto* b : {&menu->upgradeLeft, &menu->upgradeMid, &menu->upgradeRight, &menu->upgradeHero}) {
    EXPECT_FALSE(Interactable(*b));
  }
  EXPECT_FALSE(hints->activeSelf());
  EXPECT_EQ(menu->exp->text, "0/5K");
}

// Level 1 asks for 5000 experience: 2500 of 5000 fills half the bar, and 7000 would give 1.4,
// which is held at 1.
TEST_F(UIMenuTest, ExperienceShowsAsABarAndASuffixedText) {
  gm->SetPlayerExp(2500);
  menu->EnableUI();
  EXPECT_FLOAT_EQ(menu->expFill->FillAmount(), 0.5f);
  EXPECT_EQ(menu->exp->text, "2.5K/5K");
  gm->SetPlayerExp(7000);  // beyond the requirement: the bar reads full
  menu->EnableUI();
  EXPECT_FLOAT_EQ(menu->expFill->FillAmount(), 1.0f);
}

// The balance stays at 100 throughout, far below the price of 2000, so an enabled button here can
// only come from the free offer. The hero keeps its price until the tower's free upgrade is used.
TEST_F(UIMenuTest, OnLevelTwoTheFirstTowerUpgradeIsFreeAndTheHeroHintFollows) {
  gm->SetLevel(2);
  menu->EnableUI();
  EXPECT_TRUE(hints->activeSelf());
  EXPECT_TRUE(menu->tutorials[0]->activeSelf());
  EXPECT_FALSE(menu->tutorials[1]->activeSelf());
  EXPECT_EQ(menu->upgradeMidPrice->text, "FREE");
  EXPECT_TRUE(Interactable(menu->upgradeMid));
  EXPECT_EQ(menu->upgradeHeroPrice->text, "<sprite=45> 2000");
  EXPECT_FALSE(Interactable(menu->upgradeHero));

  // One call does the whole step: it raises the lane to level 2 without charge, clears the tower
  // flag and redraws the menu. The next price is therefore 2 times 2000, and the free offer passes
  // to the hero.
  menu->UpgradeMid();
  EXPECT_EQ(gm->Money(), 100);
  EXPECT_EQ(gm->UpgradeMid(), 2);
  EXPECT_FALSE(gm->TutorialUpgrade());
  EXPECT_EQ(menu->upgradeMidPrice->text, "<sprite=45> 4000");
  EXPECT_TRUE(menu->tutorials[1]->activeSelf());
  EXPECT_FALSE(menu->tutorials[0]->activeSelf());
  EXPECT_EQ(menu->upgradeHeroPrice->text, "FREE");
  EXPECT_TRUE(Interactable(menu->upgradeHero));
  // The hero button is drawn above the hint that points at it.
  EXPECT_EQ(heroSlot->SiblingIndex(), heroSlot->parent()->ChildCount() - 1);

  menu->UpgradeHero();
  EXPECT_EQ(gm->UpgradeHero(), 2);
  EXPECT_EQ(gm->Money(), 100);
  EXPECT_FALSE(gm->TutorialUpgradeHero());
  EXPECT_FALSE(hints->activeSelf());
}

// The level gates the hint and the FREE label, but the upgrade itself looks at the flag alone.
// Calling UpgradeRight directly goes past the disabled button, and the lane rises to 2 with the
// balance still at 100.
TEST_F(UIMenuTest, TheFreeTowerUpgradeDoesNotLookAtTheLevel) {
  menu->EnableUI();  // level 1: no hint, normal prices
  menu->UpgradeRight();
  EXPECT_EQ(gm->UpgradeRight(), 2);
  EXPECT_EQ(gm->Money(), 100);
  EXPECT_FALSE(hints->activeSelf());
}

TEST_F(UIMenuTest, APaidUpgradeTakesThePriceOfTheLevelBeforeIt) {
  // Both flags must be down, or the upgrade would be free and nothing would be charged. Level 3
  // then costs 3 times 2000, which empties the balance of 6000, and the next step at 8000 is out
  // of reach.
  gm->SetTutorialUpgrade(false);
  gm->SetTutorialUpgradeHero(false);
  gm->SetMoney(6000);
  gm->SetUpgradeLeft(3);
  menu->EnableUI();
  EXPECT_TRUE(Interactable(menu->upgradeLeft));
  menu->UpgradeLeft();
  EXPECT_EQ(gm->Money(), 0);
  EXPECT_EQ(gm->UpgradeLeft(), 4);
  EXPECT_FALSE(Interactable(menu->upgradeLeft));
  menu->UpgradeLeft();  // too little money: nothing but the press feedback
  EXPECT_EQ(gm->UpgradeLeft(), 4);
  // One request of 25 for the paid press and one for the refused press: the feedback does not
  // depend on the purchase.
  EXPECT_EQ(engine::Vibration::TakeRequests(), (std::vector<int>{25, 25}));
}

// The balance covers every price, so a disabled button here is due to the cap. Level 10 is the top
// for the hero but not for a tower, which is why the middle lane can still offer FREE.
TEST_F(UIMenuTest, MaxedUpgradesReadMaxAndCannotBePressed) {
  gm->SetMoney(1000000);
  gm->SetUpgradeLeft(11);
  gm->SetUpgradeHero(10);
  gm->SetUpgradeMid(10);
  gm->SetLevel(3);  // the tower hint would offer FREE: a maxed lane still reads MAX
  menu->EnableUI();
  EXPECT_EQ(menu->upgradeLeftLevel->text, "Lvl MAX");
  EXPECT_EQ(menu->upgradeLeftPrice->text, "MAX");
  EXPECT_FALSE(Interactable(menu->upgradeLeft));
  EXPECT_EQ(menu->upgradeHeroLevel->text, "Lvl MAX");
  EXPECT_EQ(menu->upgradeHeroPrice->text, "MAX");
  EXPECT_FALSE(Interactable(menu->upgradeHero));
  EXPECT_EQ(menu->upgradeMidLevel->text, "Lvl 10");
  EXPECT_EQ(menu->upgradeMidPrice->text, "FREE");
  EXPECT_TRUE(Interactable(menu->upgradeMid));
}

}  // namespace
