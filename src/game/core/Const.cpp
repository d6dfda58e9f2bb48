/*
 * Ties the text names of the game's shared enumerations to their values. The tables serve
 * templates, which give a value as text; UIStateName goes the other way, from value to text, and
 * for UISTATE alone. The two hold separate copies of the UISTATE names, so a new state has to be
 * entered in both.
 */
#include "game/core/Const.h"

#include "engine/resources/ComponentRegistry.h"

namespace game {

// Templates name enumeration values by their member names ("towerPos": "LEFT").
LANEFALL_ENUM(UISTATE, {"MENU", UISTATE::MENU}, {"LEAVE", UISTATE::LEAVE},
              {"INGAME", UISTATE::INGAME}, {"SETTINGS", UISTATE::SETTINGS}, {"WIN", UISTATE::WIN},
              {"LOSE", UISTATE::LOSE}, {"SHOP", UISTATE::SHOP}, {"TUTORIAL", UISTATE::TUTORIAL},
              {"PREPSCREEN", UISTATE::PREPSCREEN}, {"LEVELUP", UISTATE::LEVELUP},
              {"BATTLE", UISTATE::BATTLE});
LANEFALL_ENUM(BGM, {"BGM", BGM::BGM});
LANEFALL_ENUM(ANIMATION, {"IDLE", ANIMATION::IDLE}, {"ACTION", ANIMATION::ACTION});
LANEFALL_ENUM(TOWER, {"LEFT", TOWER::LEFT}, {"MID", TOWER::MID}, {"RIGHT", TOWER::RIGHT},
              {"HERO", TOWER::HERO});
// A name has meaning only within its own enumeration: "HERO" is 11 here but 3 in TOWER.
LANEFALL_ENUM(SFX, {"ACCEPT", SFX::ACCEPT}, {"BUY", SFX::BUY}, {"COIN", SFX::COIN},
              {"DECLINE", SFX::DECLINE}, {"WIN", SFX::WIN}, {"LOSE", SFX::LOSE},
              {"MULTIPLY", SFX::MULTIPLY}, {"SPAWN", SFX::SPAWN}, {"FINISH", SFX::FINISH},
              {"READY", SFX::READY}, {"GO", SFX::GO}, {"HERO", SFX::HERO});
LANEFALL_ENUM(MULTIPLY, {"X0", MULTIPLY::X0}, {"X1", MULTIPLY::X1}, {"X2", MULTIPLY::X2},
              {"X3", MULTIPLY::X3}, {"X4", MULTIPLY::X4}, {"X5", MULTIPLY::X5},
              {"X6", MULTIPLY::X6});

// The text returned is a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* UIStateName(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      return "MENU";
    case UISTATE::LEAVE:
      return "LEAVE";
    case UISTATE::INGAME:
      return "INGAME";
    case UISTATE::SETTINGS:
      return "SETTINGS";
    case UISTATE::WIN:
      return "WIN";
    case UISTATE::LOSE:
      return "LOSE";
    case UISTATE::SHOP:
      return "SHOP";
    case UISTATE::TUTORIAL:
      return "TUTORIAL";
    case UISTATE::PREPSCREEN:
      return "PREPSCREEN";
    case UISTATE::LEVELUP:
      return "LEVELUP";
    case UISTATE::BATTLE:
      return "BATTLE";
  }
  // Reached only by a number cast to UISTATE that matches no member, such as 11.
  return "";
}

}  // namespace game
