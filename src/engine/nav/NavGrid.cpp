/*
 * Samples the polygons of a NavMesh on a lattice of half-cell steps and derives from it, for each
 * cell, a walkable flag, the height at its centre and the nearest walkable cell. Build fills these
 * arrays and the other methods read them. Cells are numbered row by row, and the y of a glm::vec2
 * holds world z. Positions become cells by subtracting origin_ and scaling by the cell size.
 */
#include "engine/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Twice the signed area of the triangle that a and b span; the sign tells on which side of a the
// vector b lies.
float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Inside a convex polygon (either winding), edges included, and the height there.
bool InsidePolygon(std::span<const glm::vec3> corners, glm::vec2 p, float& height) {
  const size_t n = corners.size();
  float sign = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 a(corners[i].x, corners[i].z);
    const glm::vec2 b(corners[(i + 1) % n].x, corners[(i + 1) % n].z);
    const float side = Cross(b - a, p - a);
    // A point on the line of an edge has no side and cannot rule the polygon out. The first clear
    // side sets the sign that the others must match, so either winding works.
    if (std::abs(side) <= 1e-6f) continue;
    if (sign == 0.0f) sign = side;
    if (side * sign < 0.0f) return false;
  }
  // Height from the fan triangle that holds the point.
  const glm::vec2 a(corners[0].x, corners[0].z);
  for (size_t i = 1; i + 1 < n; ++i) {
    const glm::vec2 b(corners[i].x, corners[i].z);
    const glm::vec2 c(corners[i + 1].x, corners[i + 1].z);
    const float area = Cross(b - a, c - a);
    // A fan triangle with its corners in line has no area to divide by.
    if (std::abs(area) < 1e-12f) continue;
    // With p at b, u is 1 and v is 0; corner a gets the remaining weight, 1 - u - v.
    const float u = Cross(c - p, a - p) / area;  // weight of b
    const float v = Cross(a - p, b - p) / area;  // weight of c
    // The slack keeps rounding from dropping a point on the diagonal between two fan triangles
    // from both of them.
    if (u < -1e-5f || v < -1e-5f || u + v > 1.0f + 1e-5f) continue;
    height =
        corners[0].y + u * (corners[i].y - corners[0].y) + v * (corners[i + 1].y - corners[0].y);
    return true;
  }
  height = corners[0].y;
  return true;
}

}  // namespace

