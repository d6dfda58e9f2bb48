#include "game/ui/UIManager.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Vibration.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/core/PreLoader.h"
#include "game/presentation/AudioManager.h"
#include "game/ui/MusicSwitch.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIGameplay.h"
#include "game/ui/UILeave.h"
#include "game/ui/UILevelUp.h"
#include "game/ui/UILoading.h"
#include "game/ui/UILose.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIPause.h"
#include "game/ui/UISettings.h"
#include "game/ui/UITransition.h"
#include "game/ui/UIWin.h"

namespace game {

LANEFALL_COMPONENT(UIManager, r.Field("canvas", &UIManager::canvas)
                                  .Field("loadingScreen", &UIManager::loadingScreen));

namespace Wait = engine::Wait;

namespace {

constexpr float kBeforeFade = 1.0f;      // scaled seconds from the settings to the fade
constexpr float kMenuAfterFade = 0.4f;   // the menu's delay after the fade starts (real)
constexpr float kMusicAfterFade = 0.4f;  // scaled seconds

void SetTimeScaleOne() {
  engine::Time::SetTimeScale(1.0f);
}

}  // namespace

void UIManager::Show(const engine::Ref<engine::SceneObject>& screen, bool shown) {
  if (screen) screen->SetActive(shown);
}

// --- Start-up. ---

void UIManager::OnFirstFrame() {
  // Hidden during play (a call, the home button): the level waits on the pause screen. The
  // ads service hears the hide after this, so it keeps the stopped time when shown again.
  const engine::Ref<UIManager> self(this);
  visibilityListener = engine::Platform::OnVisibilityChanged([self](bool visible) {
    if (self && !visible) self->OpenPause();
  });
  Init();
}

void UIManager::OnServiceDestroy() {
  if (visibilityListener != 0) engine::Platform::RemoveVisibilityListener(visibilityListener);
  visibilityListener = 0;
}

void UIManager::Init() {
  StartRoutine(_StartUp());
}

engine::Routine UIManager::LoadScreen(const char* name, engine::Ref<engine::SceneObject>& field,
                                      bool active) {
  co_await PreLoader::Load(
      Const::UI_PATH + name, [&field](engine::SceneObject* screen) { field = screen; },
      canvas.get(), active);
}

void UIManager::AddLoadingBar(float value) {
  if (uiLoading) uiLoading->AddLoadingBar(value);
}

engine::Routine UIManager::_StartUp() {
  startUpDone = false;
  if (!loadingScreen) {
    co_await LoadScreen("Loading", loadingScreen, true);
  } else {
    loadingScreen->SetActive(true);
  }
  uiLoading = PreLoader::Get<UILoading>(loadingScreen.get());
  AddLoadingBar(kLoadingSteps[0]);
  co_await LoadScreen("InputName", inputName);
  co_await LoadScreen("MainMenu", mainMenu);
  co_await LoadScreen("PrepScreen", prepScreen);
  // From here on the loading screen covers what comes before it.
  if (loadingScreen) loadingScreen->SetAsLastSibling();
  co_await LoadScreen("Battle", battle);
  co_await LoadScreen("Gameplay", gameplay);
  co_await LoadScreen("Tutorial", tutorial);
  co_await LoadScreen("LevelUp", levelUp);
  AddLoadingBar(kLoadingSteps[1]);
  co_await LoadScreen("Shop", shop);
  co_await LoadScreen("Settings", settings);
  co_await LoadScreen("Win", win);
  co_await LoadScreen("Lose", lose);
  AddLoadingBar(kLoadingSteps[2]);
  co_await LoadScreen("Leave", leave);
  co_await LoadScreen("Transition", transition);
  co_await LoadScreen("Raycast", raycast);
  co_await LoadScreen("Pause", pause);
  // The pause screen draws over the HUD but under the fade and the blocker.
  if (pause && transition) pause->SetSiblingIndex(transition->SiblingIndex());

  AddLoadingBar(kLoadingSteps[3]);
  TakeComponents();
  AddLoadingBar(kLoadingSteps[4]);
  uiSettings = PreLoader::Get<UISettings>(settings.get());
  uiTransition = PreLoader::Get<UITransition>(transition.get());
  uiLevelUp = PreLoader::Get<UILevelUp>(levelUp.get());
  uiPause = PreLoader::Get<UIPause>(pause.get());
  AddLoadingBar(kLoadingSteps[5]);
  co_await Wait::NextFixedStep();
  AddLoadingBar(kLoadingSteps[6]);
  co_await Wait::NextFixedStep();

  if (AudioManager* audio = AudioManager::Instance()) co_await audio->Preload();
  if (GameManager* gm = GameManager::Instance()) co_await gm->Preload();
  if (uiSettings) uiSettings->Init();
  AddLoadingBar(kLoadingSteps[7]);
  co_await Wait::Seconds(kBeforeFade);

  if (uiLoading) uiLoading->FadeAnimation();
  const GameManager* gm = GameManager::Instance();
  if (gm && gm->FirstOpen()) {
    Show(inputName, true);  // the name entry asks for the menu itself
  } else {
    UIState(UISTATE::MENU, kMenuAfterFade);
  }
  co_await Wait::Seconds(kMusicAfterFade);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM(BGM::BGM);
  MusicSwitch::Apply();  // a saved music setting of off keeps the music muted
  startUpDone = true;
}

void UIManager::TakeComponents() {
  uiMenu = PreLoader::Get<UIMenu>(mainMenu.get());
  uiGameplay = PreLoader::Get<UIGameplay>(gameplay.get());
  uiLeave = PreLoader::Get<UILeave>(leave.get());
  uiWin = PreLoader::Get<UIWin>(win.get());
  uiLose = PreLoader::Get<UILose>(lose.get());
}

// --- Screen states. ---

void UIManager::UIState(UISTATE state, float duration) {
  if (GameManager* gm = GameManager::Instance(); gm && gm->environment) {
    gm->environment->SetActive(true);
  }
  RaycastTarget(true);
  const engine::Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self, state] {
        if (self) self->ApplyState(state);
      },
      duration);
}

