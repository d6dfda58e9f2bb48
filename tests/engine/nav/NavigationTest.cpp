/*
 * Runs agents over a mesh built from scene objects and checks how agent and object move together.
 * SetUp only creates the stage; each test calls Navigation::Build itself, so agents can be added
 * before or after a mesh exists. Frames then advances the engine, and results are read from the
 * object's transform. Navigation is reached through static calls, so tests that expect no mesh
 * rely on none being left by an earlier one.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavWalkable.h"
#include "engine/nav/Navigation.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

float Flat(glm::vec3 a, glm::vec3 b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// A stage: a 4 by 9 ground with a wall across the middle that leaves a gap on the right.
class NavigationTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    stage_ = scene().CreateObject("Stage");
    SceneObject* ground = scene().CreateObject("Ground", stage_);
    ground->transform().SetPosition({0, 0, -0.5f});
    // Sizes here are full extents, not halves: 4 by 9 around z = -0.5 covers x -2 to 2 and z -5 to
    // 4.
    ground->AddComponent<NavWalkable>()->size = {4.0f, 0.0f, 9.0f};
    SceneObject* wall = scene().CreateObject("Wall", stage_);
    wall->transform().SetPosition({-0.4f, 0.2f, 0});
    wall->transform().SetLocalScale({2, 1, 1});
    wall->AddComponent<NavObstacle>()->size = {1.6f, 0.4f, 0.2f};  // 3.2 wide once scaled
  }

  NavAgent* AddAgent(glm::vec3 position) {
    SceneObject* unit = scene().CreateObject("Unit", stage_);
    // Placed before the component is added, so the agent never starts out at the object's default
    // position.
    unit->transform().SetPosition(position);
    return unit->AddComponent<NavAgent>();
  }

  SceneObject* stage_ = nullptr;
};

TEST_F(NavigationTest, AgentWalksAroundTheObstacleAndItsObjectFollows) {
  ASSERT_TRUE(Navigation::Build(*stage_));
  NavAgent* agent = AddAgent({-1, 0, -2});
  ASSERT_TRUE(agent->SetDestination({-1, 0, 1.5f}));
  // The frame cap keeps an agent that gets stuck from looping forever; arrival is therefore
  // checked again after the loop.
  for (int frame = 0; frame < 60 * 10 && !agent->HasArrived(); ++frame) {
    Frames(1);
    const glm::vec3 p = agent->transform().position();
    ASSERT_FALSE(std::abs(p.x + 0.4f) < 1.6f && std::abs(p.z) < 0.1f) << "inside the wall";
    ASSERT_TRUE(Navigation::Mesh().IsOnMesh(p, 0.01f));
  }
  EXPECT_TRUE(agent->HasArrived());
  EXPECT_LT(Flat(agent->transform().position(), {-1, 0, 1.5f}), 0.03f);
}

TEST_F(NavigationTest, ObjectFacesWhereItWalks) {
  ASSERT_TRUE(Navigation::Build(*stage_));
  NavAgent* agent = AddAgent({-1, 0, -3});
  agent->SetDestination({1.5f, 0, -3});
  Frames(60);
  const glm::vec3 forward = agent->transform().Forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
  EXPECT_GT(agent->velocity().x, 0.5f);
}

TEST_F(NavigationTest, AgentsWaitingForTheMeshJoinWhenItIsBuilt) {
  NavAgent* agent = AddAgent({1, 0, -3});
  // The call reports failure, yet the destination is remembered: after the build the agent walks
  // there without being sent again.
  EXPECT_FALSE(agent->SetDestination({1, 0, -1}));
  EXPECT_FALSE(agent->IsOnNavMesh());
  Frames(30);
  EXPECT_EQ(agent->transform().position(), glm::vec3(1, 0, -3)) << "no mesh, no move";

  ASSERT_TRUE(Navigation::Build(*stage_));
  // No frame runs in between, so Build itself must take in the waiting agents.
  EXPECT_TRUE(agent->IsOnNavMesh());
  Frames(60 * 4);
  EXPECT_TRUE(agent->HasArrived());
  EXPECT_LT(Flat(agent->transform().position(), {1, 0, -1}), 0.03f);
}

TEST_F(NavigationTest, StopAndDisableHaltTheAgent) {
  ASSERT_TRUE(Navigation::Build(*stage_));
  NavAgent* agent = AddAgent({1, 0, -3});
  agent->SetDestination({1, 0, 3});
  Frames(30);
  agent->Stop();
  // Clears the remaining speed as well, so that the position can be compared exactly 30 frames
  // later.
  agent->SetVelocity({0, 0, 0});
  const glm::vec3 stopped = agent->transform().position();
  Frames(30);
  EXPECT_EQ(agent->transform().position(), stopped);
  EXPECT_TRUE(agent->IsStopped());

  // A new destination is enough to end the stop; no separate resume call is made.
  agent->SetDestination({1, 0, 3});
  Frames(30);
  EXPECT_GT(agent->transform().position().z, stopped.z + 0.2f);

  agent->SetEnabled(false);
  // Disabling takes the agent off the mesh at once, without waiting for a frame.
  EXPECT_FALSE(agent->IsOnNavMesh());
  const glm::vec3 disabledAt = agent->transform().position();
  Frames(30);
  EXPECT_EQ(agent->transform().position(), disabledAt);

  agent->SetEnabled(true);  // joins where the object stands; walks where it is sent
  agent->SetDestination({-1, 0, -3});
  Frames(30);
  EXPECT_LT(agent->transform().position().x, disabledAt.x - 0.2f);
}

TEST_F(NavigationTest, MovingTheObjectFromCodeMovesTheAgent) {
  ASSERT_TRUE(Navigation::Build(*stage_));
  NavAgent* agent = AddAgent({1, 0, -3});
  agent->SetDestination({1, 0, -2.5f});
  Frames(120);
  ASSERT_TRUE(agent->HasArrived());
  // Moves the object 2.5 units, from about (1, -2.5) to (-1, -4) in x and z. The agent has to
  // adopt the new place before it walks on, or the next frame would write its old position back
  // over the object's.
  agent->transform().SetPosition({-1, 0, -4});  // a clone put where its original stands
  agent->SetDestination({-1, 0, -3.5f});
  Frames(1);
  // One frame of walking is allowed for, hence the small tolerance.
  EXPECT_LT(Flat(agent->transform().position(), {-1, 0, -4}), 0.05f);
  Frames(120);
  EXPECT_LT(Flat(agent->transform().position(), {-1, 0, -3.5f}), 0.03f);
}

TEST_F(NavigationTest, AgentsThatDoNotAvoidEachOtherCanMeet) {
  // Two sides: each keeps apart from its own layer only, so opposing units walk into each
  // other (and their contact volumes can touch).
  ASSERT_TRUE(Navigation::Build(*stage_));
  NavAgent* player = AddAgent({1, 0, -3});
  NavAgent* enemy = AddAgent({1, 0, -1});
  player->object().SetLayer(8);
  enemy->object().SetLayer(9);
  player->avoids = {8};
  enemy->avoids = {9};
  // Called once the layer and avoids are both set, so the running agents take up the changed
  // values.
  player->ApplyParams();
  enemy->ApplyParams();
  player->SetDestination({1, 0, -1});
  enemy->SetDestination({1, 0, -3});
  // Starts above the 2 units that separate the agents, so the first frame always replaces it.
  float closest = 10.0f;
  for (int frame = 0; frame < 180; ++frame) {
    Frames(1);
    closest =
        std::min(closest, Flat(player->transform().position(), enemy->transform().position()));
  }
  // Both walk the line x = 1 towards each other's start, so a sidestep would keep this distance
  // larger.
  EXPECT_LT(closest, 0.02f);
}

TEST_F(NavigationTest, BuildWithoutWalkableGroundFails) {
  // Stands outside the stage, whose ground must not count: Build takes walkables from the object
  // it is given, not from the whole scene.
  SceneObject* empty = scene().CreateObject("Empty");
  Log::SetQuiet(true);
  EXPECT_FALSE(Navigation::Build(*empty));
  Log::SetQuiet(false);
  EXPECT_FALSE(Navigation::IsReady());
  NavAgent* agent = AddAgent({0, 0, 0});
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
}

}  // namespace
}  // namespace engine
