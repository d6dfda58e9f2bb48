// Every committed stage loads clean and gives the level controller and the units what they need:
// three lane towers with their units, heroes, targets and displays, one to three enemy towers,
// both bases, labelled gates, and walkable ground that leads every lane through its gates to its
// target.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "../BattleFixture.h"
#include "engine/contacts/TriggerVolume.h"
#include "engine/nav/Navigation.h"
#include "engine/render/WorldText.h"
#include "game/battle/Multiply.h"

namespace {

using game::TOWER;

constexpr int kLevels = 50;

class StageContentTest : public battle_test::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    engine::ResourceStore::Get().ClearCache();
  }
  void TearDown() override {
    engine::ResourceStore::Get().ClearCache();
    BattleFixture::TearDown();
  }

  // Instantiates stage `n` and runs the level controller's set-up on it.
  game::LevelController* Load(int n) {
    engine::ResourceStore& store = engine::ResourceStore::Get();
    const engine::Prefab prefab = store.LoadTemplate("Prefabs/Stages/Stage" + std::to_string(n));
    for (const std::string& error : store.TakeContentErrors()) ADD_FAILURE() << error;
    engine::SceneObject* root = store.Instantiate(prefab);
    if (root == nullptr) return nullptr;
    auto* controller = root->GetComponent<game::LevelController>();
    if (controller == nullptr) return nullptr;
    gm->levelController = controller;
    controller->Init();
    return controller;
  }

  static glm::vec3 At(const engine::SceneObject& object) { return object.transform().position(); }

  // The walk from `from` to `to` over the stage's ground ends at `to`.
  static void ExpectReachable(glm::vec3 from, glm::vec3 to, const std::string& what) {
    const std::vector<glm::vec3> path = engine::Navigation::FindPath(from, to);
    ASSERT_FALSE(path.empty()) << what;
    EXPECT_LT(glm::distance(glm::vec2(path.back().x, path.back().z), glm::vec2(to.x, to.z)), 0.35f)
        << what;
  }

  // Where the walk from `from` to `to` crosses the line z = `z` (x), or nothing.
  static bool CrossingX(const std::vector<glm::vec3>& path, float z, float& x) {
    for (size_t i = 1; i < path.size(); ++i) {
      const glm::vec3 a = path[i - 1];
      const glm::vec3 b = path[i];
      if ((a.z - z) * (b.z - z) > 0.0f || a.z == b.z) continue;
      x = a.x + (b.x - a.x) * (z - a.z) / (b.z - a.z);
      return true;
    }
    return false;
  }
};

TEST_F(StageContentTest, TowersHaveUnitsHeroesTargetsAndDisplays) {
  const TOWER lanes[] = {TOWER::LEFT, TOWER::MID, TOWER::RIGHT};
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE("Stage" + std::to_string(n));
    game::LevelController* level = Load(n);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->towers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const game::Tower& tower = *level->towers[i];
      EXPECT_EQ(tower.towerPos, lanes[i]) << "the lane buttons index the towers left to right";
      EXPECT_EQ(tower.object().tag(), "Tower");
      EXPECT_TRUE(tower.character.IsValid());
      ASSERT_EQ(tower.hero.size(), 5u);
      for (const engine::Prefab& hero : tower.hero) EXPECT_TRUE(hero.IsValid());
      EXPECT_TRUE(tower.spawnPos && tower.enemyBase && tower.tower && tower.fillHp && tower.hp);
      ASSERT_TRUE(tower.enemyTower);
      EXPECT_NE(tower.enemyTower->GetComponent<game::EnemyTower>(), nullptr);
      EXPECT_EQ(tower.enemyBase.get(), &level->enemyBase->object());
      ASSERT_TRUE(tower.fill);
      // The display shows once the player presses Play.
      EXPECT_FALSE(tower.fill->object().parent()->activeSelf());
      EXPECT_NE(tower.object().GetComponent<engine::TriggerVolume>(), nullptr);
    }
    engine::Destroy(&level->object());
    Frames(1);
  }
}

