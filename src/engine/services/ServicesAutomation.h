// ServicesAutomation: what the automation sees of the local services.
//
//   set ads ready|none|fail   the ad mediation's answer from now on (AdMediation::SetNextAnswer)
//   ad close                  taps the close button of the rewarded-video panel (an error while
//                             no video shows or its countdown still runs)
//   ad click                  taps the video itself
//   state.ads                 {"available", "showing", "closeShown", "answer"}
//   state.since.analytics     [{"name", "params"}...]: the events logged since the previous state
//
// Register() adds the "ads" state section, the "analytics" since section, the "ads" setter and
// the `ad` command, each after what is registered already (a second call replaces them). The
// game calls it with its own registrations, at start-up.
#pragma once

namespace engine {

class Automation;

class ServicesAutomation {
 public:
  static void Register(Automation& automation);
};

}  // namespace engine
