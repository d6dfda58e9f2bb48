// UIManager: the screen manager service, placed in the main scene with its UI canvas.
//
// Start-up. Before its first frame it runs the start-up sequence: it loads the loading screen
// and the other screens from Prefabs/UI/ under the canvas, one after another, while the loading
// bar fills; runs the audio preload and the game manager's preload (the record, the first level
// load); initialises the settings screen; and one second later fades the loading screen out and
// opens the name entry (first start) or the menu, then starts the music. The screens, in
// drawing order: InputName, MainMenu, PrepScreen, Loading, Battle, Gameplay, Tutorial, LevelUp,
// Shop, Settings, Win, Lose, Leave, Pause, Transition, Raycast (the full-screen input blocker).
//
// Screen states. Every change goes through UIState(state, duration): the input blocker shows at
// once, and the state is applied `duration` seconds of real time later (never inside the call,
// whatever the time scale): the screens of the state are shown and hidden, the entering
// screen's EnableUI runs, currState is set and the blocker hides again.
//
// The escape key (the phone's back button) opens the leave screen from the menu and closes the
// leave and settings screens; during a battle it opens the pause, and in the pause it resumes,
// as the pause and resume buttons do. It does nothing while the blocker shows or the name entry
// asks for a name.
//
// The pause screen: the HUD's pause button, and the app being hidden during play, open it over
// the running level (OpenPause): time stops until its countdown or its home button.
//
// StartTransition(delay, loadStage) fades to a level reload (UITransition). It shows the input
// blocker too, so that no second press can start a second reload before the next state.
#pragma once

#include <array>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Const.h"
#include "game/core/SingletonComponent.h"

namespace game {

class UIGameplay;
class UILeave;
class UILevelUp;
class UILoading;
class UILose;
class UIMenu;
class UIPause;
class UISettings;
class UITransition;
class UIWin;

class UIManager : public SingletonComponent<UIManager> {
 public:
  // Set in the scene.
  engine::Ref<engine::SceneObject> canvas;         // parent of every screen
  engine::Ref<engine::SceneObject> loadingScreen;  // may be left unset: then it is loaded

  // The screens, filled by the start-up sequence.
  engine::Ref<engine::SceneObject> inputName, mainMenu, prepScreen, battle, gameplay, tutorial,
      levelUp, shop, settings, win, lose, leave, transition, raycast, pause;
  engine::Ref<UILoading> uiLoading;
  engine::Ref<UIMenu> uiMenu;
  engine::Ref<UIGameplay> uiGameplay;
  engine::Ref<UILevelUp> uiLevelUp;
  engine::Ref<UISettings> uiSettings;
  engine::Ref<UIWin> uiWin;
  engine::Ref<UILose> uiLose;
  engine::Ref<UILeave> uiLeave;
  engine::Ref<UITransition> uiTransition;
  engine::Ref<UIPause> uiPause;

  UISTATE currState = UISTATE::MENU;  // the state last applied by UIState

  // The loading bar's steps through the start-up sequence, in order; they sum to 1.
  static constexpr std::array<float, 8> kLoadingSteps{0.1f, 0.1f, 0.1f, 0.1f,
                                                      0.1f, 0.1f, 0.3f, 0.1f};

  void UIState(UISTATE state, float duration);
  void StartTransition(float delay, bool loadStage);
  void RaycastTarget(bool act);      // shows or hides the input blocker
  void SetActiveTutorial(bool act);  // true shows the tutorial; false does nothing
  void UpdateShopPrice() {}          // the shop has no prices
  void Init();                       // starts the start-up sequence (nothing calls it)

  // Opens the pause screen over a running level and stops time; nothing outside play.
  void OpenPause();
  bool IsBlocking() const;  // the input blocker is shown
  bool StartUpDone() const { return startUpDone; }

  void OnFirstFrame() override;
  void OnFrame() override;

 protected:
  void OnServiceDestroy() override;

 private:
  engine::Routine _StartUp();
  engine::Routine LoadScreen(const char* name, engine::Ref<engine::SceneObject>& field,
                             bool active = false);
  void AddLoadingBar(float value);
  void TakeComponents();
  void ApplyState(UISTATE state);
  void CheckEscape();
  void EscapeInBattle();
  static void Show(const engine::Ref<engine::SceneObject>& screen, bool shown);

  bool startUpDone = false;
  bool pauseReady = false;  // the pause screen's Init has run
  int visibilityListener = 0;
};

}  // namespace game
