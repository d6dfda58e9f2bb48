// BattleScene: the benchmark battle on our engine — a stage's buildings and a fixed number of
// live units fighting across three lanes — and the layout and rules any other run of the same
// battle shares with it (the buildings' boxes, the lanes, where replacements appear).
//
// The battlefield is a stage's: three player towers and three enemy towers (too strong to
// fall), the bases, a gate per lane and a rock. Half of the units are the player's, walking to
// the enemy tower of their lane; half are the enemy's, walking the other way. A player unit and
// an enemy unit that touch remove each other; a unit that reaches a tower or the rock is used
// up. Each frame the used-up units are replaced at random points of their side, so the number
// of live units stays the same. The units are the game's own components (Character, Enemy)
// with a navigation agent and a contact sphere, made from templates like the content's.
//
//   bench::BattleScene battle(5000);        // resets the engine, builds stage and units
//   for (int i = 0; i < 300; ++i) battle.Frame();  // one frame of 1/60 s, refills included
//
// One BattleScene at a time: it owns the engine's scene while it lives.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "FieldScale.h"
#include "engine/contacts/BoxTrigger.h"
#include "engine/contacts/Contacts.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWalkable.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "game/battle/Base.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Multiply.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/ui/UIManager.h"

namespace bench {

class BattleScene {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr float kFixedStep = 0.02f;
  static constexpr int kWarmFrames = 120;   // two seconds to reach the battle's steady mix
  static constexpr float kRadius = 0.045f;  // contact radius of a unit, as the stages' units
  static constexpr float kAgentRadius = 0.035f;
  static constexpr float kHeight = 0.15f;
  static constexpr float kSpeed = 0.85f;
  static constexpr float kAcceleration = 6.0f;
  static constexpr int kPlayerLayer = 8;
  static constexpr int kEnemyLayer = 9;
  static constexpr int kStaticLayer = 10;
  static inline const glm::vec3 kPlayerTowers[3] = {
      {-1.1f, 0, -3.3f}, {0, 0, -3.3f}, {1.1f, 0, -3.3f}};
  static inline const glm::vec3 kEnemyTowers[3] = {{-1.1f, 0, 1.8f}, {0, 0, 1.8f}, {1.1f, 0, 1.8f}};
  static inline const glm::vec3 kFloorCenter{0.0f, 0.0f, -0.5f};
  static inline const glm::vec3 kFloorSize{4.0f, 0.0f, 9.0f};

  static int LaneOf(float x) { return x < -0.55f ? 0 : (x > 0.55f ? 2 : 1); }

  // The static contact objects of the stage, with the tags the units test.
  enum class Tag : int { Unit, Enemy, EnemyTower, Tower, Obstacle, Gate, Base, EnemyBase };
  struct StaticBox {
    glm::vec3 center;
    glm::vec3 halfExtents;
    Tag tag;
    uint32_t touches;  // layer bits
  };

  static std::vector<StaticBox> StaticBoxes(float scale = 1.0f) {
    std::vector<StaticBox> boxes = [] {
      const uint32_t player = engine::LayerBit(kPlayerLayer);
      const uint32_t enemy = engine::LayerBit(kEnemyLayer);
      std::vector<StaticBox> b;
      for (const glm::vec3& t : kPlayerTowers)
        b.push_back({t, {0.25f, 0.4f, 0.25f}, Tag::Tower, enemy});
      for (const glm::vec3& t : kEnemyTowers) {
        b.push_back({t, {0.25f, 0.4f, 0.25f}, Tag::EnemyTower, player});
        b.push_back({{t.x, 0.2f, -1.0f}, {0.45f, 0.2f, 0.05f}, Tag::Gate, player});
      }
      b.push_back({{0, 0, -4.4f}, {1.8f, 0.4f, 0.2f}, Tag::Base, player | enemy});
      b.push_back({{0, 0, 3.0f}, {1.8f, 0.4f, 0.2f}, Tag::EnemyBase, player | enemy});
      b.push_back({{1.7f, 0.2f, 0.5f}, {0.15f, 0.2f, 0.15f}, Tag::Obstacle, player | enemy});
      return b;
    }();
    for (StaticBox& box : boxes) {
      box.center = bench::Scaled(box.center, scale);
      box.halfExtents = bench::Scaled(box.halfExtents, scale);
    }
    return boxes;
  }