void NavGrid::Build(const NavMesh& mesh, float cellSize) {
  // Cleared before the validity test, so an invalid mesh leaves an empty grid and not the previous
  // one.
  columns_ = rows_ = walkableCount_ = 0;
  walkable_.clear();
  height_.clear();
  nearestWalkable_.clear();
  if (!mesh.IsValid()) return;
  cellSize_ = cellSize;
  inverseCellSize_ = 1.0f / cellSize;
  const glm::vec3 low = mesh.BoundsMin();
  const glm::vec3 high = mesh.BoundsMax();
  origin_ = {low.x, low.z};
  // Rounded up to cover the whole mesh: a width of 1.02 with cells of 0.05 gives 21 columns.
  columns_ = std::max(1, static_cast<int>(std::ceil((high.x - low.x) / cellSize)));
  rows_ = std::max(1, static_cast<int>(std::ceil((high.z - low.z) / cellSize)));

  // Sample points every half cell: centres, corners and edge midpoints of the cells.
  const int latticeColumns = 2 * columns_ + 1;
  // Neighbouring cells share the samples on their common edge, so 3 columns need 7 lattice
  // columns, not 9.
  const int latticeRows = 2 * rows_ + 1;
  const float step = cellSize * 0.5f;
  std::vector<uint8_t> onMesh(static_cast<size_t>(latticeColumns) * latticeRows, 0);
  std::vector<float> latticeHeight(onMesh.size(), 0.0f);
  mesh.ForEachPolygon([&](std::span<const glm::vec3> corners) {
    glm::vec2 pmin(corners[0].x, corners[0].z);
    glm::vec2 pmax = pmin;
    for (const glm::vec3& c : corners) {
      pmin = glm::min(pmin, glm::vec2(c.x, c.z));
      pmax = glm::max(pmax, glm::vec2(c.x, c.z));
    }
    // The polygon's bounds, widened outward to whole lattice steps and clamped to the lattice,
    // limit the samples to test.
    const int i0 = std::max(0, static_cast<int>(std::floor((pmin.x - origin_.x) / step)));
    const int i1 =
        std::min(latticeColumns - 1, static_cast<int>(std::ceil((pmax.x - origin_.x) / step)));
    const int j0 = std::max(0, static_cast<int>(std::floor((pmin.y - origin_.y) / step)));
    const int j1 =
        std::min(latticeRows - 1, static_cast<int>(std::ceil((pmax.y - origin_.y) / step)));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        const size_t k = static_cast<size_t>(j) * latticeColumns + i;
        // A sample keeps one height: where polygons lie above each other, the first one visited
        // sets it.
        if (onMesh[k]) continue;
        float h = 0.0f;
        if (InsidePolygon(corners, origin_ + glm::vec2(i, j) * step, h)) {
          onMesh[k] = 1;
          latticeHeight[k] = h;
        }
      }
    }
  });

  walkable_.assign(static_cast<size_t>(CellCount()), 0);
  height_.assign(walkable_.size(), 0.0f);
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      bool all = true;
      for (int dj = 0; dj <= 2 && all; ++dj) {
        for (int di = 0; di <= 2 && all; ++di) {
          // Column 3 reads lattice columns 6, 7 and 8, of which 7 runs through its centre.
          all = onMesh[static_cast<size_t>(2 * row + dj) * latticeColumns + 2 * column + di] != 0;
        }
      }
      const int cell = CellAt(column, row);
      walkable_[cell] = all ? 1 : 0;
      height_[cell] =
          latticeHeight[static_cast<size_t>(2 * row + 1) * latticeColumns + 2 * column + 1];
      walkableCount_ += all ? 1 : 0;
    }
  }

  // Nearest walkable cell of every cell, by a breadth-first search from all walkable ones.
  nearestWalkable_.assign(walkable_.size(), kNone);
  // All walkable cells start in the queue as their own answer, and every other cell inherits the
  // answer of the neighbour that reaches it first. Nearness is thus counted in steps to any of
  // eight neighbours, a diagonal step costing as much as a straight one. Without walkable cells
  // the queue is empty and every entry stays kNone.
  std::deque<int> open;
  for (int cell = 0; cell < CellCount(); ++cell) {
    if (walkable_[cell]) {
      nearestWalkable_[cell] = cell;
      open.push_back(cell);
    }
  }
  while (!open.empty()) {
    const int cell = open.front();
    open.pop_front();
    const int column = ColumnOf(cell);
    const int row = RowOf(cell);
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int c = column + dx;
        const int r = row + dz;
        if (c < 0 || r < 0 || c >= columns_ || r >= rows_) continue;
        const int next = CellAt(c, r);
        if (nearestWalkable_[next] != kNone) continue;
        nearestWalkable_[next] = nearestWalkable_[cell];
        open.push_back(next);
      }
    }
  }
}

int NavGrid::CellAt(glm::vec2 xz) const {
  // The negated test below also turns away NaN, which a plain check for less than zero would let
  // through to the integer casts.
  const glm::vec2 g = (xz - origin_) * inverseCellSize_;
  // Truncation is the floor from 0 up; anything below 0 is outside anyway.
  if (!(g.x >= 0.0f && g.y >= 0.0f)) return kNone;
  const int column = static_cast<int>(g.x);
  const int row = static_cast<int>(g.y);
  if (column >= columns_ || row >= rows_) return kNone;
  return CellAt(column, row);
}

glm::vec2 NavGrid::CellCenter(int cell) const {
  return origin_ + (glm::vec2(ColumnOf(cell), RowOf(cell)) + 0.5f) * cellSize_;
}

