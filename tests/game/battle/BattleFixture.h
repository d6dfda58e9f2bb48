// A clean engine with the game's services, the battle test assets and helpers that build a
// small battlefield in code: a level root with towers, enemy towers and bases.
#pragma once

#include <string>
#include <vector>

#include "engine/contacts/BoxTrigger.h"
#include "engine/nav/NavWalkable.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/Base.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Multiply.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/ui/UIGameplay.h"
#include "game/ui/UIManager.h"
#include "support/EngineFixture.h"

namespace battle_test {

class BattleFixture : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::Prefs::Get().Close();  // nothing stored, nothing written to disk
    engine::ResourceStore::Get().SetRoot(LANEFALL_TESTS_DIR "/game/battle/assets");
    engine::Random::Seed(1);
    MakeServices();
    game::ParticleManager::TakeStartedEffects();  // none left over from an earlier test
  }
  void TearDown() override {
    engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
    engine::Prefs::Get().Close();
    EngineFixture::TearDown();
  }

  // The services the battle reaches: the game manager (energy 10, one point a second), effects,
  // sounds, the opponent names and a UI manager that stays idle (no start-up sequence).
  void MakeServices() {
    engine::SceneObject* services = scene().CreateObject("Services");
    gm = services->AddComponent<game::GameManager>();
    gm->totalSpawn = 10.0f;
    gm->regenSpawn = 1.0f;
    services->AddComponent<game::ParticleManager>();
    services->AddComponent<game::AudioManager>();
    services->AddComponent<game::ResourceManager>()->names = {"Rival"};
    auto* ui = services->AddComponent<game::UIManager>();
    ui->SetEnabled(false);
    // The HUD: its score label and the out-of-energy indicator, hidden.
    engine::SceneObject* hudObject = scene().CreateObject("Gameplay");
    hud = hudObject->AddComponent<game::UIGameplay>();
    hud->score = scene().CreateObject("Score", hudObject)->AddComponent<engine::ui::Text>();
    hud->outOfMana = scene().CreateObject("OutOfMana", hudObject);
    hud->outOfMana->SetActive(false);
    ui->uiGameplay = hud;
  }

  // An empty level root; the game manager holds its controller as the current level.
  game::LevelController* MakeLevel(const std::string& name = "Stage1") {
    engine::SceneObject* root = scene().CreateObject(name);
    level = root->AddComponent<game::LevelController>();
    gm->levelController = level;
    return level;
  }

  // A player tower in the level, its units from `unit` and its heroes from Hero1..Hero5.
  game::Tower* AddTower(game::TOWER lane, glm::vec3 at,
                        const std::string& unit = "Prefabs/Test/Unit") {
    engine::SceneObject* object = scene().CreateObject("Tower", &level->object());
    object->SetTag("Tower");
    object->transform().SetPosition(at);
    AddTrigger(*object, {0.5f, 0.8f, 0.5f});
    auto* tower = object->AddComponent<game::Tower>();
    tower->towerPos = lane;
    engine::ResourceStore& store = engine::ResourceStore::Get();
    tower->character = store.LoadTemplate(unit);
    for (int i = 1; i <= 5; ++i)
      tower->hero.push_back(store.LoadTemplate("Prefabs/Test/Hero" + std::to_string(i)));
    engine::SceneObject* spawn = scene().CreateObject("SpawnPos", object);
    spawn->transform().SetLocalPosition({0.0f, 0.0f, 0.4f});
    tower->spawnPos = spawn;
    engine::SceneObject* display = scene().CreateObject("Display", object);
    tower->fill = scene().CreateObject("Fill", display)->AddComponent<engine::ui::Image>();
    tower->fillHp = scene().CreateObject("FillHp", display)->AddComponent<engine::ui::Image>();
    tower->hp = scene().CreateObject("Hp", display)->AddComponent<engine::ui::Text>();
    tower->tower = scene().CreateObject("Model", object);
    tower->fillSpr[0].path = "charging";
    tower->fillSpr[1].path = "ready";
    return tower;
  }

  game::EnemyTower* AddEnemyTower(const std::string& name, glm::vec3 at) {
    engine::SceneObject* object = scene().CreateObject(name, &level->object());
    object->SetTag("EnemyTower");
    object->transform().SetPosition(at);
    AddTrigger(*object, {0.5f, 0.8f, 0.5f});
    auto* tower = object->AddComponent<game::EnemyTower>();
    tower->fillHp = scene().CreateObject("FillHp", object)->AddComponent<engine::ui::Image>();
    tower->hp = scene().CreateObject("Hp", object)->AddComponent<engine::ui::Text>();
    return tower;
  }

  game::Base* AddBase(float health, glm::vec3 at = {0.0f, 0.0f, -4.4f}) {
    engine::SceneObject* object = scene().CreateObject("Base", &level->object());
    object->SetTag("Base");
    object->transform().SetPosition(at);
    AddTrigger(*object, {1.2f, 0.8f, 0.6f});
    auto* base = object->AddComponent<game::Base>();
    base->health = health;
    engine::SceneObject* display = scene().CreateObject("Display", object);
    base->hp = scene().CreateObject("Hp", display)->AddComponent<engine::ui::Text>();
    base->name = scene().CreateObject("Name", object)->AddComponent<engine::ui::Text>();
    base->fill = scene().CreateObject("Fill", display)->AddComponent<engine::ui::Image>();
    return base;
  }

  game::EnemyBase* AddEnemyBase(float health, glm::vec3 at = {0.0f, 0.0f, 3.0f}) {
    engine::SceneObject* object = scene().CreateObject("EnemyBase", &level->object());
    object->SetTag("Base");
    object->transform().SetPosition(at);
    AddTrigger(*object, {1.2f, 0.8f, 0.6f});
    auto* base = object->AddComponent<game::EnemyBase>();
    base->health = health;
    base->hp = scene().CreateObject("Hp", object)->AddComponent<engine::ui::Text>();
    base->name = scene().CreateObject("Name", object)->AddComponent<engine::ui::Text>();
    base->fill = scene().CreateObject("Fill", object)->AddComponent<engine::ui::Image>();
    return base;
  }

  // Buildings, gates and obstacles sit on layer 10 and touch both sides' units (8 and 9).
  static engine::BoxTrigger* AddTrigger(engine::SceneObject& object, glm::vec3 size) {
    object.SetLayer(kStaticLayer);
    auto* trigger = object.AddComponent<engine::BoxTrigger>();
    trigger->size = size;
    trigger->touches = {kPlayerLayer, kEnemyLayer};
    return trigger;
  }

  game::Multiply* AddGate(game::MULTIPLY factor, glm::vec3 at) {
    engine::SceneObject* object = scene().CreateObject("Gate", &level->object());
    object->SetTag("Multiply");
    object->transform().SetPosition(at);
    AddTrigger(*object, {0.6f, 0.4f, 0.1f});
    auto* gate = object->AddComponent<game::Multiply>();
    gate->mULTIPLY = factor;
    return gate;
  }

  engine::SceneObject* AddObstacle(glm::vec3 at) {
    engine::SceneObject* object = scene().CreateObject("Obstacle", &level->object());
    object->SetTag("Obstacle");
    object->transform().SetPosition(at);
    AddTrigger(*object, {0.3f, 0.4f, 0.3f});
    return object;
  }

  // A flat walkable floor under the whole battlefield (x -2..2, z -5..4).
  void AddFloor() {
    engine::SceneObject* floor = scene().CreateObject("Floor", &level->object());
    floor->transform().SetPosition({0.0f, 0.0f, -0.5f});
    floor->AddComponent<engine::NavWalkable>()->size = {4.0f, 0.0f, 9.0f};
  }

  // A unit from `path` under the level at `at`, not yet started.
  template <class T>
  T* Place(const std::string& path, glm::vec3 at) {
    engine::SceneObject* unit = engine::ResourceStore::Get().Instantiate(path, &level->object());
    if (unit == nullptr) return nullptr;
    unit->transform().SetPosition(at);
    return unit->GetComponent<T>();
  }

  // Moves a unit's object (and so its trigger volume) to `at`.
  static void MoveTo(engine::Component& unit, glm::vec3 at) { unit.transform().SetPosition(at); }

  template <class T>
  static int CountLive() {
    int count = 0;
    for (const T* t : engine::Scene::Current().FindObjectsOfType<T>()) {
      if (!t->object().IsDestroyed()) ++count;
    }
    return count;
  }

  static constexpr int kPlayerLayer = 8;
  static constexpr int kEnemyLayer = 9;
  static constexpr int kStaticLayer = 10;

  // Play on, outside the tutorial.
  void StartPlay() {
    gm->SetTutorial(false);
    gm->IsGameplay = true;
  }

  // The effects placed so far: an effect shows a few fixed steps after it was asked for.
  std::vector<std::string> Effects() {
    Frames(8);
    return game::ParticleManager::TakeStartedEffects();
  }

  // Runs frames until `seconds` of scaled time have passed (frames of 1/60 s).
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // Live objects below the level with this name.
  int CountInLevel(const std::string& name) const {
    int count = 0;
    for (const engine::SceneObject* child : level->object().children()) {
      if (child->name() == name && !child->IsDestroyed()) ++count;
    }
    return count;
  }

  game::GameManager* gm = nullptr;
  game::UIGameplay* hud = nullptr;
  game::LevelController* level = nullptr;
};

}  // namespace battle_test
