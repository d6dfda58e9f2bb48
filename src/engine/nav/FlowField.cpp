/*
 * Finds the way to one goal from each walkable cell connected to it, so agents sharing that goal
 * share one search. Build works outward from the goal, cheapest cell first, and gives each cell it
 * reaches a cost and a parent: the next turning point in a straight line, not merely the next
 * cell. WaypointFrom then only looks up that parent. Both need the same grid, because the arrays
 * are indexed by its cells.
 */
#include "engine/nav/FlowField.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>

namespace engine {

// The goal parent yields the exact goal point, not a cell centre; Crowd::Steer compares waypoints
// with Goal() for equality to swap in the agent's own destination.
glm::vec2 FlowField::PointOf(const NavGrid& grid, int32_t parent) const {
  return parent == kGoal ? glm::vec2(goal_.x, goal_.z) : grid.CellCenter(parent);
}

float FlowField::CostOf(int32_t parent) const {
  return parent == kGoal ? 0.0f : distance_[parent];
}

bool FlowField::Reaches(int cell) const {
  return cell >= 0 && cell < static_cast<int>(distance_.size()) && std::isfinite(distance_[cell]);
}

void FlowField::Build(const NavGrid& grid, glm::vec3 goal) {
  goal_ = goal;
  const size_t cellCount = static_cast<size_t>(grid.CellCount());
  distance_.assign(cellCount, INFINITY);
  parent_.assign(cellCount, NavGrid::kNone);
  closed_.assign(cellCount, 0);
  open_.clear();
  goalCell_ = grid.NearestWalkable(grid.CellAt(glm::vec2(goal.x, goal.z)));
  // If the fallback finds no cell either, all distances stay infinite and WaypointFrom returns
  // nullopt.
  if (goalCell_ == NavGrid::kNone) {
    goalCell_ = grid.NearestWalkable(0);
    if (goalCell_ == NavGrid::kNone) return;
  }

  // The standard heap puts the largest element first; greater reverses that, so the cheapest cell
  // is popped first.
  const auto later = std::greater<std::pair<float, int32_t>>();
  auto push = [&](int32_t cell, float d) {
    open_.emplace_back(d, cell);
    std::push_heap(open_.begin(), open_.end(), later);
  };
  distance_[goalCell_] = glm::distance(grid.CellCenter(goalCell_), glm::vec2(goal.x, goal.z));
  parent_[goalCell_] = kGoal;
  push(goalCell_, distance_[goalCell_]);

  const int columns = grid.Columns();
  const int rows = grid.Rows();
  const float diagonal = grid.CellSize() * std::sqrt(2.0f);
  // Calls f(neighbour, step length) for the walkable neighbours; a diagonal step needs both
  // cells beside it, so no path cuts an obstacle's corner.
  auto forNeighbours = [&](int cell, auto&& f) {
    const int column = grid.ColumnOf(cell);
    const int row = grid.RowOf(cell);
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const int c = column + dx;
        const int r = row + dz;
        if (c < 0 || r < 0 || c >= columns || r >= rows) continue;
        const int next = grid.CellAt(c, r);
        if (!grid.IsWalkable(next)) continue;
        if (dx != 0 && dz != 0 &&
            (!grid.IsWalkable(grid.CellAt(column + dx, row)) ||
             !grid.IsWalkable(grid.CellAt(column, row + dz)))) {
          continue;
        }
        f(next, dx != 0 && dz != 0 ? diagonal : grid.CellSize());
      }
    }
  };

  // Lazy any-angle search: a cell first takes its discoverer's parent on trust, and checks
  // the straight line to it only when it is closed; failing that, it hangs from the best
  // closed neighbour instead.
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    const auto [d, cell] = open_.back();
    open_.pop_back();
    // A cell is pushed again whenever its cost drops, so outdated entries remain in the heap and
    // are dropped here.
    if (closed_[cell] || d > distance_[cell]) continue;
    const glm::vec2 center = grid.CellCenter(cell);
    // The goal cell is exempt: with no closed neighbour yet to fall back on, a failed sight test
    // would leave it without a parent.
    if (parent_[cell] != kGoal || cell != goalCell_) {
      if (!grid.HasLineOfSight(center, PointOf(grid, parent_[cell]))) {
        float best = INFINITY;
        int32_t bestParent = NavGrid::kNone;
        forNeighbours(cell, [&](int next, float step) {
          if (closed_[next] && distance_[next] + step < best) {
            best = distance_[next] + step;
            bestParent = next;
          }
        });
        distance_[cell] = best;
        parent_[cell] = bestParent;
      }
    }
    closed_[cell] = 1;
    const int32_t parent = parent_[cell];
    const glm::vec2 parentPoint = PointOf(grid, parent);
    const float parentCost = CostOf(parent);
    forNeighbours(cell, [&](int next, float) {
      if (closed_[next]) return;
      // Measured straight from the parent, not through this cell: with 0.05 cells and the goal at
      // a cell centre, two across and one up costs 0.112, not 0.121.
      const float candidate = parentCost + glm::distance(parentPoint, grid.CellCenter(next));
      if (candidate < distance_[next]) {
        distance_[next] = candidate;
        parent_[next] = parent;
        push(next, candidate);
      }
    });
  }
}

std::optional<glm::vec2> FlowField::WaypointFrom(const NavGrid& grid, glm::vec2 xz) const {
  int cell = grid.CellAt(xz);
  if (!grid.IsWalkable(cell)) cell = grid.NearestWalkable(cell);
  if (cell == NavGrid::kNone) {
    cell = grid.NearestWalkable(grid.CellAt(grid.ClampToWalkable(xz)));
  }
  // Cells cut off from the goal kept an infinite distance.
  if (!Reaches(cell)) return std::nullopt;
  if (cell == goalCell_) return glm::vec2(goal_.x, goal_.z);
  return PointOf(grid, parent_[cell]);
}

}  // namespace engine