void UIManager::ApplyState(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      if (uiMenu) uiMenu->EnableUI();
      Show(loadingScreen, false);
      Show(leave, false);
      Show(mainMenu, true);
      Show(gameplay, false);
      Show(shop, false);
      Show(settings, false);
      Show(win, false);
      Show(lose, false);
      Show(prepScreen, false);
      Show(levelUp, false);
      Show(pause, false);  // left open by the pause screen's home button
      break;
    case UISTATE::LEAVE:
      Show(leave, true);
      break;
    case UISTATE::INGAME:
      if (uiGameplay) uiGameplay->EnableUI();
      Show(prepScreen, false);
      SetTimeScaleOne();
      Show(win, false);
      Show(lose, false);
      Show(mainMenu, false);
      Show(gameplay, true);
      Show(tutorial, false);
      break;
    case UISTATE::SETTINGS:
      Show(settings, true);
      break;
    case UISTATE::WIN:
      if (uiWin) uiWin->EnableUI();
      SetTimeScaleOne();
      Show(gameplay, false);
      Show(win, true);
      Show(lose, false);
      break;
    case UISTATE::LOSE:
      Show(lose, true);
      if (uiLose) uiLose->EnableUI();
      SetTimeScaleOne();
      Show(gameplay, false);
      Show(win, false);
      break;
    case UISTATE::SHOP:
      SetTimeScaleOne();
      Show(mainMenu, false);
      Show(win, false);
      Show(lose, false);
      Show(shop, true);
      break;
    case UISTATE::TUTORIAL:
      Show(mainMenu, false);
      Show(prepScreen, false);
      Show(tutorial, true);
      break;
    case UISTATE::PREPSCREEN:
      Show(prepScreen, true);
      Show(mainMenu, false);
      break;
    case UISTATE::LEVELUP:
      if (uiLevelUp) uiLevelUp->EnableUI();
      Show(levelUp, true);
      Show(win, false);
      Show(lose, false);
      Show(settings, false);  // a level jump from the settings would cover the claim button
      break;
    case UISTATE::BATTLE:
      Show(battle, true);
      Show(tutorial, false);
      Show(prepScreen, false);
      break;
  }
  currState = state;
  RaycastTarget(false);
}

void UIManager::RaycastTarget(bool act) {
  Show(raycast, act);
}

bool UIManager::IsBlocking() const {
  return raycast && raycast->ActiveInHierarchy();
}

void UIManager::SetActiveTutorial(bool act) {
  if (act) Show(tutorial, true);
}

void UIManager::StartTransition(float delay, bool loadStage) {
  RaycastTarget(true);
  Show(transition, true);
  if (uiTransition) uiTransition->StartRoutine(uiTransition->_StartTransition(delay, loadStage));
}

// --- The pause screen. ---

void UIManager::OpenPause() {
  const GameManager* gm = GameManager::Instance();
  const bool playing = gm && gm->IsGameplay && currState == UISTATE::INGAME;
  if (!playing || !pause || !uiPause || IsBlocking()) return;
  if (pause->activeSelf()) {
    if (!uiPause->CountingDown()) return;  // already paused
    Show(pause, false);  // counting down: shown afresh, from its opening animation
  }
  if (!pauseReady) {
    uiPause->Init();
    pauseReady = true;
  }
  Show(pause, true);
  uiPause->EnableUI();
  engine::Time::SetTimeScale(0.0f);
}

// --- The escape key. ---

void UIManager::OnFrame() {
  CheckEscape();
}

// The back key does what the battle's own buttons do: pause, and in the pause resume.
void UIManager::EscapeInBattle() {
  const bool paused = pause && pause->activeSelf() && uiPause && !uiPause->CountingDown();
  if (paused) {
    uiPause->Resume();
  } else {
    OpenPause();
  }
}

void UIManager::CheckEscape() {
  if (!engine::Input::Get().escapePressed()) return;
  // Not before the blocker exists, and never while it shows (a change is pending).
  if (!raycast || raycast->ActiveInHierarchy()) return;
  // The name entry comes before any screen state: the leave dialog would open under it and its
  // way back to the menu would leave the entry floating over the game, unanswered.
  if (inputName && inputName->ActiveInHierarchy()) return;
  switch (currState) {
    case UISTATE::MENU:
      UIFeedback::Vibrate();
      UIState(UISTATE::LEAVE, 0.0f);
      break;
    case UISTATE::LEAVE:
      if (uiLeave) uiLeave->Cancel();
      break;
    case UISTATE::SETTINGS:
      if (uiSettings) uiSettings->Accept();
      break;
    case UISTATE::INGAME:
      EscapeInBattle();
      break;
    default:
      break;
  }
}

}  // namespace game
