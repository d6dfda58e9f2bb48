#pragma once
// UniformGrid: a grid of square cells over the xz plane for points that move every step.
//
// Build() sorts the points into cells with a counting sort, so the points of one cell, and the
// three cells of a row next to each other, sit in one contiguous range of Items(). Points may
// be split into sheets (one per contact layer, say): each sheet is a grid of its own over the
// same cells, so a search can skip the points of sheets it has no business with. The bounds
// follow the points (with an empty cell of margin on every side), so nothing has to be told
// the size of the level. Once the buffers have grown to the crowd's size, a rebuild allocates
// nothing. The contacts broadphase and the crowd's neighbour search each keep one.

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

namespace engine {

class UniformGrid {
 public:
  // Limit on the number of cells of one sheet: points spread wider get wider cells.
  static constexpr uint32_t kMaxCells = 1u << 20;

  // Sorts `points` (x, z in world units) into cells at least `cellSize` wide, all on sheet 0.
  void Build(std::span<const glm::vec2> points, float cellSize);
  // The same, with point i on sheet sheetOfPoint[i] (< sheetCount).
  void Build(std::span<const glm::vec2> points, std::span<const uint8_t> sheetOfPoint,
             int sheetCount, float cellSize);

  float CellSize() const { return cellSize_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int Sheets() const { return sheets_; }
  glm::vec2 Origin() const { return origin_; }  // the corner of cell (0, 0)

  // The cell that holds a position, clamped into the grid.
  int ColumnOf(float x) const;
  int RowOf(float z) const;
  int CellIndex(int column, int row, int sheet = 0) const {
    return (sheet * rows_ + row) * columns_ + column;
  }

  // Point indices sorted by sheet and cell; cell c holds Items()[CellBegin(c) .. CellBegin(c+1)).
  std::span<const uint32_t> Items() const { return items_; }
  uint32_t CellBegin(int cell) const { return cellStart_[cell]; }

  // The contiguous run of Items() for columns [firstColumn, lastColumn] of one row of a sheet.
  uint32_t RunBegin(int row, int firstColumn, int sheet = 0) const {
    return cellStart_[CellIndex(firstColumn, row, sheet)];
  }
  uint32_t RunEnd(int row, int lastColumn, int sheet = 0) const {
    return cellStart_[CellIndex(lastColumn, row, sheet) + 1];
  }

 private:
  glm::vec2 origin_{0.0f};
  float cellSize_ = 1.0f;
  float inverseCellSize_ = 1.0f;
  int columns_ = 1;
  int rows_ = 1;
  int sheets_ = 1;
  std::vector<uint32_t> cellStart_ = {0, 0};  // sheets * rows * columns + 1 prefix sums
  std::vector<uint32_t> cellOfPoint_;
  std::vector<uint32_t> items_;
};

}  // namespace engine
