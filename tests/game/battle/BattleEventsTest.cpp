/*
 * Checks the battle's event queue, where raisers and readers need not run in a fixed order within
 * a frame. Each reader holds its own cursor, and ReadNew returns what was raised since that cursor
 * last read and moves it on. Events outlive the frame they were raised in by one more, then they
 * are dropped.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "game/battle/BattleEvents.h"

namespace battle_test {
namespace {

using game::BattleEvent;
using game::BattleEvents;
using Kind = BattleEvent::Kind;

std::vector<Kind> KindsOf(const std::vector<BattleEvent>& events) {
  std::vector<Kind> kinds;
  for (const BattleEvent& e : events) kinds.push_back(e.kind);
  return kinds;
}

class BattleEventsTest : public BattleFixture {};

TEST_F(BattleEventsTest, EachReaderGetsEveryEventOnceInOrder) {
  BattleEvents::Cursor early, late;
  // Moves both cursors past anything raised earlier, so that only the two events below count.
  BattleEvents::ReadNew(early);
  BattleEvents::ReadNew(late);
  BattleEvents::Raise(Kind::ScoreChanged);
  BattleEvents::Raise(Kind::OutOfEnergy);
  EXPECT_EQ(KindsOf(BattleEvents::ReadNew(early)),
            (std::vector<Kind>{Kind::ScoreChanged, Kind::OutOfEnergy}));
  EXPECT_TRUE(BattleEvents::ReadNew(early).empty());
  // A reader that reads in the next frame (it ran before the raiser) still gets them.
  Frames(1);
  EXPECT_EQ(KindsOf(BattleEvents::ReadNew(late)),
            (std::vector<Kind>{Kind::ScoreChanged, Kind::OutOfEnergy}));
}

TEST_F(BattleEventsTest, NothingOlderThanTheLastFrameIsKept) {
  // This cursor has never read, so it would also return the first event if that were still kept
  // after two frames.
  BattleEvents::Cursor away;
  BattleEvents::Raise(Kind::ScoreChanged);
  Frames(2);
  BattleEvents::Raise(Kind::OutOfEnergy);
  EXPECT_EQ(KindsOf(BattleEvents::ReadNew(away)), std::vector<Kind>{Kind::OutOfEnergy});
}

TEST_F(BattleEventsTest, AFallingTowerTellsWhichOne) {
  MakeLevel();
  StartPlay();
  game::EnemyTower* tower = AddEnemyTower("EnemyTower", {0.0f, 0.0f, 1.8f});
  Frames(1);
  BattleEvents::Cursor cursor;
  // Skips whatever setting up the level and the tower may have raised.
  BattleEvents::ReadNew(cursor);
  tower->TakeDamage(10);
  EXPECT_TRUE(BattleEvents::ReadNew(cursor).empty());  // a hit is no fall
  tower->TakeDamage(100000);
  const std::vector<BattleEvent> events = BattleEvents::ReadNew(cursor);
  ASSERT_EQ(KindsOf(events), std::vector<Kind>{Kind::TowerFell});
  EXPECT_EQ(events[0].source.get(), &tower->object());
}

}  // namespace
}  // namespace battle_test
