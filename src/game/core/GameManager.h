// GameManager: the game's controller service, placed in the main scene.
//
// It owns the one live player record and exposes each of its fields as a property pair
// (Money() / SetMoney(v)); every write saves the whole record at once. A player action that
// changes several members (a purchase, the name entry, a level-up) is saved as one write, so
// a game killed at any moment keeps the record as it was before the action or after it. It holds
// the counters of the level being played as public fields, regenerates the spawn energy during
// play, loads a level's battlefield from its stage template, finishes a level (experience, reward,
// analytics, then the win or lose screen) and, when created, fits the camera's field of view to the
// screen.
//
// Start-up: the UI manager runs Preload(), which loads the record, writes the skin-bought flags
// and starts the first level load without waiting for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SingletonComponent.h"
#include "game/core/UserData.h"

namespace game {

class CameraMovement;
class LevelController;

class GameManager : public SingletonComponent<GameManager> {
 public:
  // Set in the scene.
  engine::Ref<engine::Camera> cam;                // the game camera, fitted at creation
  engine::Ref<CameraMovement> camMove;            // the camera rig: menu pose on each level load
  engine::Ref<engine::SceneObject> objectParent;  // parent of each level's battlefield
  float height = 30.0f;     // horizontal field of view (degrees) the camera is fitted to
  float totalSpawn = 0.0f;  // spawn energy capacity; a level starts full
  float regenSpawn = 0.0f;  // scaled seconds to regenerate one point of spawn energy

  // Running game.
  std::vector<bool> skinBought;                  // 6 flags, skin 0 always bought after Preload
  engine::Ref<LevelController> levelController;  // controller of the loaded level
  engine::Ref<engine::SceneObject> environment;  // battlefield instance of the loaded level
  float baseFOV = 0.0f;  // vertical field of view (degrees) fitted at creation

  // Per level, in memory only.
  float CurrSpawn = 0.0f;   // spawn energy; full when a level loads, -1 per spawned unit
  bool IsGameplay = false;  // play is on: energy regenerates and a finish is accepted
  bool IsWin = false;       // outcome of the last finished level
  int32_t TempScore = 0;    // score of the level
  int32_t TempExp = 0;      // experience gathered; kept across level loads until a finish
  int32_t TempMoney = 0;    // reward of the level, set when it finishes

  // Persisted properties: one pair for each field of the record (UserDataFields.h), named
  // after its PROPERTY: Sound() / SetSound(v), ..., Money() / SetMoney(v), PlayerName() /
  // SetPlayerName(v), ... A setter stores exactly what it is given and saves the record.
  // Before LoadRecord() the live record is the defaults, so a save would replace a returning
  // player's record with them: the game sets fields only after the start-up, and the
  // automation refuses to before RecordLoaded().
#define LANEFALL_PROPERTY(KEY, MEMBER, PROPERTY, TYPE, DEFAULT, RANGE) \
  RecordArg<TYPE> PROPERTY() const {                                   \
    return userData.MEMBER;                                            \
  }                                                                    \
  void Set##PROPERTY(RecordArg<TYPE> value);
  LANEFALL_USER_DATA_FIELDS(LANEFALL_PROPERTY, LANEFALL_USER_DATA_SKIP)
#undef LANEFALL_PROPERTY
  void AddMoney(int32_t amount);  // saturates at the 32-bit limits instead of wrapping

  // One player action: the setters called by `changes` change the live record, which is then
  // saved once, whole. Actions may nest; the outermost one saves.
  void SaveTogether(const std::function<void()>& changes);
  // The name entry: the name stored and the entry done, in one write.
  void EnterName(const std::string& name);
  // The level-up: experience back to 0, the player level one higher and `reward` paid, in one
  // write.
  void LevelUp(int32_t reward);

  // The start-up routine: 60 frames per second, single touch, no screen sleep; LoadRecord();
  // starts LoadLevel(false) without waiting; one fixed step.
  engine::Routine Preload();
  // Loads the stored record and the skin flags (skin 0 bought, and saved so).
  void LoadRecord();
  bool RecordLoaded() const {
    return recordLoaded;
  }
  // The level loading routine; the level that loads depends only on Level() (`next` is unused).
  // Above the last authored level a random stage from 1 to TOTAL_LEVEL - 1 is played.
  // A finish still waiting for its result screen ends here: the screen never opens over the
  // next level or the menu.
  engine::Routine LoadLevel(bool next);
  void AddLatestLevel();        // Level + 1 (saved)
  void FinishGame(bool win);    // ignored unless IsGameplay; marks the level decided
  int32_t ExpRequired() const;  // PlayerLevel × 5000, the experience for the next player level
  void SaveSkinBought();        // "SaveSkinBought0".."SaveSkinBought5"
  void LoadSkinBought();        // each flag keeps its value when its key is missing

  static constexpr int kSkinCount = 6;
  static constexpr int32_t kExpPerPlayerLevel = 5000;
  static constexpr float kWinScreenDelay = 5.0f;   // scaled seconds from a win to its screen
  static constexpr float kLoseScreenDelay = 3.0f;  // scaled seconds from a loss to its screen
  static inline const std::string kSkinBoughtKey = "SaveSkinBought";

  // The stage number played at a player level (random above TOTAL_LEVEL).
  static int StageNumber(int32_t level);
  // The field-of-view fit: the vertical field of view for a horizontal one of `hFovDeg` on a
  // width × height screen, or 45 on the upright 4:3, 3:2 and 5:4 screens.
  static float FitFieldOfView(float hFovDeg, int width, int height);
  // The aspect test's text: height / width with two decimals, cut to four characters.
  static std::string AspectText(int width, int height);

  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Routine _FinishGame(bool win);
  void Save();
  static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);
  static bool CalcAspect(int width, int height);
  void FitCamera();

  UserData userData;
  bool recordLoaded = false;  // userData holds the stored record, not the defaults
  int openActions = 0;        // SaveTogether calls under way: their setters leave the save to them
  engine::RoutineHandle IFinishGame;
};

}  // namespace game