TEST_F(StageContentTest, EnemyTowersAndBasesAreComplete) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE("Stage" + std::to_string(n));
    game::LevelController* level = Load(n);
    ASSERT_NE(level, nullptr);
    EXPECT_GE(level->enemyTowers.size(), 1u);
    EXPECT_LE(level->enemyTowers.size(), 3u);
    ASSERT_TRUE(level->ourBase);
    ASSERT_TRUE(level->enemyBase);
    for (const auto& enemy : level->enemyTowers) {
      ASSERT_TRUE(enemy);
      EXPECT_EQ(enemy->object().tag(), "EnemyTower");
      EXPECT_TRUE(enemy->character.IsValid());
      EXPECT_GT(enemy->spawnWave, 0);
      EXPECT_GT(enemy->spawnTimer, 0.0f);
      EXPECT_TRUE(enemy->spawnPos && enemy->fillHp && enemy->hp);
      ASSERT_TRUE(enemy->enemyTower);
      EXPECT_NE(enemy->enemyTower->GetComponent<game::Tower>(), nullptr);
      EXPECT_EQ(enemy->enemyBase.get(), &level->ourBase->object());
    }
    const game::Base& base = *level->ourBase;
    EXPECT_EQ(base.object().tag(), "Base");
    EXPECT_EQ(base.health, 1000.0f);
    EXPECT_TRUE(base.hp && base.name && base.fill);
    const game::EnemyBase& enemyBase = *level->enemyBase;
    EXPECT_EQ(enemyBase.object().tag(), "Base");
    EXPECT_TRUE(enemyBase.hp && enemyBase.name && enemyBase.fill);
    EXPECT_EQ(enemyBase.name->GetText(), "Rival") << "the level controller names the opponent";
    // Names are shown as letters, never read as rich-text tags.
    EXPECT_FALSE(base.name->richText);
    EXPECT_FALSE(enemyBase.name->richText);
    // The base writes its number only when hit, so the stage starts it with the base's health.
    EXPECT_EQ(enemyBase.hp->GetText(), std::to_string(static_cast<int>(enemyBase.health)));
    engine::Destroy(&level->object());
    Frames(1);
  }
}

TEST_F(StageContentTest, GatesCarryTheirFactorOnTheirLabel) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE("Stage" + std::to_string(n));
    game::LevelController* level = Load(n);
    ASSERT_NE(level, nullptr);
    const auto gates = level->object().GetComponentsInChildren<game::Multiply>();
    EXPECT_GE(gates.size(), 3u) << "every lane has a gate";
    for (const game::Multiply* gate : gates) {
      EXPECT_EQ(gate->object().tag(), "Multiply");
      EXPECT_NE(gate->object().GetComponent<engine::TriggerVolume>(), nullptr);
      const engine::WorldText* label = gate->object().GetComponentInChildren<engine::WorldText>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text, "x" + std::to_string(static_cast<int>(gate->mULTIPLY)));
      // A swaying gate moves in its slot, so it must not be a direct child of the stage.
      EXPECT_NE(gate->object().parent(), &level->object());
    }
    engine::Destroy(&level->object());
    Frames(1);
  }
}

TEST_F(StageContentTest, EveryLaneWalksThroughItsGatesToItsTarget) {
  for (int n = 1; n <= kLevels; ++n) {
    SCOPED_TRACE("Stage" + std::to_string(n));
    game::LevelController* level = Load(n);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(engine::Navigation::IsReady());
    const auto gates = level->object().GetComponentsInChildren<game::Multiply>();
    for (const auto& tower : level->towers) {
      const glm::vec3 from = At(*tower->spawnPos);
      const glm::vec3 to = At(*tower->enemyTower);
      ExpectReachable(from, to, tower->object().name() + " to its enemy tower");
      ExpectReachable(from, At(*tower->enemyBase), tower->object().name() + " to the enemy base");
      const std::vector<glm::vec3> path = engine::Navigation::FindPath(from, to);
      for (const game::Multiply* gate : gates) {
        const glm::vec3 slot = At(*gate->object().parent());
        if (std::abs(slot.x - from.x) > 0.1f) continue;  // another lane's gate
        float x = 0.0f;
        ASSERT_TRUE(CrossingX(path, slot.z, x)) << tower->object().name();
        EXPECT_LT(std::abs(x - slot.x), 0.2f) << tower->object().name() << " passes its gate";
      }
    }
    for (const auto& enemy : level->enemyTowers) {
      const glm::vec3 from = At(*enemy->spawnPos);
      ExpectReachable(from, At(*enemy->enemyTower), enemy->object().name() + " to its target");
      ExpectReachable(from, At(*enemy->enemyBase), enemy->object().name() + " to the base");
    }
    engine::Destroy(&level->object());
    Frames(1);
  }
}

}  // namespace
