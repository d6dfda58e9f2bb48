/*
 * Checks the player's lane tower in two ways: the static level formulas on their own, then a live
 * tower in a level built by BattleFixture. SetUp adds one left tower, and the tests drive it
 * either by calling Spawn through Press or by holding a SpawnCharacter button while Frames steps
 * the scene. Energy, play flags and upgrade levels are shared through gm, so a test sets them
 * there before it presses. Results are read back from the objects counted in the level, the
 * tower's bars and health, and the queue of vibration requests. A press spawns only after
 * StartPlay or with the tutorial flag on.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/platform/Vibration.h"
#include "engine/time/Time.h"
#include "game/battle/SpawnCharacter.h"
#include "game/battle/Tower.h"

namespace battle_test {
namespace {

using game::TOWER;
using game::Tower;

// The rule is 450 plus 50 per level, so level 11 gives 450 + 550 = 1000.
TEST(TowerRules, HealthFromTheLaneLevel) {
  EXPECT_EQ(Tower::HealthForLevel(0), 450);  // a HERO lane
  EXPECT_EQ(Tower::HealthForLevel(1), 500);
  EXPECT_EQ(Tower::HealthForLevel(2), 550);
  EXPECT_EQ(Tower::HealthForLevel(11), 1000);
}

// The cycle is 10 minus half the level, rounded down: level 7 gives 10 - 3 = 7 spawns to fill the
// bar.
TEST(TowerRules, HeroCycleShortensEveryTwoLevels) {
  const struct {
    int level, n;
  } cases[] = {{1, 10}, {2, 9}, {3, 9}, {4, 8},  {5, 8}, {6, 7},
               {7, 7},  {8, 6}, {9, 6}, {10, 5}, {11, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(Tower::HeroCycleLength(c.level), c.n) << "level " << c.level;
}

// Level 10 gives tier 5, the last of the names Hero1 to Hero5 that Heroes() counts.
TEST(TowerRules, HeroTierIsHalfTheHeroLevelRoundedUp) {
  const struct {
    int level, tier;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5}, {10, 5}};
  for (const auto& c : cases) EXPECT_EQ(Tower::HeroTier(c.level), c.tier) << "level " << c.level;
}

class TowerTest : public BattleFixture {
 protected:
  // The tower has to be in place before level->Init(), which gives it its level 1 health of 500.
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
    tower = AddTower(TOWER::LEFT, {-1.1f, 0.0f, -3.3f});
    level->Init();
    Frames(1);
  }
  // One press that passes the rate limit, with energy to spare.
  void Press() {
    // Energy is overwritten on each press, so tests about its cost call Spawn themselves.
    tower->timer = 1.0f;
    gm->CurrSpawn = 100.0f;
    tower->Spawn();
  }
  // The press numbers, of the next `presses`, that spawn a hero.
  std::vector<int> HeroPresses(int presses) {
    std::vector<int> heroes;
    for (int press = 1; press <= presses; ++press) {
      // Read before the press, because the press that fills the bar raises the flag and the one
      // after it spawns the hero. Read afterwards, level 1 would report press 10 instead of 11.
      const bool hero = tower->spawnHero;
      Press();
      if (hero) heroes.push_back(press);
    }
    return heroes;
  }
  int Units() const { return CountInLevel("Unit"); }
  int Heroes() const {
    int count = 0;
    for (int i = 1; i <= 5; ++i) count += CountInLevel("Hero" + std::to_string(i));
    return count;
  }

  // A plain pointer does not notice the tower's destruction, so tests that bring it down watch it
  // through engine::Ref.
  Tower* tower = nullptr;
};

TEST_F(TowerTest, NothingSpawnsOutsidePlayAndTutorial) {
  gm->SetTutorial(false);
  Press();
  EXPECT_EQ(Units(), 0);
  // The full 100 shows that a refused press costs nothing.
  EXPECT_FLOAT_EQ(gm->CurrSpawn, 100.0f);
  EXPECT_FALSE(tower->isPlay);
}

TEST_F(TowerTest, TheTutorialAllowsSpawnsWhilePlayIsOff) {
  gm->SetTutorial(true);
  Press();
  EXPECT_EQ(Units(), 1);
}

TEST_F(TowerTest, AWholePointOfEnergyIsNeeded) {
  StartPlay();
  tower->timer = 1.0f;
  gm->CurrSpawn = 0.99f;
  tower->Spawn();
  EXPECT_EQ(Units(), 0);
  EXPECT_FLOAT_EQ(gm->CurrSpawn, 0.99f);
  EXPECT_FLOAT_EQ(tower->timer, 1.0f);  // not reset: the next frame tries again
  EXPECT_FALSE(tower->isPlay);
  Frames(1);  // the HUD hears of it in its frame
  EXPECT_TRUE(hud->outOfMana->activeSelf());
  // Hidden by hand, so the last check shows that a successful spawn does not raise the notice
  // again.
  hud->outOfMana->SetActive(false);

  gm->CurrSpawn = 1.0f;
  tower->Spawn();
  EXPECT_EQ(Units(), 1);
  EXPECT_EQ(gm->CurrSpawn, 0.0f);
  EXPECT_FLOAT_EQ(tower->timer, 0.0f);
  EXPECT_TRUE(tower->isPlay);
  Frames(1);
  EXPECT_FALSE(hud->outOfMana->activeSelf());
}

TEST_F(TowerTest, ASpawnPlacesTheUnitAtSpawnPosUnderTheLevel) {
  StartPlay();
  // Drops requests queued earlier, leaving just the 25 of this press to compare.
  engine::Vibration::TakeRequests();
  Press();
  ASSERT_EQ(Units(), 1);
  const engine::SceneObject* unit = level->object().Find("Unit");
  ASSERT_NE(unit, nullptr);
  const glm::vec3 at = unit->transform().position();
  EXPECT_FLOAT_EQ(at.x, -1.1f);
  EXPECT_FLOAT_EQ(at.z, -3.3f + 0.4f);
  EXPECT_EQ(engine::Vibration::TakeRequests(), std::vector<int>{25});
}

TEST_F(TowerTest, AHeldButtonSpawnsOnceMoreThanAQuarterSecondHasPassed) {
  StartPlay();
  gm->CurrSpawn = 10.0f;
  auto* button = scene().CreateObject("Lane0")->AddComponent<game::SpawnCharacter>();
  button->id = 0;
  Frames(30);  // the tower has waited long enough: the first press spawns at once
  button->OnPress();
  Frames(1);
  EXPECT_EQ(Units(), 1);
  // At 60 frames a second the next spawns come every 16 frames (0.267 s > 0.25 s).
  Frames(15);
  // Fifteen frames make 0.25 s, which is the limit itself and must be exceeded, not just reached.
  EXPECT_EQ(Units(), 1);
  Frames(1);
  EXPECT_EQ(Units(), 2);
  Frames(16);
  EXPECT_EQ(Units(), 3);
  button->OnRelease();
  // Long enough for three more spawns if the release were ignored.
  Frames(60);
  EXPECT_EQ(Units(), 3);
}

TEST_F(TowerTest, AHeldButtonStopsWhenTheEnergyRunsOut) {
  StartPlay();
  gm->regenSpawn = 1000.0f;  // next to nothing comes back during the test
  gm->CurrSpawn = 3.0f;
  auto* button = scene().CreateObject("Lane0")->AddComponent<game::SpawnCharacter>();
  Frames(30);
  button->OnPress();
  // Two seconds leave time for more than three spawns at 16 frames each, so it is the energy that
  // stops them.
  Frames(120);
  EXPECT_EQ(Units(), 3);
  EXPECT_LT(gm->CurrSpawn, 1.0f);
}

TEST_F(TowerTest, ALaneWhoseTowerHasFallenSpendsNothing) {
  StartPlay();
  gm->CurrSpawn = 5.0f;
  auto* button = scene().CreateObject("Lane0")->AddComponent<game::SpawnCharacter>();
  Frames(30);
  // More than the 500 health of level 1, so the tower is gone before the button is pressed.
  tower->TakeDamage(1000);
  button->OnPress();
  Frames(30);
  EXPECT_EQ(Units(), 0);
  // Not an exact match, since energy can regenerate during these frames.
  EXPECT_GE(gm->CurrSpawn, 5.0f);
  EXPECT_EQ(button->LaneTower(), nullptr);
}

TEST_F(TowerTest, ALaneBeyondTheTowersDoesNothing) {
  StartPlay();
  auto* button = scene().CreateObject("Lane2")->AddComponent<game::SpawnCharacter>();
  // The level holds a single tower, so index 2 lies past the end of the list and must yield null.
  button->id = 2;
  button->OnPress();
  Frames(30);
  EXPECT_EQ(button->LaneTower(), nullptr);
  EXPECT_EQ(Units(), 0);
}

TEST_F(TowerTest, WithTimeStoppedNoSpawnPassesTheRateLimit) {
  StartPlay();
  gm->CurrSpawn = 10.0f;
  auto* button = scene().CreateObject("Lane0")->AddComponent<game::SpawnCharacter>();
  Frames(30);
  engine::Time::SetTimeScale(0.0f);
  button->OnPress();
  Frames(60);
  EXPECT_EQ(Units(), 1);  // the timer had already passed 0.25 s
  engine::Time::SetTimeScale(1.0f);
  // Sixteen frames are enough to pass 0.25 s once time runs again; this allows one more.
  Frames(17);
  EXPECT_EQ(Units(), 2);
}

// With a cycle of n, heroes come at presses n + 1, 2n + 1 and 3n + 1, because the hero's own press
// counts as the first of the next cycle. Level 5 has n = 8, hence 9, 17 and 25.
TEST_F(TowerTest, HeroCycleForLevels1To11) {
  const struct {
    int level;
    std::vector<int> heroes;
  } cases[] = {{1, {11, 21, 31}}, {5, {9, 17, 25}}, {11, {6, 11, 16}}};
  for (const auto& c : cases) {
    // The cases share one tower, so a charge left from the previous case would shift the hero
    // presses.
    tower->totalSpawn = 0;
    tower->spawnHero = false;
    gm->SetUpgradeLeft(c.level);
    StartPlay();
    EXPECT_EQ(HeroPresses(c.heroes.back()), c.heroes) << "level " << c.level;
  }
}

TEST_F(TowerTest, HeroBarRisesByATenthAtLevelOne) {
  StartPlay();
  for (int press = 1; press <= 10; ++press) {
    Press();
    Frames(20);  // the bar's tween takes 0.3 s
    EXPECT_NEAR(tower->fill->FillAmount(), press / 10.0f, 1e-4f) << "press " << press;
    EXPECT_EQ(tower->fill->sprite.path, press == 10 ? "ready" : "charging");
    EXPECT_EQ(tower->spawnHero, press == 10);
  }
  // The tenth press only readies the hero and still spawns a plain unit.
  EXPECT_EQ(Units(), 10);
  EXPECT_EQ(Heroes(), 0);
  Press();  // press 11: the hero, and the bar drops to a tenth
  Frames(20);
  EXPECT_EQ(Heroes(), 1);
  EXPECT_EQ(Units(), 10);
  EXPECT_NEAR(tower->fill->FillAmount(), 0.1f, 1e-4f);
  EXPECT_EQ(tower->fill->sprite.path, "charging");
}

TEST_F(TowerTest, TheHeroTemplateFollowsTheHeroLevel) {
  StartPlay();
  const struct {
    int heroLevel;
    const char* name;
  } cases[] = {{1, "Hero1"}, {2, "Hero1"}, {3, "Hero2"}, {6, "Hero3"}, {8, "Hero4"}, {10, "Hero5"}};
  for (const auto& c : cases) {
    gm->SetUpgradeHero(c.heroLevel);
    // Set directly to skip charging the bar for each case.
    tower->spawnHero = true;
    // Levels 1 and 2 share Hero1, so the check is on the increase, not on a total.
    const int before = CountInLevel(c.name);
    Press();
    EXPECT_EQ(CountInLevel(c.name), before + 1) << "hero level " << c.heroLevel;
  }
}

TEST_F(TowerTest, TheLaneLevelIsReadAtEverySpawn) {
  StartPlay();
  for (int i = 0; i < 4; ++i) Press();  // level 1: four tenths of the bar
  gm->SetUpgradeLeft(10);               // now a cycle of five: this spawn fills it
  Press();
  EXPECT_TRUE(tower->spawnHero);
}

TEST_F(TowerTest, AHeroLaneHas450HealthAndNoHeroCharge) {
  // The lane changes after Init, so UpdateCanvas has to run for the health to follow.
  tower->towerPos = TOWER::HERO;
  tower->UpdateCanvas();
  EXPECT_FLOAT_EQ(tower->health, 450.0f);
  StartPlay();
  // Fifteen presses exceed the longest cycle of 10, so a charge would have shown itself by press
  // 11.
  for (int i = 0; i < 15; ++i) {
    Press();
    Frames(20);
    EXPECT_FLOAT_EQ(tower->fill->FillAmount(), 0.0f);
    EXPECT_EQ(tower->fill->sprite.path, "charging");
  }
  EXPECT_EQ(Units(), 15);
  EXPECT_EQ(Heroes(), 0);
}

// A refresh also heals: at level 3 the maximum is 450 + 150 = 600, and the 10 damage taken just
// before is gone.
TEST_F(TowerTest, HealthFollowsTheUpgradesOnEveryRefresh) {
  EXPECT_FLOAT_EQ(tower->health, 500.0f);  // Init at level 1
  EXPECT_EQ(tower->hp->text, "500");
  gm->SetUpgradeLeft(3);
  tower->TakeDamage(10);
  level->UpdateTower();
  EXPECT_FLOAT_EQ(tower->health, 600.0f);
  EXPECT_FLOAT_EQ(tower->maxHealth, 600.0f);
  EXPECT_EQ(tower->hp->text, "600");
}

TEST_F(TowerTest, EnableCanvasShowsOrHidesTheDisplayAndResetsHealth) {
  engine::SceneObject* display = tower->fill->object().parent();
  tower->TakeDamage(30);
  tower->EnableCanvas(false);
  EXPECT_FALSE(display->activeSelf());
  EXPECT_FLOAT_EQ(tower->health, 500.0f);
  tower->TakeDamage(30);
  tower->EnableCanvas(true);
  EXPECT_TRUE(display->activeSelf());
  EXPECT_FLOAT_EQ(tower->health, 500.0f);
}

TEST_F(TowerTest, FiftyHitsBringALevelOneTowerDown) {
  // Ten hits of 10 leave 400 of 500, which is 0.8 of the bar.
  for (int hit = 0; hit < 10; ++hit) tower->TakeDamage(10);
  EXPECT_FLOAT_EQ(tower->health, 400.0f);
  EXPECT_EQ(tower->hp->text, "400");
  EXPECT_FLOAT_EQ(tower->fillHp->FillAmount(), 0.8f);
  engine::Vibration::TakeRequests();
  for (int hit = 10; hit < 49; ++hit) tower->TakeDamage(10);
  EXPECT_FALSE(tower->object().IsDestroyed());
  tower->TakeDamage(10);
  EXPECT_TRUE(tower->object().IsDestroyed());
  EXPECT_EQ(engine::Vibration::TakeRequests(), std::vector<int>{50});
  tower->TakeDamage(10);  // a second unit in the same step: the tower has already fallen
  EXPECT_TRUE(engine::Vibration::TakeRequests().empty());
  // Even a reference made after the fall reads as empty, as does the level's own entry for the
  // tower.
  engine::Ref<Tower> ref(tower);
  EXPECT_EQ(Effects(), std::vector<std::string>{"Explosion_Fire"});  // one explosion
  EXPECT_FALSE(ref);
  EXPECT_FALSE(level->towers[0]);
}

TEST_F(TowerTest, AfterALossATowerThatSpawnedExplodesAtItsNextFrame) {
  // This second tower never spawns, which is the one difference that decides who explodes.
  Tower* idle = AddTower(TOWER::MID, {0.0f, 0.0f, -3.3f});
  engine::Ref<Tower> used(tower);
  engine::Ref<Tower> standing(idle);
  StartPlay();
  Press();
  gm->IsGameplay = false;
  gm->IsWin = false;
  Frames(1);
  EXPECT_FALSE(used);
  EXPECT_TRUE(standing);
}

TEST_F(TowerTest, AfterAWinEveryTowerStays) {
  engine::Ref<Tower> used(tower);
  StartPlay();
  Press();
  gm->IsGameplay = false;
  gm->IsWin = true;
  // Ten frames, where a single one is enough for the explosion after a loss.
  Frames(10);
  EXPECT_TRUE(used);
}

}  // namespace
}  // namespace battle_test
