#include "game/core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/battle/LevelController.h"
#include "game/core/Const.h"
#include "game/core/DevLog.h"
#include "game/core/PlayerPrefsExt.h"
#include "game/presentation/CameraMovement.h"
#include "game/services/AdsManager.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(GameManager, r.Field("cam", &GameManager::cam)
                                    .Field("camMove", &GameManager::camMove)
                                    .Field("objectParent", &GameManager::objectParent)
                                    .Field("height", &GameManager::height)
                                    .Field("totalSpawn", &GameManager::totalSpawn)
                                    .Field("regenSpawn", &GameManager::regenSpawn));

namespace Wait = engine::Wait;

namespace {

// Sums that would leave the 32-bit range stop at its limit.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// --- Persisted properties: change the live record, then save all of it. ---

void GameManager::Save() {
  if (openActions == 0) userData.Save();
}

void GameManager::SaveTogether(const std::function<void()>& changes) {
  ++openActions;
  changes();
  --openActions;
  Save();
}

void GameManager::EnterName(const std::string& name) {
  SaveTogether([&] {
    SetPlayerName(name);
    SetFirstOpen(false);
  });
}

void GameManager::LevelUp(int32_t reward) {
  SaveTogether([&] {
    SetPlayerExp(0);
    SetPlayerLevel(SaturatingAdd(PlayerLevel(), 1));
    AddMoney(reward);
  });
}

#define LANEFALL_SETTER(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) \
  void GameManager::Set##PROPERTY(RecordArg<TYPE> value) {           \
    userData.MEMBER = value;                                         \
    Save();                                                          \
  }
LANEFALL_USER_DATA_FIELDS(LANEFALL_SETTER, LANEFALL_USER_DATA_SKIP)
#undef LANEFALL_SETTER

void GameManager::AddMoney(int32_t amount) {
  SetMoney(SaturatingAdd(Money(), amount));
}

// --- Creation and every frame. ---

void GameManager::OnCreate() {
  FitCamera();
}

void GameManager::OnFrame() {
  // Not clamped: the energy may end up to one frame's gain above the capacity.
  if (IsGameplay && CurrSpawn < totalSpawn) CurrSpawn += engine::Time::deltaTime() / regenSpawn;
}

// --- Field of view. ---

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  return 2.0f * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

std::string GameManager::AspectText(int width, int height) {
  const float ratio = static_cast<float>(height) / static_cast<float>(width);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ratio));
  return std::string(text).substr(0, 4);
}

bool GameManager::CalcAspect(int width, int height) {
  const std::string text = AspectText(width, height);
  DevLog::LogWarning(text);
  return text == "1.33" || text == "1.50" || text == "1.25";
}

float GameManager::FitFieldOfView(float hFovDeg, int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float vertical = CalcVertivalFOV(hFovDeg, aspect);
  return CalcAspect(width, height) ? 45.0f : vertical;
}

void GameManager::FitCamera() {
  const int width = engine::Screen::width();
  const int screenHeight = engine::Screen::height();
  // Without a screen size there is nothing to fit: the camera keeps its own view.
  if (width <= 0 || screenHeight <= 0) {
    if (cam) baseFOV = cam->fieldOfView;
    return;
  }
  baseFOV = FitFieldOfView(height, width, screenHeight);
  if (cam) cam->fieldOfView = baseFOV;
}

// --- Start-up and levels. ---

engine::Routine GameManager::Preload() {
  engine::Screen::SetTargetFrameRate(60);
  engine::Screen::SetMultiTouch(false);
  engine::Screen::SetNeverSleep(true);
  LoadRecord();
  StartRoutine(LoadLevel(false));
  co_await Wait::NextFixedStep();
}

void GameManager::LoadRecord() {
  userData = UserData::Load();
  recordLoaded = true;
  skinBought.assign(kSkinCount, false);
  LoadSkinBought();
  skinBought[0] = true;
  SaveSkinBought();
}

int GameManager::StageNumber(int32_t level) {
  if (level <= Const::TOTAL_LEVEL) return level;
  // The upper bound is excluded: the last authored stage is not played again once passed.
  return engine::Random::Range(1, Const::TOTAL_LEVEL);
}

engine::Routine GameManager::LoadLevel(bool /*next*/) {
  // A finish still waiting belongs to the level being replaced: its result screen must not
  // open over whatever comes next.
  if (!IFinishGame.IsNull()) StopRoutine(IFinishGame);
  IFinishGame = {};
  IsGameplay = false;
  TempMoney = 0;
  TempScore = 0;
  CurrSpawn = totalSpawn;
  if (levelController) {
    engine::Destroy(&levelController->object());  // the previous battlefield
  } else {
    environment = engine::CreateObject("Environment");
  }
  const int stage = StageNumber(Level());
  co_await Wait::NextFixedStep();

  if (environment) engine::Destroy(environment.get());
  if (camMove) camMove->CameraMenu();
  const std::string path = Const::STAGE_PATH + std::to_string(stage);
  DevLog::LogWarning(path);
  engine::ResourceStore& store = engine::ResourceStore::Get();
  // A missing stage yields no battlefield: the store has warned, and the level stays empty.
  environment = store.Instantiate(store.LoadTemplate(path), objectParent.get());
  // A stage serves one attempt at a time: keeping every stage played would make memory grow
  // with each new level (reading it again takes well under a millisecond).
  store.ForgetTemplate(path);
  co_await Wait::NextFixedStep();

  levelController = environment ? environment->GetComponent<LevelController>() : nullptr;
  if (levelController) levelController->Init();
  co_await Wait::NextFixedStep();
}

void GameManager::AddLatestLevel() {
  SetLevel(SaturatingAdd(Level(), 1));
}

int32_t GameManager::ExpRequired() const {
  const int64_t required = static_cast<int64_t>(PlayerLevel()) * kExpPerPlayerLevel;
  return static_cast<int32_t>(std::clamp<int64_t>(required, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// --- Finishing a level. ---

void GameManager::FinishGame(bool win) {
  if (!IsGameplay) return;  // a second finish in the same level is ignored
  IsGameplay = false;
  IsWin = win;
  if (levelController) levelController->decided = true;
  if (!IFinishGame.IsNull()) StopRoutine(IFinishGame);
  IFinishGame = StartRoutine(_FinishGame(win));
}

engine::Routine GameManager::_FinishGame(bool win) {
  SetPlayerExp(SaturatingAdd(PlayerExp(), TempExp));
  TempExp = 0;
  // The level just played, before a win advances it.
  const std::string level = std::to_string(Level());
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->SendAnalytics(win ? "level_end" : "level_fail", "level", level);
  }
  if (win) {
    TempMoney = TempScore / 2;
    co_await Wait::Seconds(kWinScreenDelay);
    if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::WIN, 0.0f);
    // The screen switch runs on a later frame, so the win screen sees the advanced level.
    AddLatestLevel();
  } else {
    co_await Wait::Seconds(kLoseScreenDelay);
    if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::LOSE, 0.0f);
  }
}

// --- Skin flags. ---

void GameManager::SaveSkinBought() {
  for (size_t i = 0; i < skinBought.size(); ++i) {
    PlayerPrefsExt::SetBool(kSkinBoughtKey + std::to_string(i), skinBought[i]);
  }
}

void GameManager::LoadSkinBought() {
  for (size_t i = 0; i < skinBought.size(); ++i) {
    skinBought[i] = PlayerPrefsExt::GetBool(kSkinBoughtKey + std::to_string(i), skinBought[i]);
  }
}

}  // namespace game
