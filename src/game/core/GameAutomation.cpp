#include "game/core/GameAutomation.h"

#include "engine/automation/Automation.h"
#include "engine/automation/WidgetCommands.h"
#include "engine/services/ServicesAutomation.h"
#include "game/battle/BattleAutomation.h"
#include "game/core/GameManagerAutomation.h"
#include "game/presentation/PresentationAutomation.h"
#include "game/ui/UIAutomation.h"

namespace game {

void GameAutomation::Register(engine::Automation& automation) {
  // A finger, the keyboard and the back key on the screens; the lane buttons by their lane.
  engine::WidgetCommands::Register(automation);
  engine::WidgetCommands::SetTargetResolver(BattleAutomation::FindTarget);
  automation.AddCommand("key", UIAutomation::Key);
  automation.AddCommand("hold", BattleAutomation::Hold);
  automation.AddCommand("drag", PresentationAutomation::Drag);
  automation.AddCommand("scroll", PresentationAutomation::Scroll);
  automation.AddSetter("gm", GameManagerAutomation::SetInScene);

  // `state`, in this order.
  automation.AddStateSection("currState", UIAutomation::CurrentState);
  automation.AddStateSection("screens", UIAutomation::Screens);
  automation.AddStateSection("blocker", UIAutomation::Blocker);
  automation.AddStateSection("gm", GameManagerAutomation::SceneState);
  automation.AddStateSection("battle", [] { return BattleAutomation::State(); });
  automation.AddSinceSection("sfx", PresentationAutomation::PlayedSounds);
  automation.AddSinceSection("vibrations", PresentationAutomation::Vibrations);
  // The local services: "ads" after "battle", "analytics" after "vibrations"; the setter "ads"
  // and the command `ad`.
  engine::ServicesAutomation::Register(automation);
  automation.AddSinceSection("particles", PresentationAutomation::StartedEffects);
}

}  // namespace game
