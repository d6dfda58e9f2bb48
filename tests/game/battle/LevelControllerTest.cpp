/*
 * Checks how the level controller gathers the buildings, spreads the enemy towers' first waves and
 * clears one side at the end. Init() collects the active buildings, labels the bases, shuffles the
 * enemy towers and hands out delays by their new order, so the buildings must exist before it is
 * called. The shuffle is tested first on plain numbers and then through Init(), over many seeds
 * because its result is random.
 */
#include <gtest/gtest.h>

#include <set>

#include "BattleFixture.h"
#include "game/battle/LevelController.h"

namespace battle_test {
namespace {

using game::LevelController;

// Takes its own copy because Shuffle() reorders the list in place, which also lets the tests pass
// a literal.
std::vector<int> Shuffled(std::vector<int> order) {
  LevelController::Shuffle(order);
  return order;
}

TEST(LevelControllerShuffle, OneEntryStays) {
  engine::Random::Seed(3);
  // With a single entry there is nothing to swap with, so it has to stay; an empty list must pass
  // through as well.
  EXPECT_EQ(Shuffled({7}), std::vector<int>{7});
  EXPECT_TRUE(Shuffled({}).empty());
}

// Two entries have only one order in which neither keeps its place, so the seed must make no
// difference.
TEST(LevelControllerShuffle, TwoEntriesAlwaysSwap) {
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::Seed(seed);
    EXPECT_EQ(Shuffled({0, 1}), (std::vector<int>{1, 0})) << "seed " << seed;
  }
}

TEST(LevelControllerShuffle, ThreeEntriesMakeOneOfTheTwoCycles) {
  std::set<std::vector<int>> seen;
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    engine::Random::Seed(seed);
    seen.insert(Shuffled({0, 1, 2}));  // A, B, C
  }
  const std::set<std::vector<int>> cycles = {{2, 0, 1}, {1, 2, 0}};  // C, A, B and B, C, A
  // Of the six orders of three entries only these two move every entry. Comparing the whole sets
  // demands that both turn up and that no other order does.
  EXPECT_EQ(seen, cycles);
}

TEST(LevelControllerShuffle, NoEntryKeepsItsPlace) {
  for (uint64_t seed = 1; seed <= 100; ++seed) {
    engine::Random::Seed(seed);
    const std::vector<int> order = Shuffled({0, 1, 2, 3, 4, 5});
    // Each value equals its starting index, so order[i] == i would mean an entry that never moved.
    for (int i = 0; i < 6; ++i) EXPECT_NE(order[i], i) << "seed " << seed;
  }
}

class LevelControllerTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeLevel();
  }
  std::vector<std::string> Names(const std::vector<engine::Ref<game::EnemyTower>>& towers) const {
    std::vector<std::string> names;
    // Reads through each reference, so this suits only lists whose towers are all still standing.
    for (const auto& t : towers) names.push_back(t->object().name());
    return names;
  }
};

TEST_F(LevelControllerTest, InitFindsTheBattlefield) {
  game::Tower* left = AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f});
  game::Tower* mid = AddTower(game::TOWER::MID, {0, 0, -3.3f});
  game::Base* base = AddBase(1000);
  game::EnemyBase* enemyBase = AddEnemyBase(500);
  AddEnemyTower("A", {-1.1f, 0, 1.8f});
  gm->SetPlayerName("Ann");
  level->Init();
  ASSERT_EQ(level->towers.size(), 2u);
  // The player's towers keep the order in which they were added; only the enemy's are shuffled.
  EXPECT_EQ(level->towers[0].get(), left);
  EXPECT_EQ(level->towers[1].get(), mid);
  EXPECT_EQ(level->ourBase.get(), base);
  EXPECT_EQ(level->enemyBase.get(), enemyBase);
  ASSERT_EQ(level->enemyTowers.size(), 1u);
  EXPECT_EQ(level->enemyTowers[0]->firstDelay, 2);  // one tower: no shuffle
  EXPECT_EQ(base->name->text, "Ann");
  EXPECT_EQ(enemyBase->name->text, "Rival");
  EXPECT_FLOAT_EQ(left->health, 500.0f);
}

TEST_F(LevelControllerTest, InactiveBuildingsAreLeftOut) {
  // Switched off before Init(), which decides at that moment what belongs to the level.
  AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f})->object().SetActive(false);
  AddEnemyTower("A", {0, 0, 1.8f})->object().SetActive(false);
  level->Init();
  EXPECT_TRUE(level->towers.empty());
  EXPECT_TRUE(level->enemyTowers.empty());
}

