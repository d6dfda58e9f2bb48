#pragma once
// FlowField: for one destination, the way to it from every walkable cell of a NavGrid.
//
// Built once per destination by a search outward from it (any-angle: each cell points at the
// farthest cell on the way that it can see in a straight line, or at the destination itself),
// then read by every agent that walks there. An agent steers straight at its cell's waypoint,
// so in the open it walks a straight line, and around an obstacle it heads for the corner.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "engine/nav/NavGrid.h"

namespace engine {

class FlowField {
 public:
  // Searches the whole grid from `goal` (a point on the walkable grid). The buffers are kept
  // for the next Build of the same grid size.
  void Build(const NavGrid& grid, glm::vec3 goal);

  glm::vec3 Goal() const { return goal_; }
  int GoalCell() const { return goalCell_; }

  // The point an agent standing at `xz` walks straight toward: a waypoint cell's centre or the
  // goal. None when the goal cannot be reached from there.
  std::optional<glm::vec2> WaypointFrom(const NavGrid& grid, glm::vec2 xz) const;
  // Path length from the cell's centre to the goal (world units); infinity when unreachable.
  float Distance(int cell) const { return distance_[cell]; }
  bool Reaches(int cell) const;

 private:
  static constexpr int32_t kGoal = -2;  // the parent of cells that see the goal

  glm::vec2 PointOf(const NavGrid& grid, int32_t parent) const;
  float CostOf(int32_t parent) const;

  glm::vec3 goal_{0.0f};
  int goalCell_ = NavGrid::kNone;
  std::vector<float> distance_;
  std::vector<int32_t> parent_;
  std::vector<uint8_t> closed_;
  std::vector<std::pair<float, int32_t>> open_;  // binary heap, smallest distance on top
};

}  // namespace engine
