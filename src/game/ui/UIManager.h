// UIManager: the screen manager service, placed in the main scene.
//
// Minimal for now: before its first frame it runs the start-up, which so far is the game
// manager's Preload() (the record loads and the first level load starts); UIState applies a
// state by recording it in currState after the real-time delay. The screens, the loading
// sequence and the escape key are filled in with the screens module.
#pragma once

#include "engine/routine/Routine.h"
#include "game/core/Const.h"
#include "game/core/SingletonComponent.h"

namespace game {

class UIManager : public SingletonComponent<UIManager> {
 public:
  UISTATE currState = UISTATE::MENU;  // the state last applied by UIState

  void OnFirstFrame() override;

  // Changes the screen state after `duration` seconds of real time; never inside the call.
  void UIState(UISTATE state, float duration);
  void Init();  // starts the start-up sequence

 private:
  engine::Routine _StartUp();
  void ApplyState(UISTATE state);
};

}  // namespace game
