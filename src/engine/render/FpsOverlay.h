// FpsOverlay: the frames per second and the frame time in the window's bottom-left corner, for
// players and testers (--show-fps), over everything else the UI draws.
//
// The figures are those of the last half second of real time: frames counted, their mean
// duration. Every five seconds the same figures go to the log as one information line, so a
// run without anyone watching the window leaves them too.
#pragma once

namespace engine {

class FpsOverlay {
 public:
  static void Enable();  // from now on, every frame; safe to call twice

  // The figures now shown (0 before the first half second has passed).
  static float FramesPerSecond();
  static float FrameMilliseconds();
};

}  // namespace engine
