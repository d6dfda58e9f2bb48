// ServicesAutomation: what the automation sees of the local services.
//
//   set ads ready|none|fail   the ad mediation's answer from now on (AdMediation::SetNextAnswer)
//   ad close                  taps the close button of the rewarded-video panel (an error while
//                             no video shows or its countdown still runs)
//   ad click                  taps the video itself
//   state.ads                 {"available", "showing", "closeShown", "answer"}
//   state.since.analytics     [{"name", "params"}...]: the events logged since the previous state
//
// Register() runs once when the program starts; the registrations stay for the whole run.
#pragma once

namespace engine {

class ServicesAutomation {
 public:
  static void Register();
};

}  // namespace engine
