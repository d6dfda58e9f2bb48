// Const: the game's fixed resource paths and totals, and its shared enumerations.
//
// Paths are relative to the resource store and are completed by appending a name or a number.
#pragma once

#include <string>

namespace game {

class Const {
 public:
  Const() = delete;
  static inline const std::string UI_PATH = "Prefabs/UI/";
  static inline const std::string SFX_PATH = "Audio/SFX/";
  static inline const std::string BGM_PATH = "Audio/BGM/";  // unused: music loads from SFX_PATH
  static inline const std::string PARTICLE_PATH = "Prefabs/VFX/";
  static inline const std::string STAGE_PATH = "Prefabs/Stages/Stage";  // + level number
  static constexpr int TOTAL_SFX = 12;
  static constexpr int TOTAL_BGM = 1;
  static constexpr int TOTAL_LEVEL = 50;
};

// The values are fixed: several serve as array indices and travel between modules as numbers.
enum class UISTATE : int {
  MENU = 0,
  LEAVE = 1,
  INGAME = 2,
  SETTINGS = 3,
  WIN = 4,
  LOSE = 5,
  SHOP = 6,
  TUTORIAL = 7,
  PREPSCREEN = 8,
  LEVELUP = 9,
  BATTLE = 10,
};

enum class BGM : int { BGM = 0 };

enum class ANIMATION : int { IDLE = 0, ACTION = 1 };

enum class TOWER : int { LEFT = 0, MID = 1, RIGHT = 2, HERO = 3 };

enum class SFX : int {
  ACCEPT = 0,
  BUY = 1,
  COIN = 2,
  DECLINE = 3,
  WIN = 4,
  LOSE = 5,
  MULTIPLY = 6,
  SPAWN = 7,
  FINISH = 8,
  READY = 9,
  GO = 10,
  HERO = 11,
};

enum class MULTIPLY : int { X0 = 0, X1 = 1, X2 = 2, X3 = 3, X4 = 4, X5 = 5, X6 = 6 };

const char* UIStateName(UISTATE state);  // "MENU", "LEAVE", ...

}  // namespace game
