// GameAutomation: everything the game adds to the automation driver, registered in one place.
//
//   GameAutomation::Register(engine::Automation::Get());   // once, at start-up
//
// The engine's driver knows no game names; this is where they are given, and where a reader
// finds each command, setter and section of `state` and the module that answers it:
//   commands   tap press release type touch locate text screenshot (WidgetCommands, their
//              targets widened to the lane buttons "lane0".."lane2" by BattleAutomation),
//              key (UIAutomation), hold (BattleAutomation), drag scroll
//              (PresentationAutomation), ad (the engine's ServicesAutomation)
//   setters    gm (GameManagerAutomation), ads (ServicesAutomation), visible (WidgetCommands)
//   state      currState screens blocker (UIAutomation), gm (GameManagerAutomation), battle
//              (BattleAutomation), ads (ServicesAutomation)
//   since      sfx vibrations (PresentationAutomation), analytics (ServicesAutomation),
//              particles (PresentationAutomation), then the driver's own logs
// Sections appear in `state` in this order. Each function finds what it reports anew at each
// call (the scene's game manager, the level's controller), so registering before the main scene
// is built is right: `state` reads null where there is nothing yet. Registering again replaces
// the entries in place.
#pragma once

namespace engine {
class Automation;
}

namespace game {

class GameAutomation {
 public:
  GameAutomation() = delete;

  static void Register(engine::Automation& automation);
};

}  // namespace game
