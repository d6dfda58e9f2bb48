/*
 * Walks agents over a small navigation mesh built from a floor box and a wall, without a scene or
 * the engine's frame loop. The usual path is to add an agent, give it a destination and call
 * Update with a fixed step until it has arrived. Along the way the tests check that agents stay on
 * the mesh, keep apart, respect their limits and share flow fields. The last tests cover stale
 * ids, places off the mesh and a crowd without a mesh.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Check.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Distance over the ground only: goals may lie above or below the mesh, and height should not
// count.
float Flat(glm::vec3 a, glm::vec3 b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// A floor 4 by 9 with a wall across the middle that leaves a gap at the right-hand edge.
class CrowdTest : public ::testing::Test {
 protected:
  // Centre, rotation without any turn, and half extents. The wall spans x from -2.0 to 1.2 and z
  // from -0.1 to 0.1; the floor reaches x = 2.0, so the gap is 0.8 wide before the agents' radius
  // is taken off.
  static constexpr NavBox kWall{{-0.4f, 0.2f, 0}, {1, 0, 0, 0}, {1.6f, 0.2f, 0.1f}};

  void SetUp() override {
    NavMeshBuilder builder;
    builder.AddWalkableBox({{0, -0.05f, -0.5f}, {1, 0, 0, 0}, {2.0f, 0.05f, 4.5f}});
    builder.AddObstacle(kWall);
    mesh_ = builder.Build();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a mesh that
    // failed to build.
    ASSERT_TRUE(mesh_.IsValid());
    crowd_.Init(mesh_);
  }

  bool InsideWall(glm::vec3 p) const {
    return std::abs(p.x - kWall.center.x) < kWall.halfExtents.x &&
           std::abs(p.z - kWall.center.z) < kWall.halfExtents.z;
  }

  // Runs frames until every agent has arrived, or the time is up; checks each frame that all
  // stay on the mesh. Returns the seconds it took (or the limit).
  float RunUntilArrived(const std::vector<CrowdAgentId>& agents, float limit) {
    float t = 0;
    for (; t < limit; t += kFrame) {
      bool all = true;
      for (CrowdAgentId a : agents) all &= crowd_.HasArrived(a);
      // Checked before the update, so agents that are already there take no time at all.
      if (all) break;
      crowd_.Update(kFrame);
      for (CrowdAgentId a : agents) {
        const glm::vec3 p = crowd_.Position(a);
        EXPECT_TRUE(mesh_.IsOnMesh(p, 0.01f)) << "off the mesh at " << p.x << "," << p.z;
        EXPECT_FALSE(InsideWall(p));
        // Stops at the first bad position; otherwise one stray agent would report again in each
        // following frame.
        if (HasFailure()) return t;
      }
    }
    return t;
  }

  NavMesh mesh_;
  Crowd crowd_;
};

TEST_F(CrowdTest, AgentWalksAroundTheWallToAGoalBehindIt) {
  const CrowdAgentId agent = crowd_.AddAgent({-1, 0, -2}, {});
  ASSERT_TRUE(crowd_.SetDestination(agent, {-1, 0, 1.5f}));
  // Straight through the wall the way is 3.5 units, or 3.5 s at 1 unit per second, so the lower
  // bound of 6 s tells the two routes apart.
  const float took = RunUntilArrived({agent}, 20.0f);
  EXPECT_TRUE(crowd_.HasArrived(agent));
  EXPECT_LT(Flat(crowd_.Position(agent), {-1, 0, 1.5f}), 0.03f);
  // Around the gap at x = 1.2..1.9 and back: about 6.4 units at 1 unit per second.
  EXPECT_LT(took, 8.0f);
  EXPECT_GT(took, 6.0f) << "it cannot have gone through the wall";
}

TEST_F(CrowdTest, ManyAgentsGoAroundTheWallAndStayOnTheMesh) {
  std::vector<CrowdAgentId> agents;
  for (int i = 0; i < 60; ++i) {
    // Three rows of twenty, 0.1 apart along x and 0.12 along z.
    agents.push_back(crowd_.AddAgent({-1.5f + 0.1f * (i % 20), 0, -2.0f - 0.12f * (i / 20)}, {}));
    crowd_.SetDestination(agents.back(), {0.0f, 0, 2.5f});
  }
  RunUntilArrived(agents, 30.0f);
  for (CrowdAgentId a : agents) EXPECT_TRUE(crowd_.HasArrived(a));
  EXPECT_EQ(crowd_.FlowFieldCount(), 1) << "one destination, one field";
}

TEST_F(CrowdTest, AgentsSpreadAroundTheirGoalInsteadOfStacking) {
  std::vector<CrowdAgentId> agents;
  for (int i = 0; i < 40; ++i) {
    // All from the very same spot, the way clones appear.
    agents.push_back(crowd_.AddAgent({0.5f, 0, -3.0f}, {}));
    crowd_.SetDestination(agents.back(), {0.5f, 0, -1.0f});
  }
  RunUntilArrived(agents, 15.0f);
  // One more second after arrival lets the agents finish spreading before the gaps are measured.
  for (int frame = 0; frame < 60; ++frame) crowd_.Update(kFrame);
  float closest = 1e9f;
  float farthest = 0.0f;
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(crowd_.HasArrived(agents[i]));
    farthest = std::max(farthest, Flat(crowd_.Position(agents[i]), {0.5f, 0, -1.0f}));
    // Starting at i + 1 visits each pair once and never compares an agent with itself.
    for (size_t j = i + 1; j < agents.size(); ++j) {
      closest = std::min(closest, Flat(crowd_.Position(agents[i]), crowd_.Position(agents[j])));
    }
  }
  EXPECT_GT(closest, 0.08f) << "two radii are 0.1";
  EXPECT_LT(farthest, 0.8f) << "gathered around the goal";
}

// How crowded a frame was: each agent lists the ones within its reach that it keeps apart
// from, at most maxNeighbours (6) of them.
TEST_F(CrowdTest, NeighbourLinksCountWhatEachAgentKeptApartFrom) {
  struct Case {
    const char* name;
    int agents;
    float spacing;       // along x, from one agent to the next
    uint32_t otherSide;  // every second agent's group; everyone avoids group 1 only
    uint32_t links;
  };
  // Links have a direction: a close pair that avoids each other counts 2. Ten agents on one spot
  // have nine neighbours each but keep six, which makes 60. With groups 1 and 2, only the second
  // agent finds someone of group 1 to avoid, so there is 1.
  const Case cases[] = {
      {"far apart", 2, 1.0f, 1, 0},
      {"a close pair", 2, 0.06f, 1, 2},
      {"ten on one spot keep six each", 10, 0.0f, 1, 60},
      {"only the second side keeps apart from the first", 2, 0.06f, 2, 1},
  };
  for (const Case& c : cases) {
    // Init starts the crowd afresh; agents left from the last case would stand near the same spot
    // and add links.
    crowd_.Init(mesh_);
    for (int i = 0; i < c.agents; ++i) {
      CrowdAgentParams params;
      params.group = i % 2 == 0 ? 1u : c.otherSide;
      params.avoids = 1;
      crowd_.AddAgent({0.5f + c.spacing * static_cast<float>(i), 0, -3.0f}, params);
    }
    crowd_.Update(kFrame);
    EXPECT_EQ(crowd_.NeighbourLinks(), c.links) << c.name;
  }
}

TEST_F(CrowdTest, StopHaltsTheAgentUntilANewDestination) {
  const CrowdAgentId agent = crowd_.AddAgent({1, 0, -3}, {});
  crowd_.SetDestination(agent, {1, 0, -1});
  for (int frame = 0; frame < 30; ++frame) crowd_.Update(kFrame);
  crowd_.Stop(agent);
  // Stop alone brakes over several frames. Setting the velocity to zero makes the position read
  // next the final one, which can then be compared exactly.
  crowd_.SetVelocity(agent, {0, 0, 0});
  const glm::vec3 stoppedAt = crowd_.Position(agent);
  // Others walking into it do not push it either.
  for (int i = 0; i < 10; ++i) {
    // Ten walkers are sent to the very spot where the stopped agent stands, so they press against
    // it for four seconds.
    crowd_.SetDestination(crowd_.AddAgent({1, 0, -3.5f - 0.1f * i}, {}), stoppedAt);
  }
  for (int frame = 0; frame < 240; ++frame) crowd_.Update(kFrame);
  EXPECT_TRUE(crowd_.IsStopped(agent));
  EXPECT_EQ(crowd_.Position(agent), stoppedAt);
  EXPECT_EQ(crowd_.Velocity(agent), glm::vec3(0.0f));

  // A new destination is enough to undo Stop; no separate call is needed.
  crowd_.SetDestination(agent, {1, 0, -0.5f});
  EXPECT_FALSE(crowd_.IsStopped(agent));
  for (int frame = 0; frame < 30; ++frame) crowd_.Update(kFrame);
  EXPECT_GT(crowd_.Position(agent).z, stoppedAt.z + 0.1f);
}

TEST_F(CrowdTest, StopBrakesWithTheAcceleration) {
  CrowdAgentParams params;
  params.acceleration = 2.0f;
  const CrowdAgentId agent = crowd_.AddAgent({1, 0, -3}, params);
  crowd_.SetDestination(agent, {1, 0, 3});
  // At 2 units per second squared, the speed of 1 is reached after half a second, so the agent is
  // at full speed when it stops.
  for (int frame = 0; frame < 60; ++frame) crowd_.Update(kFrame);
  EXPECT_NEAR(glm::length(crowd_.Velocity(agent)), 1.0f, 1e-3f);
  crowd_.Stop(agent);
  crowd_.Update(kFrame);
  // One frame of braking takes off 2 / 60, about 0.033, and leaves about 0.967. Standing still
  // takes half a second, which the 60 frames below cover.
  EXPECT_NEAR(glm::length(crowd_.Velocity(agent)), 1.0f - 2.0f * kFrame, 1e-3f);
  for (int frame = 0; frame < 60; ++frame) crowd_.Update(kFrame);
  EXPECT_EQ(crowd_.Velocity(agent), glm::vec3(0.0f));
}

TEST_F(CrowdTest, DestinationOffTheMeshBecomesItsNearestPoint) {
  const CrowdAgentId agent = crowd_.AddAgent({0, 0, -3}, {});
  const glm::vec3 inWall(-0.4f, 0.2f, 0.02f);  // inside the wall, nearer its far side
  const glm::vec3 outside(6.0f, 0.0f, -2.0f);  // beside the floor
  // The agent is not put back between the targets: it goes around the wall to the far side first
  // and then has to return.
  for (const glm::vec3& target : {inWall, outside}) {
    ASSERT_TRUE(crowd_.SetDestination(agent, target));
    const glm::vec3 expected = *mesh_.NearestPoint(target);
    // The stored destination may differ from the nearest point by less than one grid cell.
    EXPECT_LT(Flat(crowd_.Destination(agent), expected), crowd_.Grid().CellSize());
    RunUntilArrived({agent}, 20.0f);
    EXPECT_TRUE(crowd_.HasArrived(agent));
    EXPECT_LT(Flat(crowd_.Position(agent), expected), 0.06f);
  }
}

TEST_F(CrowdTest, SpeedAccelerationAndTurningHaveTheirLimits) {
  CrowdAgentParams params;
  params.speed = 0.8f;
  params.acceleration = 4.0f;
  params.angularSpeed = 90.0f;
  // Facing -z, sent toward +x: it has a quarter turn to make.
  const CrowdAgentId agent = crowd_.AddAgent({-1, 0, -3}, params, 180.0f);
  crowd_.SetDestination(agent, {1.5f, 0, -3});
  crowd_.Update(kFrame);
  // From rest, the first frame can add no more than 4 / 60, about 0.067. Full speed of 0.8 follows
  // after 0.2 s.
  EXPECT_NEAR(glm::length(crowd_.Velocity(agent)), 4.0f * kFrame, 1e-4f);
  float maxSpeed = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    const glm::quat before = crowd_.Rotation(agent);
    crowd_.Update(kFrame);
    // The new rotation times the inverse of the old one is the turn made in this frame. At 90
    // degrees per second that is at most 1.5 degrees, so the quarter turn fills about a second.
    const float turned = glm::degrees(glm::angle(crowd_.Rotation(agent) * glm::inverse(before)));
    EXPECT_LE(turned, 90.0f * kFrame + 1e-2f);
    maxSpeed = std::max(maxSpeed, glm::length(crowd_.Velocity(agent)));
  }
  EXPECT_NEAR(maxSpeed, 0.8f, 1e-3f);
  const glm::vec3 forward = crowd_.Rotation(agent) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f) << "after a second it faces where it walks";
}

TEST_F(CrowdTest, StoppingDistanceEndsTheWalkShortOfTheGoal) {
  CrowdAgentParams params;
  params.stoppingDistance = 0.5f;
  const CrowdAgentId agent = crowd_.AddAgent({1, 0, -3.5f}, params);
  crowd_.SetDestination(agent, {1, 0, -1.5f});
  RunUntilArrived({agent}, 10.0f);
  // Another second shows that the agent stays where it stopped and does not creep on toward the
  // goal.
  for (int frame = 0; frame < 60; ++frame) crowd_.Update(kFrame);
  EXPECT_TRUE(crowd_.HasArrived(agent));
  EXPECT_NEAR(crowd_.RemainingDistance(agent), 0.5f, 0.03f);
}

TEST_F(CrowdTest, DestinationsShareFlowFields) {
  const glm::vec3 goals[] = {{-1.1f, 0, 1.8f}, {0, 0, 1.8f}, {1.1f, 0, 1.8f}};
  for (int i = 0; i < 90; ++i) {
    const CrowdAgentId a = crowd_.AddAgent({-1.5f + 0.03f * i, 0, -3}, {});
    // The small offsets make fifteen different destinations, five around each goal, at most 0.04
    // apart. They still have to share one field per goal, and the fields are there without an
    // Update.
    crowd_.SetDestination(a, goals[i % 3] + glm::vec3(0.01f * (i % 5), 0, 0));
  }
  EXPECT_EQ(crowd_.FlowFieldCount(), 3);
}

TEST_F(CrowdTest, RemovedAgentsGoStale) {
  const CrowdAgentId a = crowd_.AddAgent({0, 0, -3}, {});
  crowd_.RemoveAgent(a);
  EXPECT_FALSE(crowd_.IsValid(a));
#if LANEFALL_CHECKS
  // The death test runs its statement in a child process, so the crowd here is unchanged and the
  // lines below work in both builds.
  EXPECT_DEATH(crowd_.SetDestination(a, {0, 0, -1}), "stale crowd agent id");
#else
  EXPECT_FALSE(crowd_.SetDestination(a, {0, 0, -1}));
#endif
  const CrowdAgentId b = crowd_.AddAgent({0, 0, -3}, {});
  // The freed slot is used again, yet the old id stays invalid. Comparing the index alone would
  // mistake the new agent for the old one.
  EXPECT_EQ(b.index, a.index);
  EXPECT_FALSE(crowd_.IsValid(a));
  EXPECT_TRUE(crowd_.IsValid(b));
  EXPECT_EQ(crowd_.AgentCount(), 1u);
}

TEST_F(CrowdTest, AgentsPlacedOffTheMeshStartOnIt) {
  const CrowdAgentId a = crowd_.AddAgent({-0.4f, 0, 0}, {});  // in the wall
  const CrowdAgentId b = crowd_.AddAgent({9, 0, 9}, {});      // far outside
  EXPECT_TRUE(mesh_.IsOnMesh(crowd_.Position(a), 0.01f));
  EXPECT_TRUE(mesh_.IsOnMesh(crowd_.Position(b), 0.01f));
  // Warp to a place beside the floor ends on the mesh too, just as AddAgent does.
  crowd_.Warp(a, {5, 0, -10});
  EXPECT_TRUE(mesh_.IsOnMesh(crowd_.Position(a), 0.01f));
}

TEST(Crowd, WithoutAMeshItHoldsNoAgents) {
  Crowd crowd;
  crowd.Init(NavMesh());
  EXPECT_FALSE(crowd.IsReady());
  EXPECT_TRUE(crowd.AddAgent({0, 0, 0}, {}).IsNull());
  // There is nothing to expect here except that an update without a mesh returns.
  crowd.Update(kFrame);
}

}  // namespace
}  // namespace engine
