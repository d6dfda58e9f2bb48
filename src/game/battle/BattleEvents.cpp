/*
 * Keeps a short shared list of battle events that several readers can read independently. Raise
 * and ReadNew both prune the list by frame first; reading removes nothing for others, as it only
 * moves the reader's own cursor.
 */
#include "game/battle/BattleEvents.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace game {

std::vector<BattleEvent>& BattleEvents::Kept() {
  static std::vector<BattleEvent> kept;
  static const bool clearsOnReset = [] {
    // Only the list is cleared on a reset. The sequence keeps counting, so a cursor that outlives
    // the reset still matches later events.
    engine::Engine::Get().AddResetListener([] { kept.clear(); });
    return true;
  }();
  (void)clearsOnReset;
  return kept;
}

void BattleEvents::DropOld(uint64_t frame) {
  // In frame 10 the events of frames 9 and 10 stay and those of frame 8 go. Adding on the left
  // avoids unsigned wraparound at frame 0.
  std::erase_if(Kept(), [frame](const BattleEvent& e) { return e.frame + 1 < frame; });
}

void BattleEvents::Raise(BattleEvent::Kind kind, engine::SceneObject* source) {
  const uint64_t frame = engine::Time::frameCount();
  DropOld(frame);
  Kept().push_back({kind, source, frame, ++lastSequence_});
}

std::vector<BattleEvent> BattleEvents::ReadNew(Cursor& cursor) {
  const uint64_t frame = engine::Time::frameCount();
  DropOld(frame);
  std::vector<BattleEvent> fresh;
  for (const BattleEvent& e : Kept()) {
    if (e.sequence >= cursor.next) fresh.push_back(e);
  }
  cursor.next = lastSequence_ + 1;
  return fresh;
}

}  // namespace game
