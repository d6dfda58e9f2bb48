// Crowd movement per frame: our Crowd against DetourCrowd, with the same agents, goals and
// navigation mesh, and the same steering: separation from neighbours only (DetourCrowd's
// velocity-sampling avoidance off, as ours has none).
//
// The battlefield floor (4 by 9.6 world units) with obstacles in each lane; agents start
// scattered over the player's half and walk to the enemy tower of their lane (three goals). An
// agent that comes within reach of its tower is used up and leaves the crowd, as a unit does
// on touching a tower, in both crowds alike. The timed part is the update of seconds 1 to 4 of
// the walk, once the crowd has spread from its spawn and while nearly every agent is still on
// its way; a second, untimed run follows both crowds to the end and counts the arrivals.
//
// The field stays the same size at every count, so 5,000 agents stand five times as densely as
// 1,000 and each one has more neighbours to keep apart from. A second line of our crowd grows
// the field with the count instead (wider and longer by the square root of count / 1,000, the
// obstacles and goals with it), so that its growth measures the crowd at one density; both
// report the neighbours each agent kept per frame.

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FastestRecorder.h"
#include "FieldScale.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 60;     // the first second: the crowd spreads from its spawn
constexpr int kTimedFrames = 180;     // the next three seconds of walking
constexpr int kMaxFrames = 60 * 90;   // the end of the untimed run
constexpr float kTowerReach = 0.25f;  // world units: close enough to touch the tower
constexpr float kRadius = 0.05f;
constexpr float kHeight = 0.15f;
constexpr float kSpeed = 1.0f;
constexpr float kAcceleration = 8.0f;
const glm::vec3 kGoals[3] = {{-1.1f, 0, 1.8f}, {0, 0, 1.8f}, {1.1f, 0, 1.8f}};

glm::vec3 Goal(int lane, float scale) {
  return bench::Scaled(kGoals[lane], scale);
}

// The floor with its obstacles, wider and longer by `scale` (heights stay).
const engine::NavMesh& Level(float scale = 1.0f) {
  static std::map<float, engine::NavMesh> meshes;
  auto found = meshes.find(scale);
  if (found != meshes.end()) return found->second;
  engine::NavMeshBuilder builder;
  const glm::vec3 half(scale, 1.0f, scale);
  builder.AddWalkableBox({bench::Scaled({0, -0.05f, -0.2f}, scale),
                          {1, 0, 0, 0},
                          glm::vec3(2.0f, 0.05f, 4.8f) * half});
  for (const glm::vec3& goal : kGoals) {
    builder.AddObstacle({bench::Scaled({goal.x, 0.2f, -0.4f}, scale),
                         {1, 0, 0, 0},
                         glm::vec3(0.3f, 0.2f, 0.1f) * half});
    builder.AddObstacle({bench::Scaled({goal.x + 0.45f, 0.2f, 0.8f}, scale),
                         {1, 0, 0, 0},
                         glm::vec3(0.12f, 0.2f, 0.12f) * half});
  }
  return meshes.emplace(scale, builder.Build()).first->second;
}

struct Start {
  glm::vec3 position;
  int goal;
};

// The same agents for both crowds: scattered over the player's half, heading for their lane.
std::vector<Start> Starts(int count, float scale = 1.0f) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> x(-1.85f, 1.85f);
  std::uniform_real_distribution<float> z(-4.6f, -1.4f);
  std::vector<Start> starts;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 p(x(random), 0.0f, z(random));
    const int lane = p.x < -0.55f ? 0 : (p.x > 0.55f ? 2 : 1);
    starts.push_back({bench::Scaled(p, scale), lane});
  }
  return starts;
}

bool Reached(glm::vec3 p, glm::vec3 goal) {
  return glm::distance(glm::vec2(p.x, p.z), glm::vec2(goal.x, goal.z)) <= kTowerReach;
}

// --- Ours

