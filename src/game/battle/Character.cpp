/*
 * Pays out a won fight by adding to the score and experience totals before raising ScoreChanged,
 * so a listener that reads them sees the new values.
 */
#include "game/battle/Character.h"

#include "engine/scene/Scene.h"
#include "game/battle/BattleEvents.h"
#include "game/core/GameManager.h"
#include "game/presentation/AudioManager.h"

namespace game {

LANEFALL_COMPONENT(Character, AddUnitFields(r).Field<bool>("canMultiply", &Character::canMultiply));

void Character::AfterFight() {
  if (GameManager* gm = GameManager::Instance()) {
    gm->TempScore += kScorePerEnemy;
    gm->TempExp += kExpPerEnemy;
  }
  BattleEvents::Raise(BattleEvent::Kind::ScoreChanged);
  // Runs even without a game manager, so the unit is always used up.
  engine::Destroy(&object());
}

void Character::OnMultiplying() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::MULTIPLY);
}

}  // namespace game