  // The navigation mesh of the field for a run that walks it without our crowd: the floor
  // with the rock cut out (ours builds the same from the stage's objects).
  static const engine::NavMesh& Field() {
    static const engine::NavMesh mesh = [] {
      engine::NavMeshBuilder builder;
      builder.AddWalkableBox(
          {kFloorCenter, {1, 0, 0, 0}, {kFloorSize.x * 0.5f, 0.0f, kFloorSize.z * 0.5f}});
      builder.AddObstacle({{1.7f, 0.2f, 0.5f}, {1, 0, 0, 0}, {0.15f, 0.2f, 0.15f}});
      return builder.Build();
    }();
    return mesh;
  }

  // Where replacements appear: each side's half of the field, clear of the towers' blocks;
  // the same sequence of points for every run.
  class SpawnPoints {
   public:
    explicit SpawnPoints(float scale = 1.0f) : scale_(scale) {}
    glm::vec3 Next(bool player) {
      std::uniform_real_distribution<float> x(-1.8f, 1.8f);
      std::uniform_real_distribution<float> playerZ(-3.8f, -1.3f);
      std::uniform_real_distribution<float> enemyZ(-0.6f, 1.5f);
      // Braces: the draws are made left to right.
      const glm::vec3 at{x(random_), 0.0f, player ? playerZ(random_) : enemyZ(random_)};
      return bench::Scaled(at, scale_);
    }
    float scale() const { return scale_; }

   private:
    float scale_;
    std::mt19937 random_{2024};
  };

  explicit BattleScene(int count, float scale = 1.0f) : count_(count), spawns_(scale) {
    engine::Engine::Get().ResetForTests();
    engine::Log::SetQuiet(true);
    engine::Prefs::Get().Close();
    LoadTemplates();
    ListenForRemovals();
    current_ = this;
    MakeServices();
    MakeStage();
    for (int i = 0; i < count; ++i) Spawn(i % 2 == 0);
  }
  ~BattleScene() {
    engine::Engine::Get().ResetForTests();
    current_ = nullptr;
  }
  BattleScene(const BattleScene&) = delete;
  BattleScene& operator=(const BattleScene&) = delete;

  void Frame() {
    engine::Engine::Get().RunFrame(kFrame);
    Refill();
  }
  int Live() const { return livePlayers_ + liveEnemies_; }
  int64_t Spawned() const { return spawned_; }

 private:
  using Json = nlohmann::json;

  // The unit templates as content would give them, written to a folder of their own and read
  // by the resource store, which keeps them: the folder goes at once, so nothing is left behind
  // however the program ends.
  void LoadTemplates() {
    const BenchFolder folder("battle_scene");
    WriteTemplates(folder.path());
    engine::ResourceStore& store = engine::ResourceStore::Get();
    store.SetRoot(folder.path());
    unit_ = store.LoadTemplate("Prefabs/Bench/Unit");
    enemy_ = store.LoadTemplate("Prefabs/Bench/Enemy");
  }
  static void WriteTemplates(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "Prefabs/Bench");
    auto unit = [](const char* name, const char* type, int layer, std::vector<int> touches) {
      return Json{{"name", name},
                  {"tag", type == std::string("Enemy") ? "Enemy" : "Player"},
                  {"layer", layer},
                  {"components",
                   {{{"type", type}},
                    {{"type", "NavAgent"},
                     {"speed", kSpeed},
                     {"acceleration", kAcceleration},
                     {"radius", kAgentRadius},
                     {"avoids", {layer}}},
                    {{"type", "SphereTrigger"},
                     {"radius", kRadius},
                     {"center", {0, kRadius, 0}},
                     {"touches", touches}}}}};
    };
    std::ofstream(root / "Prefabs/Bench/Unit.json")
        << unit("Unit", "Character", kPlayerLayer, {kEnemyLayer, kStaticLayer}).dump(1);
    std::ofstream(root / "Prefabs/Bench/Enemy.json")
        << unit("Enemy", "Enemy", kEnemyLayer, {kPlayerLayer, kStaticLayer}).dump(1);
  }

  void MakeServices() {
    engine::SceneObject* services = engine::CreateObject("Services");
    gm_ = services->AddComponent<game::GameManager>();
    gm_->totalSpawn = 10.0f;
    gm_->regenSpawn = 1.0f;
    gm_->SetTutorial(false);
    services->AddComponent<game::ParticleManager>();
    services->AddComponent<game::AudioManager>();
    services->AddComponent<game::UIManager>()->SetEnabled(false);
  }

