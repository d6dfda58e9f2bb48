// GameSession: the game itself in this process, as a player meets it: the main scene, its
// screens and services, a save of its own, driven through the automation script (the same
// taps a person makes), and a battle of it held at a number of live units.
//
//   bench::GameSession game(bench::GameSession::Drawn::Yes);  // to the menu, ready for input
//   game.EnterBattle();                 // Play, Battle: the stage of level 20 in play
//   game.HoldUnits(2000);               // real unit templates, as the towers make them
//   for (...) game.Frame();             // one frame of 1/60 s, refills included
//
// The battle is a stage's as the level builds it (its ground, towers, bases, gates and
// displays) with the units its towers make from their templates (behaviour, agent, trigger,
// animator, a model of several objects with their renderers). The buildings are made too
// strong to fall and the enemy towers send no waves of their own: the number of live units is
// held by replacing, each frame, the units used up, at random points of their side (the same
// sequence every run). Half are the player's, half the enemy's, each walking its lane.
//
// Headless: virtual frames of 1/60 s. Drawn: an offscreen GL context of the window's size
// (540 × 960), every frame drawn by the game's renderer. One session per process.
#pragma once

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "game/battle/Base.h"
#include "game/battle/Character.h"
#include "game/battle/Enemy.h"
#include "game/battle/EnemyBase.h"
#include "game/battle/EnemyTower.h"
#include "game/battle/LevelController.h"
#include "game/battle/Tower.h"
#include "game/core/GameAutomation.h"
#include "game/core/GameManager.h"

namespace bench {

class GameSession {
 public:
  enum class Drawn { No, Yes };
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kLevel = 20;  // three lanes with an enemy tower each

  explicit GameSession(Drawn drawn) {
    LiveSaveFolder() = save_.path();
    engine::Log::SetQuiet(true);
    engine::Log::AddListener([this](engine::LogLevel level, const std::string&) {
      if (level == engine::LogLevel::Error) ++errors_;
    });
    engine::Random::Seed(0);
    engine::Prefs::Get().Open(save_.path());
    engine::PlatformOptions platform;
    platform.headless = true;
    platform.render = drawn == Drawn::Yes;
    ok_ = engine::Platform::Init(platform);
    RegisterAutomation();
    ok_ = ok_ && engine::ResourceStore::Get().Instantiate("Scenes/Main") != nullptr;
    // A first start names the player; the session then plays as a returning one.
    ok_ = ok_ && Run("wait 5\ntap InputName.inputField\ntype Ann\ntap InputName.accept\nwait 1\n"
                     "set gm.Tutorial false\nset gm.Level " +
                     std::to_string(kLevel) + "\n");
  }
  ~GameSession() {
    engine::Platform::Shutdown();
    engine::Prefs::Get().Close();
    LiveSaveFolder().clear();
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The benchmarks end with this, not by returning from main: the game's scene and platform go
  // with the process rather than be torn down under the benchmark library. _Exit skips every
  // destructor, so the live session's save folder is removed here.
  [[noreturn]] static void ExitProcess(int status) {
    if (!LiveSaveFolder().empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(LiveSaveFolder(), ignored);
    }
    std::_Exit(status);
  }

  // False when the game did not start, a script command failed or an error was logged.
  bool ok() const { return ok_ && errors_ == 0; }

  // Runs automation commands, one a line.
  bool Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    return engine::Automation::Get().RunScript(in, out) == 0;
  }

  // One frame as the game's loop runs it (the window's buffer swapped when drawn).
  void Frame() {
    RunOneFrame();
    Refill();
  }

  // From the menu into play: the level's stage, its countdown over.
  bool EnterBattle() {
    ok_ = ok_ && Run("tap MainMenu.play\nwait 0.5\ntap PrepScreen.battle\nwait 3\n");
    game::GameManager* gm = game::GameManager::Instance();
    ok_ = ok_ && gm != nullptr && gm->levelController && gm->IsGameplay;
    if (!ok_) return false;
    level_ = gm->levelController.get();
    towers_ = engine::Scene::Current().FindObjectsOfType<game::Tower>();
    enemyTowers_ = engine::Scene::Current().FindObjectsOfType<game::EnemyTower>();
    ok_ = towers_.size() == 3 && !enemyTowers_.empty();
    for (game::Tower* t : towers_) t->health = t->maxHealth = 1e9f;
    for (game::EnemyTower* t : enemyTowers_) {
      t->health = t->maxHealth = 1e9f;
      t->spawnWave = 0;
    }
    for (game::Base* b : engine::Scene::Current().FindObjectsOfType<game::Base>()) b->health = 1e9f;
    for (game::EnemyBase* b : engine::Scene::Current().FindObjectsOfType<game::EnemyBase>())
      b->health = 1e9f;
    ListenForRemovals();
    return ok_;
  }