int NavGrid::NearestWalkable(int cell) const {
  // kNone is out of range too, so a result of CellAt can be passed in directly.
  if (cell < 0 || cell >= CellCount()) return kNone;
  return nearestWalkable_[cell];
}

glm::vec2 NavGrid::ClampToWalkable(glm::vec2 xz) const {
  if (IsEmpty()) return xz;
  const glm::vec2 g = (xz - origin_) / cellSize_;
  const int column = std::clamp(static_cast<int>(std::floor(g.x)), 0, columns_ - 1);
  const int row = std::clamp(static_cast<int>(std::floor(g.y)), 0, rows_ - 1);
  const int cell = CellAt(column, row);
  // The second test matters outside the grid: such a point was clamped to a border cell, which may
  // be walkable although the point is not in it.
  if (walkable_[cell] && CellAt(xz) == cell) return xz;
  const int target = nearestWalkable_[cell];
  if (target == kNone) return xz;
  const glm::vec2 low = origin_ + glm::vec2(ColumnOf(target), RowOf(target)) * cellSize_;
  // A point exactly on the far edge would belong to the next cell, so the result stays a little
  // inside: a cell from 0.15 to 0.20 allows 0.1505 to 0.1995.
  const float inset = cellSize_ * 0.01f;
  return glm::clamp(xz, low + inset, low + cellSize_ - inset);
}

bool NavGrid::HasLineOfSight(glm::vec2 a, glm::vec2 b) const {
  const glm::vec2 ga = (a - origin_) / cellSize_;
  const glm::vec2 gb = (b - origin_) / cellSize_;
  int column = static_cast<int>(std::floor(ga.x));
  int row = static_cast<int>(std::floor(ga.y));
  const int endColumn = static_cast<int>(std::floor(gb.x));
  const int endRow = static_cast<int>(std::floor(gb.y));
  auto open = [&](int c, int r) {
    return c >= 0 && r >= 0 && c < columns_ && r < rows_ && walkable_[CellAt(c, r)] != 0;
  };
  // The loop tests the cells it enters, so the starting cell is tested here.
  if (!open(column, row)) return false;
  const glm::vec2 d = gb - ga;
  const int stepColumn = d.x > 0 ? 1 : -1;
  const int stepRow = d.y > 0 ? 1 : -1;
  // Positions along the segment run from 0 at a to 1 at b. From x = 0.5 to 2.5 in cells,
  // deltaColumn is 0.5, and the column lines are crossed at 0.25 and 0.75. Infinity means that no
  // line of that direction is ever crossed.
  const float deltaColumn = d.x != 0.0f ? std::abs(1.0f / d.x) : INFINITY;
  const float deltaRow = d.y != 0.0f ? std::abs(1.0f / d.y) : INFINITY;
  float crossColumn =
      d.x != 0.0f ? (static_cast<float>(column + (d.x > 0 ? 1 : 0)) - ga.x) / d.x : INFINITY;
  float crossRow =
      d.y != 0.0f ? (static_cast<float>(row + (d.y > 0 ? 1 : 0)) - ga.y) / d.y : INFINITY;
  // No step covers less than one cell, so the sum of both distances is enough. The cap ends the
  // loop if rounding carries the walk past the end cell.
  int budget = std::abs(endColumn - column) + std::abs(endRow - row) + 2;
  while ((column != endColumn || row != endRow) && budget-- > 0) {
    if (std::abs(crossColumn - crossRow) < 1e-6f) {
      // Through a corner: both cells beside it must be open.
      if (!open(column + stepColumn, row) || !open(column, row + stepRow)) return false;
      column += stepColumn;
      row += stepRow;
      crossColumn += deltaColumn;
      crossRow += deltaRow;
    } else if (crossColumn < crossRow) {
      column += stepColumn;
      crossColumn += deltaColumn;
    } else {
      row += stepRow;
      crossRow += deltaRow;
    }
    if (!open(column, row)) return false;
  }
  return true;
}

}  // namespace engine