class OursRun {
 public:
  explicit OursRun(int count, bool sameDensity = false)
      : scale_(sameDensity ? bench::SameDensityScale(count) : 1.0f) {
    engine::CrowdSettings settings;
    settings.capacity = static_cast<uint32_t>(count);
    crowd_.Init(Level(scale_), settings);
    engine::CrowdAgentParams params;
    params.radius = kRadius;
    params.speed = kSpeed;
    params.acceleration = kAcceleration;
    for (const Start& s : Starts(count, scale_)) {
      const engine::CrowdAgentId id = crowd_.AddAgent(s.position, params);
      crowd_.SetDestination(id, Goal(s.goal, scale_));
      agents_.push_back({id, s.goal});
    }
  }
  void Update() { crowd_.Update(kFrame); }
  // Uses up the agents at their towers; returns how many are left.
  size_t Consume() {
    for (size_t i = 0; i < agents_.size();) {
      if (Reached(crowd_.Position(agents_[i].id), Goal(agents_[i].goal, scale_))) {
        crowd_.RemoveAgent(agents_[i].id);
        agents_[i] = agents_.back();
        agents_.pop_back();
        ++arrived_;
      } else {
        ++i;
      }
    }
    return agents_.size();
  }
  int arrived() const { return arrived_; }
  double NeighboursPerAgent() const {
    return static_cast<double>(crowd_.NeighbourLinks()) / std::max(crowd_.AgentCount(), 1u);
  }

 private:
  struct Agent {
    engine::CrowdAgentId id;
    int goal;
  };
  float scale_;
  engine::Crowd crowd_;
  std::vector<Agent> agents_;
  int arrived_ = 0;
};

// --- DetourCrowd

class DetourRun {
 public:
  explicit DetourRun(int count) : crowd_(dtAllocCrowd()) {
    const engine::NavMesh& mesh = Level();
    crowd_->init(count, kRadius, mesh.DetourMesh());
    dtCrowdAgentParams params{};
    params.radius = kRadius;
    params.height = kHeight;
    params.maxAcceleration = kAcceleration;
    params.maxSpeed = kSpeed;
    params.collisionQueryRange = kRadius * 12.0f;
    params.pathOptimizationRange = kRadius * 30.0f;
    params.separationWeight = 2.0f;
    // Separation only, as our crowd steers: no velocity sampling around neighbours.
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    const dtNavMeshQuery* query = crowd_->getNavMeshQuery();
    const glm::vec3 reach(0.5f, 1.0f, 0.5f);
    for (const Start& s : Starts(count)) {
      glm::vec3 start(0.0f);
      dtPolyRef startRef = 0;
      query->findNearestPoly(&s.position.x, &reach.x, crowd_->getFilter(0), &startRef, &start.x);
      const int index = crowd_->addAgent(&start.x, &params);
      glm::vec3 goal(0.0f);
      dtPolyRef goalRef = 0;
      query->findNearestPoly(&kGoals[s.goal].x, &reach.x, crowd_->getFilter(0), &goalRef, &goal.x);
      crowd_->requestMoveTarget(index, goalRef, &goal.x);
      agents_.push_back({index, s.goal});
    }
  }
  ~DetourRun() { dtFreeCrowd(crowd_); }
  void Update() { crowd_->update(kFrame, nullptr); }
  size_t Consume() {
    for (size_t i = 0; i < agents_.size();) {
      const float* p = crowd_->getAgent(agents_[i].index)->npos;
      if (Reached({p[0], p[1], p[2]}, kGoals[agents_[i].goal])) {
        crowd_->removeAgent(agents_[i].index);
        agents_[i] = agents_.back();
        agents_.pop_back();
        ++arrived_;
      } else {
        ++i;
      }
    }
    return agents_.size();
  }
  int arrived() const { return arrived_; }
  double NeighboursPerAgent() const { return 0.0; }  // not what this bench compares