  engine::SceneObject* Static(const std::string& name, const std::string& tag,
                              const StaticBox& box) {
    engine::SceneObject* object = engine::CreateObject(name, root_);
    object->SetTag(tag);
    object->SetLayer(kStaticLayer);
    object->transform().SetPosition(box.center);
    auto* trigger = object->AddComponent<engine::BoxTrigger>();
    trigger->size = box.halfExtents * 2.0f;
    for (int layer : {kPlayerLayer, kEnemyLayer}) {
      if (box.touches & engine::LayerBit(layer)) trigger->touches.push_back(layer);
    }
    return object;
  }

  void MakeStage() {
    root_ = engine::CreateObject("Stage1");
    level_ = root_->AddComponent<game::LevelController>();
    gm_->levelController = level_;
    engine::SceneObject* floor = engine::CreateObject("Floor", root_);
    const float scale = spawns_.scale();
    floor->transform().SetPosition(bench::Scaled(kFloorCenter, scale));
    floor->AddComponent<engine::NavWalkable>()->size = bench::Scaled(kFloorSize, scale);
    int tower = 0, enemyTower = 0;
    for (const StaticBox& box : StaticBoxes(scale)) {
      switch (box.tag) {
        case Tag::Tower:
          towers_[tower++] = Static("Tower", "Tower", box)->AddComponent<game::Tower>();
          break;
        case Tag::EnemyTower:
          enemyTowers_[enemyTower++] =
              Static("EnemyTower", "EnemyTower", box)->AddComponent<game::EnemyTower>();
          break;
        case Tag::Gate:
          Static("Gate", "Multiply", box)->AddComponent<game::Multiply>()->mULTIPLY =
              game::MULTIPLY::X2;
          break;
        case Tag::Base:
          Static("Base", "Base", box)->AddComponent<game::Base>()->health = 1e9f;
          break;
        case Tag::EnemyBase:
          Static("EnemyBase", "Base", box)->AddComponent<game::EnemyBase>()->health = 1e9f;
          break;
        case Tag::Obstacle: {
          engine::SceneObject* rock = Static("Rock", "Obstacle", box);
          rock->AddComponent<engine::NavObstacle>()->size = box.halfExtents * 2.0f;
          break;
        }
        default:
          break;
      }
    }
    level_->Init();  // the navigation mesh, the towers' health
    engine::Engine::Get().RunFrame(kFrame);
    // Buildings that outlast the run; the enemy towers send no waves of their own.
    for (game::Tower* t : towers_) t->health = t->maxHealth = 1e9f;
    for (game::EnemyTower* t : enemyTowers_) {
      t->health = t->maxHealth = 1e9f;
      t->spawnWave = 0;
      t->spawnTimer = 1000.0f;
    }
    gm_->IsGameplay = true;
  }

  void Spawn(bool player) {
    const glm::vec3 at = spawns_.Next(player);
    const int lane = LaneOf(at.x / spawns_.scale());
    ++spawned_;
    engine::SceneObject* unit =
        engine::ResourceStore::Get().Instantiate(player ? unit_ : enemy_, root_);
    unit->transform().SetPosition(at);
    if (player) {
      auto* c = unit->GetComponent<game::Character>();
      c->target = &enemyTowers_[lane]->object();
      c->ActiveCharacter(*c, 0);
      ++livePlayers_;
    } else {
      auto* e = unit->GetComponent<game::Enemy>();
      e->target = &towers_[lane]->object();
      e->ActiveCharacter(*e, 0);
      ++liveEnemies_;
    }
  }

  // The scene tells of each object it removes: the units used up are counted there, as a game
  // would keep its tallies, not found by looking at every unit each frame.
  static void ListenForRemovals() {
    static const bool listening = [] {
      engine::Scene::Current().AddRemovalListener([](engine::SceneObject& object) {
        if (current_ == nullptr) return;
        if (object.CompareTag("Player")) --current_->livePlayers_;
        if (object.CompareTag("Enemy")) --current_->liveEnemies_;
      });
      return true;
    }();
    (void)listening;
  }

  void Refill() {
    while (livePlayers_ < count_ / 2) Spawn(true);
    while (liveEnemies_ < count_ - count_ / 2) Spawn(false);
  }

  int count_;
  engine::Prefab unit_, enemy_;
  game::GameManager* gm_ = nullptr;
  engine::SceneObject* root_ = nullptr;
  game::LevelController* level_ = nullptr;
  game::Tower* towers_[3] = {};
  game::EnemyTower* enemyTowers_[3] = {};
  static inline BattleScene* current_ = nullptr;
  int livePlayers_ = 0;
  int liveEnemies_ = 0;
  SpawnPoints spawns_;
  int64_t spawned_ = 0;
};

}  // namespace bench
