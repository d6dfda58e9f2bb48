/*
 * Takes the typed name from the field to the game manager and the base's label, then asks
 * UIManager for the menu. Without a game manager the name is not stored, but the menu still
 * follows.
 */
#include "game/ui/UIInputName.h"

#include <string>

#include "engine/resources/ComponentRegistry.h"
#include "game/battle/Base.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/ui/UIFeedback.h"
#include "game/ui/UIManager.h"

namespace game {

LANEFALL_COMPONENT(UIInputName, r.Field("accept", &UIInputName::accept)
                                    .Field("inputField", &UIInputName::inputField));

void UIInputName::OnFirstFrame() {
  if (accept) accept->onClick.AddListener([this] { Accept(); });
}

void UIInputName::Accept() {
  UIFeedback::Press();
  // Feedback comes before this check, so a press on an empty field is still heard.
  if (!inputField || inputField->GetText().empty()) return;
  const std::string name = inputField->GetText();
  object().SetActive(false);
  GameManager* gm = GameManager::Instance();
  if (gm != nullptr) {
    gm->EnterName(name);
    // Later level loads write it from the saved name themselves.
    const LevelController* level = gm->levelController.get();
    if (level && level->ourBase && level->ourBase->name) {
      // Reads the name back from the manager, so EnterName has to run first.
      level->ourBase->name->SetText(gm->PlayerName());
    }
  }
  if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, 0.0f);
}

}  // namespace game
