#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSystems.h"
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

class FrameOrderTest : public testing_support::EngineFixture {
 protected:
  // Puts the real tween and animator systems back after the test replaced them.
  void TearDown() override {
    Engine& engine = Engine::Get();
    engine.Detach(FrameSystem::Tweens);
    engine.Detach(FrameSystem::Animators);
    engine.Attach(FrameSystem::Tweens, [] { engine::TweenManager::Get().Update(); });
    engine.Attach(FrameSystem::Animators, [] { engine::Animator::AdvanceAll(); });
    EngineFixture::TearDown();
  }
};

TEST_F(FrameOrderTest, SystemsRunInTheListsOrderWhateverOrderTheyCameIn) {
  engine::TweenManager::Get();
  engine::Animator::AdvanceAll();
  Engine& engine = Engine::Get();
  std::vector<std::string> ran;
  engine.Detach(FrameSystem::Tweens);
  engine.Detach(FrameSystem::Animators);
  engine.Attach(FrameSystem::Animators, [&ran] { ran.push_back("animators"); });
  engine.Attach(FrameSystem::Tweens, [&ran] {
    ran.push_back("tweens");
    // One that leaves during its phase no longer runs in it.
    Engine::Get().Detach(FrameSystem::Animators);
  });
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"tweens"});
  ran.clear();
  engine.Attach(FrameSystem::Animators, [&ran] { ran.push_back("animators"); });
  engine.Detach(FrameSystem::Tweens);
  engine.Attach(FrameSystem::Tweens, [&ran] { ran.push_back("tweens"); });
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"tweens", "animators"}));
}

#if LANEFALL_CHECKS
TEST_F(FrameOrderTest, FillingAFilledSlotIsAMistake) {
  engine::TweenManager::Get();
  EXPECT_DEATH(Engine::Get().Attach(FrameSystem::Tweens, [] {}), "already filled");
}
#endif

}  // namespace