TEST_F(LevelControllerTest, TwoEnemyTowersAlwaysSwapTheirDelays) {
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    // Every round starts from a fresh engine. That discards what SetUp() built, so the services
    // and the level are made again before any tower is added.
    engine::Engine::Get().ResetForTests();
    MakeServices();
    MakeLevel();
    engine::Random::Seed(seed);
    game::EnemyTower* first = AddEnemyTower("A", {-1.1f, 0, 1.8f});
    game::EnemyTower* second = AddEnemyTower("B", {1.1f, 0, 1.8f});
    level->Init();
    EXPECT_EQ(Names(level->enemyTowers), (std::vector<std::string>{"B", "A"}));
    // The delay is the place in the shuffled list plus 2: B comes first and gets 2, A comes second
    // and gets 3.
    EXPECT_EQ(second->firstDelay, 2);
    EXPECT_EQ(first->firstDelay, 3);
  }
}

TEST_F(LevelControllerTest, ThreeEnemyTowersTakeOneOfTheCyclicOrders) {
  std::set<std::vector<std::string>> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Engine::Get().ResetForTests();
    MakeServices();
    MakeLevel();
    engine::Random::Seed(seed);
    AddEnemyTower("A", {-1.1f, 0, 1.8f});
    AddEnemyTower("B", {0, 0, 1.8f});
    AddEnemyTower("C", {1.1f, 0, 1.8f});
    level->Init();
    // The names show the shuffled order, while the loop below checks that delays run 2, 3, 4 along
    // it, whichever tower stands where.
    seen.insert(Names(level->enemyTowers));
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(level->enemyTowers[i]->firstDelay, static_cast<int>(i) + 2);
  }
  const std::set<std::vector<std::string>> cycles = {{"C", "A", "B"}, {"B", "C", "A"}};
  EXPECT_EQ(seen, cycles);
}

TEST_F(LevelControllerTest, EnableTowerShowsAndHidesEveryDisplay) {
  game::Tower* left = AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f});
  game::Base* base = AddBase(1000);
  level->Init();
  level->EnableTower(false);
  // The switch acts on the parent of the fill and of the health text, so a whole display goes at
  // once.
  EXPECT_FALSE(left->fill->object().parent()->activeSelf());
  EXPECT_FALSE(base->hp->object().parent()->activeSelf());
  level->EnableTower(true);
  EXPECT_TRUE(left->fill->object().parent()->activeSelf());
  EXPECT_TRUE(base->hp->object().parent()->activeSelf());
}

TEST_F(LevelControllerTest, DestroyPlayerSkipsAFallenTower) {
  game::Tower* left = AddTower(game::TOWER::LEFT, {-1.1f, 0, -3.3f});
  AddTower(game::TOWER::MID, {0, 0, -3.3f});
  AddTower(game::TOWER::RIGHT, {1.1f, 0, -3.3f});
  level->Init();
  left->TakeDamage(1000);
  // Lets the destroyed tower leave the scene, so that its entry reads as absent and
  // DestroyPlayer() really meets a gap.
  Frames(1);
  ASSERT_FALSE(level->towers[0]);
  level->DestroyPlayer();
  EXPECT_TRUE(level->towers[1]->object().IsDestroyed());
  EXPECT_TRUE(level->towers[2]->object().IsDestroyed());
  Frames(1);
  EXPECT_EQ(level->towers.size(), 3u);  // entries stay, reading as absent
  for (const auto& t : level->towers) EXPECT_FALSE(t);
}

TEST_F(LevelControllerTest, DestroyEnemyBlowsUpEveryEnemyTower) {
  AddEnemyTower("A", {-1.1f, 0, 1.8f});
  AddEnemyTower("B", {1.1f, 0, 1.8f});
  level->Init();
  level->DestroyEnemy();
  Frames(1);
  for (const auto& t : level->enemyTowers) EXPECT_FALSE(t);
}

TEST_F(LevelControllerTest, WithoutOpponentNamesTheEnemyBaseKeepsItsName) {
  // Emptied before Init(), which would otherwise put an opponent's name on the base.
  game::ResourceManager::Instance()->names.clear();
  game::EnemyBase* enemyBase = AddEnemyBase(500);
  enemyBase->name->text = "Enemy";
  level->Init();
  EXPECT_EQ(enemyBase->name->text, "Enemy");
}

TEST_F(LevelControllerTest, ShowPlayerNameLabelsTheOwnBase) {
  game::Base* base = AddBase(1000);
  level->Init();
  level->ShowPlayerName("  Lee ");
  // The spaces around the name are kept: the text is shown exactly as given.
  EXPECT_EQ(base->name->text, "  Lee ");
}

}  // namespace
}  // namespace battle_test