  // From now on the battle holds `count` live units (the first ones made at once).
  void HoldUnits(int count) {
    count_ = count;
    Refill();
  }
  int Live() const { return livePlayers_ + liveEnemies_; }
  int64_t Spawned() const { return spawned_; }

 private:
  static std::filesystem::path& LiveSaveFolder() {
    static std::filesystem::path path;
    return path;
  }

  static void RunOneFrame() {
    const float delta = engine::Platform::BeginFrame();
    engine::ui::Canvas::SetScreenSize(engine::Screen::windowWidth(),
                                      engine::Screen::windowHeight());
    engine::Engine::Get().RunFrame(delta);
    engine::Platform::EndFrame();
    // Headless runs present nothing themselves: the offscreen window's buffer is swapped here,
    // as a window's is at the end of each frame. That swap waits for nothing, so the frame's
    // drawing is waited for as a window's would be (else the rasteriser's threads queue frames
    // without end).
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
      SDL_GL_SwapWindow(window);
      glFinish();
    }
  }

  static void RegisterAutomation() {
    engine::Automation& automation = engine::Automation::Get();
    automation.SetFrameRunner(RunOneFrame);
    game::GameAutomation::Register(automation);
  }

  void ListenForRemovals() {
    engine::Scene::Current().AddRemovalListener([this](engine::SceneObject& object) {
      if (object.CompareTag("Player")) --livePlayers_;
      if (object.CompareTag("Enemy")) --liveEnemies_;
    });
  }

  // The lane of a point: the tower nearest across the field.
  template <class T>
  static T* NearestAcross(const std::vector<T*>& towers, float x) {
    T* best = towers.front();
    for (T* t : towers) {
      if (std::abs(t->transform().position().x - x) < std::abs(best->transform().position().x - x))
        best = t;
    }
    return best;
  }

  void Spawn(bool player) {
    std::uniform_real_distribution<float> x(-1.6f, 1.6f);
    std::uniform_real_distribution<float> playerZ(-3.3f, -1.8f);
    std::uniform_real_distribution<float> enemyZ(-1.4f, 0.0f);
    const glm::vec3 at(x(random_), 0.0f, player ? playerZ(random_) : enemyZ(random_));
    game::Tower* tower = NearestAcross(towers_, at.x);
    game::EnemyTower* enemyTower = NearestAcross(enemyTowers_, at.x);
    engine::SceneObject* unit = engine::ResourceStore::Get().Instantiate(
        player ? tower->character : enemyTower->character, &level_->object());
    if (unit == nullptr) return;
    unit->transform().SetPosition(at);
    ++spawned_;
    if (player) {
      auto* c = unit->GetComponent<game::Character>();
      c->target = &enemyTower->object();
      c->ActiveCharacter(*c, 0);
      ++livePlayers_;
    } else {
      auto* e = unit->GetComponent<game::Enemy>();
      e->target = &tower->object();
      e->ActiveCharacter(*e, 0);
      ++liveEnemies_;
    }
  }

  void Refill() {
    while (livePlayers_ < count_ / 2) Spawn(true);
    while (liveEnemies_ < count_ - count_ / 2) Spawn(false);
  }

  BenchFolder save_{"game"};  // a save of its own: the first start names the player
  bool ok_ = false;
  int errors_ = 0;
  int count_ = 0;
  game::LevelController* level_ = nullptr;
  std::vector<game::Tower*> towers_;
  std::vector<game::EnemyTower*> enemyTowers_;
  int livePlayers_ = 0, liveEnemies_ = 0;
  int64_t spawned_ = 0;
  std::mt19937 random_{2024};
};

}  // namespace bench
