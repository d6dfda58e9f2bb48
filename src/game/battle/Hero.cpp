/*
 * Gives the hero hit points that outlast single fights, and picks its clone template by number.
 */
#include "game/battle/Hero.h"

#include "engine/scene/Scene.h"
#include "game/core/GameManager.h"

namespace game {

LANEFALL_COMPONENT(Hero, AddUnitFields(r)
                             .Field("health", &Hero::health)
                             .Field<bool>("canMultiply", &Hero::canMultiply)
                             .Field("heroID", &Hero::heroID));

int Hero::HealthForLevel(int heroLevel) {
  return heroLevel * 5 + 25;
}

std::string Hero::CloneTemplate() const {
  return kCloneTemplatePrefix + std::to_string(heroID);
}

void Hero::OnFirstFrame() {
  const GameManager* gm = GameManager::Instance();
  // Without a game manager the hero level counts as 0, giving 25 health.
  health = static_cast<float>(HealthForLevel(gm ? gm->UpgradeHero() : 0));
  BattleUnit::OnFirstFrame();
}

void Hero::AfterFight() {
  // A level 3 hero starts with 40 and falls in its fourth fight.
  health -= kFightCost;
  if (health <= 0.0f) engine::Destroy(&object());
}

}  // namespace game
