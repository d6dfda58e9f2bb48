#include "game/core/Const.h"

namespace game {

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
  return "";
}

}  // namespace game
