// MusicSwitch: the player's music setting, applied to the music source.
//
// Music plays only while both sound and music are on. Set stores the music setting (saved at
// once) and applies it; Apply brings the music source in line after the sound setting changed
// or the music started.
#pragma once

namespace game {

class MusicSwitch {
 public:
  MusicSwitch() = delete;

  static void Set(bool on);
  static void Apply();
};

}  // namespace game
