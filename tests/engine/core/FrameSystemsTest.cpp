#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSystems.h"
#include "engine/nav/Navigation.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::FrameSystem;

TEST(FrameSystems, TheListHoldsEverySystemOnceWithItsPhasesInFrameOrder) {
  std::vector<int> seen(engine::kFrameSystemCount, 0);
  engine::Phase last = engine::Phase::Events;
  for (const engine::FrameSlot& slot : engine::kFrameOrder) {
    ++seen[static_cast<size_t>(slot.system)];
    EXPECT_GE(slot.phase, last) << slot.name << " runs in an earlier phase than the one above it";
    last = slot.phase;
  }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 1) << "system " << i;
}

// Replaces the navigation and tween systems (both in the animate phase, navigation first in the
// list) and puts the real ones back afterwards. Both modules have filled their slots before the
// test starts, so neither fills it again later.
class FrameOrderTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::TweenManager::Get();
    engine::Navigation::Clear();
  }
  void TearDown() override {
    Engine& engine = Engine::Get();
    engine.Detach(FrameSystem::Navigation);
    engine.Detach(FrameSystem::Tweens);
    engine.Attach(FrameSystem::Navigation,
                  [] { engine::Navigation::Update(engine::Time::deltaTime()); });
    engine.Attach(FrameSystem::Tweens, [] { engine::TweenManager::Get().Update(); });
    EngineFixture::TearDown();
  }
  void Replace(FrameSystem system, Engine::Hook hook) {
    Engine::Get().Detach(system);
    Engine::Get().Attach(system, std::move(hook));
  }
};

TEST_F(FrameOrderTest, SystemsRunInTheListsOrderWhateverOrderTheyCameIn) {
  std::vector<std::string> ran;
  Replace(FrameSystem::Tweens, [&ran] { ran.push_back("tweens"); });  // the later one first
  Replace(FrameSystem::Navigation, [&ran] { ran.push_back("navigation"); });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"navigation", "tweens"}));
  ran.clear();
  // One that leaves during its phase no longer runs in it.
  Replace(FrameSystem::Navigation, [&ran] {
    ran.push_back("navigation");
    Engine::Get().Detach(FrameSystem::Tweens);
  });
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"navigation"});
}

#if LANEFALL_CHECKS
TEST_F(FrameOrderTest, FillingAFilledSlotIsAMistake) {
  EXPECT_DEATH(Engine::Get().Attach(FrameSystem::Tweens, [] {}), "already filled");
}
#endif

}  // namespace
