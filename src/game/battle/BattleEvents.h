// BattleEvents: what the battle tells the screens.
//
// Battle code raises an event where the thing happens (in a contact during a fixed step, in a
// tower's frame); the HUD and whoever else listens read the events afterwards, in their own
// frame, in the order they were raised. So the battle names no screen: nothing in the battle
// includes a UI header.
//
// Each reader keeps its own cursor and reads what was raised since its last read. An event is
// kept for the frame it was raised in and the next one, so a reader that reads once a frame,
// before or after the code that raises in that frame, misses nothing; older events are dropped
// as new ones come, so nothing piles up while no one reads (a battle test without a HUD).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace game {

struct BattleEvent {
  enum class Kind {
    ScoreChanged,  // TempScore changed (a player unit traded with an enemy unit)
    OutOfEnergy,   // a tower's spawn found no whole point of energy
    TowerFell,     // a player or enemy tower's health ran out; `source` is the tower
  };
  Kind kind;
  engine::Ref<engine::SceneObject> source;  // what raised it, where that matters
  uint64_t frame = 0;                       // the frame it was raised in
  uint64_t sequence = 0;                    // 1, 2, 3... in the order raised
};

class BattleEvents {
 public:
  static void Raise(BattleEvent::Kind kind, engine::SceneObject* source = nullptr);

  // A reader's place in the events: the sequence number of the next event it has not read.
  struct Cursor {
    uint64_t next = 1;
  };
  // The events raised since `cursor` last read (of this frame and the last), oldest first;
  // moves the cursor past them.
  static std::vector<BattleEvent> ReadNew(Cursor& cursor);

 private:
  static void DropOld(uint64_t frame);
  static std::vector<BattleEvent>& Kept();
  static inline uint64_t lastSequence_ = 0;
};

}  // namespace game
