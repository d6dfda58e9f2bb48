#pragma once
// NavGrid: the navigation mesh sampled on a square grid over x and z, for the crowd.
//
// A cell is walkable when its centre, corners and edge midpoints all lie on the mesh, so a
// point anywhere in a walkable cell is on the mesh too. Cells keep the mesh height at their
// centre. Built once per level from a NavMesh; the flow fields and the crowd's wall test read it.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

class NavGrid {
 public:
  static constexpr int kNone = -1;

  void Build(const NavMesh& mesh, float cellSize);

  bool IsEmpty() const { return columns_ == 0; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int CellCount() const { return columns_ * rows_; }
  float CellSize() const { return cellSize_; }
  int WalkableCount() const { return walkableCount_; }

  // The cell under a position, or kNone outside the grid.
  int CellAt(glm::vec2 xz) const;
  int CellAt(int column, int row) const { return row * columns_ + column; }
  int ColumnOf(int cell) const { return cell % columns_; }
  int RowOf(int cell) const { return cell / columns_; }
  glm::vec2 CellCenter(int cell) const;
  bool IsWalkable(int cell) const { return cell >= 0 && walkable_[cell] != 0; }
  bool IsWalkableAt(glm::vec2 xz) const { return IsWalkable(CellAt(xz)); }
  float Height(int cell) const { return height_[cell]; }
  // The walkable cell nearest to `cell` (itself when walkable); kNone on an empty grid.
  int NearestWalkable(int cell) const;
  // The walkable point nearest to a position: the position itself on a walkable cell, else
  // the nearest point of the nearest walkable cell.
  glm::vec2 ClampToWalkable(glm::vec2 xz) const;

  // True when every cell that the segment from a to b passes through is walkable; a segment
  // that passes exactly through a cell corner needs both cells beside it.
  bool HasLineOfSight(glm::vec2 a, glm::vec2 b) const;

 private:
  glm::vec2 origin_{0.0f};  // corner of cell 0
  float cellSize_ = 0.05f;
  float inverseCellSize_ = 20.0f;
  int columns_ = 0;
  int rows_ = 0;
  int walkableCount_ = 0;
  std::vector<uint8_t> walkable_;
  std::vector<float> height_;
  std::vector<int32_t> nearestWalkable_;
};

}  // namespace engine
