/*
 * Keeps a held flag from the button's pointer events and, on each frame while it is set, forwards
 * one spawn request to the tower, which is looked up afresh through the game manager.
 */
#include "game/battle/SpawnCharacter.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/battle/LevelController.h"
#include "game/battle/Tower.h"
#include "game/core/GameManager.h"

namespace game {

LANEFALL_COMPONENT(SpawnCharacter, r.Field("id", &SpawnCharacter::id));

void SpawnCharacter::OnCreate() {
  auto* button = GetComponent<engine::ui::Button>();
  if (button == nullptr) return;
  // The listeners capture this Ref and test it before each call, so they don't rely on a raw
  // pointer to the component.
  engine::Ref<SpawnCharacter> self(this);
  button->onPointerDown.AddListener([self] {
    if (self) self->OnPress();
  });
  button->onPointerUp.AddListener([self] {
    if (self) self->OnRelease();
  });
}

void SpawnCharacter::OnFrame() {
  if (!isSpawn) return;
  if (Tower* tower = LaneTower()) tower->Spawn();
}

Tower* SpawnCharacter::LaneTower() const {
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr || !gm->levelController) return nullptr;
  const auto& towers = gm->levelController->towers;
  // With three towers, ids 0 to 2 pass, while -1 and 3 give null.
  if (id < 0 || id >= static_cast<int>(towers.size())) return nullptr;
  return towers[static_cast<size_t>(id)].get();
}

}  // namespace game
