// WebAutomationDriver: the automation driver of the browser build.
//
// The test page passes a script (the same commands as `--script`, one a line) with
//   lanefall.run("tap Play\nframes 30\nstate")   // a promise of the printed JSON objects
// and gets back every object the script printed, in order, as one JSON array. The page keeps
// running on its animation frames meanwhile: `frames N` and `wait S` take real frames of the
// main loop (the page draws them); every other command runs at once, before a frame. The page
// hands over one script at a time (lanefall.run chains them).
#pragma once

namespace engine {

class WebAutomationDriver {
 public:
  // The main loop calls these around each frame.
  static void BeforeFrame();
  static void AfterFrame();
};

}  // namespace engine