 private:
  struct Agent {
    int index;
    int goal;
  };
  dtCrowd* crowd_;
  std::vector<Agent> agents_;
  int arrived_ = 0;
};

// One iteration is one frame; every kTimedFrames frames the crowd starts over and settles
// (untimed). Extra arguments go to the run.
template <class Run, class... Setup>
void BM_Move(benchmark::State& state, Setup... setup) {
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<Run> run;
  int frame = kTimedFrames;
  double neighbours = 0.0;
  for (auto _ : state) {
    if (frame == kTimedFrames) {
      state.PauseTiming();
      run = std::make_unique<Run>(count, setup...);
      for (int i = 0; i < kSettleFrames; ++i) {
        run->Update();
        run->Consume();
      }
      frame = 0;
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    run->Update();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    neighbours += run->NeighboursPerAgent();
    run->Consume();
    ++frame;
  }
  state.counters["neighbours"] = neighbours / std::max<double>(state.iterations(), 1);
}

void BM_Move_Ours(benchmark::State& state) {
  BM_Move<OursRun>(state);
}
void BM_Move_Ours_SameDensity(benchmark::State& state) {
  BM_Move<OursRun>(state, true);
}
void BM_Move_DetourCrowd(benchmark::State& state) {
  BM_Move<DetourRun>(state);
}

// The comparisons take the fastest repetition of each (FastestRecorder.h).
void Timed(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(kTimedFrames * 2)
      ->Repetitions(5)
      ->ComputeStatistics("fastest", bench::Fastest);
}
BENCHMARK(BM_Move_Ours)->Arg(1000)->Arg(2000)->Arg(5000)->Apply(Timed);
BENCHMARK(BM_Move_Ours_SameDensity)->Arg(1000)->Arg(5000)->Apply(Timed);
BENCHMARK(BM_Move_DetourCrowd)->Arg(2000)->Apply(Timed);

// Follows a crowd until every agent has arrived or time is up; returns the arrivals.
template <class Run>
int RunToTheEnd(int count, int& frames) {
  Run run(count);
  for (frames = 0; frames < kMaxFrames; ++frames) {
    run.Update();
    if (run.Consume() == 0) break;
  }
  return run.arrived();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::FastestRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  auto& m = recorder.millis;
  std::fflush(stdout);
  if (m.count("BM_Move_Ours/2000") && m.count("BM_Move_DetourCrowd/2000")) {
    int oursFrames = 0;
    int detourFrames = 0;
    const int oursArrived = RunToTheEnd<OursRun>(2000, oursFrames);
    const int detourArrived = RunToTheEnd<DetourRun>(2000, detourFrames);
    const double ours = m["BM_Move_Ours/2000"];
    const double baseline = m["BM_Move_DetourCrowd/2000"];
    std::printf(
        "{\"bench\": \"move2000\", \"ours\": %.4f, \"baseline\": %.4f, \"unit\": \"ms\", "
        "\"ratio\": %.4f, \"agents\": 2000, \"arrived\": %d, \"arrivedSeconds\": %.2f, "
        "\"baselineArrived\": %d, \"baselineArrivedSeconds\": %.2f}\n",
        ours, baseline, ours / baseline, oursArrived, oursFrames * kFrame, detourArrived,
        detourFrames * kFrame);
  }
  if (m.count("BM_Move_Ours/5000") && m.count("BM_Move_Ours/1000")) {
    bench::PrintComparison("move_growth", m["BM_Move_Ours/5000"], m["BM_Move_Ours/1000"]);
  }
  if (m.count("BM_Move_Ours_SameDensity/5000") && m.count("BM_Move_Ours_SameDensity/1000")) {
    bench::PrintComparison("move_growth_same_density", m["BM_Move_Ours_SameDensity/5000"],
                           m["BM_Move_Ours_SameDensity/1000"]);
  }
  benchmark::Shutdown();
  return 0;
}
