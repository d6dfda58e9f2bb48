/*
 * Runs a tutorial of two presses, with tutorCount as its step. The first press hides the first
 * hint and schedules ShowSecondHint, which freezes time; the next one hands over to play. Lane
 * buttons spawn and then advance through the same TutorialNext.
 */
#include "game/ui/UITutorial.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/battle/LevelController.h"
#include "game/battle/Tower.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UITutorial, r.Field("tutorCount", &UITutorial::tutorCount)
                                   .Field("tutor1", &UITutorial::tutor1)
                                   .Field("tutor2", &UITutorial::tutor2)
                                   .Field("next", &UITutorial::next)
                                   .Field("spawnLeft", &UITutorial::spawnLeft)
                                   .Field("spawnMid", &UITutorial::spawnMid)
                                   .Field("spawnRight", &UITutorial::spawnRight));

void UITutorial::OnFirstFrame() {
  // This replaces any button set in the scene with the one on the overlay's own object.
  next = GetComponent<engine::ui::Button>();
  if (next) {
    next->onClick.AddListener([this] { TutorialNext(); });
    next->SetEnabled(false);  // not pressable until the second hint shows
  }
  if (spawnLeft) spawnLeft->onClick.AddListener([this] { Spawn(0); });
  if (spawnMid) spawnMid->onClick.AddListener([this] { Spawn(1); });
  if (spawnRight) spawnRight->onClick.AddListener([this] { Spawn(2); });
}

// Lanes are numbered 0 to 2 from left to right. The spawn comes before TutorialNext, which may end
// the tutorial that allows it. A missing tower skips the spawn only; the step still advances.
void UITutorial::Spawn(int id) {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->levelController) {
    const auto& towers = gm->levelController->towers;
    if (id >= 0 && id < static_cast<int>(towers.size()) && towers[id]) towers[id]->Spawn();
  }
  TutorialNext();
}

void UITutorial::TutorialNext() {
  UIFeedback::Press();
  if (tutorCount <= 0) {
    if (secondHintPending) return;
    secondHintPending = true;
    if (tutor1) tutor1->SetActive(false);
    // The delayed call holds a checked reference, so it does nothing if the overlay is destroyed
    // within that second.
    const engine::Ref<UITutorial> self(this);
    Chronos::WaitOnSecond(
        [self] {
          if (self) self->ShowSecondHint();
        },
        kSecondHintDelay);
    return;
  }
  GameManager* gm = GameManager::Instance();
  if (gm != nullptr) {
    gm->IsGameplay = true;
    gm->SetTutorial(false);
  }
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::INGAME, 0.0f);
  // Undoes the freeze set by ShowSecondHint.
  engine::Time::SetTimeScale(1.0f);
  object().SetActive(false);
}

void UITutorial::ShowSecondHint() {
  secondHintPending = false;
  if (tutor2) tutor2->SetActive(true);
  if (next) next->SetEnabled(true);
  // From 1 on, the next press takes the closing branch of TutorialNext.
  ++tutorCount;
  engine::Time::SetTimeScale(0.0f);  // play freezes while the second hint is read
}

}  // namespace game
