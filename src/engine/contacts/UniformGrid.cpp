#include "engine/contacts/UniformGrid.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace engine {

void UniformGrid::Build(std::span<const glm::vec2> points, float cellSize) {
  Build(points, {}, 1, cellSize);
}

void UniformGrid::Build(std::span<const glm::vec2> points, std::span<const uint8_t> sheetOfPoint,
                        int sheetCount, float cellSize) {
  glm::vec2 low(0.0f);
  glm::vec2 high(0.0f);
  if (!points.empty()) {
    low = high = points[0];
    for (const glm::vec2& p : points) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  cellSize_ = std::max(cellSize, 1e-4f);
  // At least one empty cell of margin on every side, so neighbour runs never leave the grid; the
  // points start half a cell inside the first inner cell, clear of rounding at its border.
  auto fit = [&] {
    columns_ = static_cast<int>((high.x - low.x) / cellSize_) + 4;
    rows_ = static_cast<int>((high.y - low.y) / cellSize_) + 4;
  };
  fit();
  while (static_cast<uint64_t>(columns_) * static_cast<uint64_t>(rows_) > kMaxCells) {
    cellSize_ *= 2.0f;
    fit();
  }
  inverseCellSize_ = 1.0f / cellSize_;
  origin_ = low - glm::vec2(1.5f * cellSize_);

  sheets_ = std::max(sheetCount, 1);
  const size_t cellCount =
      static_cast<size_t>(columns_) * static_cast<size_t>(rows_) * static_cast<size_t>(sheets_);
  cellStart_.assign(cellCount + 1, 0);
  cellOfPoint_.resize(points.size());
  items_.resize(points.size());

  for (size_t i = 0; i < points.size(); ++i) {
    const int sheet = sheetOfPoint.empty() ? 0 : sheetOfPoint[i];
    const uint32_t cell =
        static_cast<uint32_t>(CellIndex(ColumnOf(points[i].x), RowOf(points[i].y), sheet));
    cellOfPoint_[i] = cell;
    ++cellStart_[cell + 1];
  }
  for (size_t c = 1; c <= cellCount; ++c) cellStart_[c] += cellStart_[c - 1];
  // Scatter through a moving cursor per cell, then shift the cursors back into starts.
  for (size_t i = 0; i < points.size(); ++i) {
    items_[cellStart_[cellOfPoint_[i]]++] = static_cast<uint32_t>(i);
  }
  for (size_t c = cellCount; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
  cellStart_[0] = 0;
}

// Truncation rounds toward zero, which is the floor for the cells from 0 up; the clamp takes
// care of everything below.
int UniformGrid::ColumnOf(float x) const {
  const float g =
      std::clamp((x - origin_.x) * inverseCellSize_, 0.0f, static_cast<float>(columns_ - 1));
  return static_cast<int>(g);
}

int UniformGrid::RowOf(float z) const {
  const float g =
      std::clamp((z - origin_.y) * inverseCellSize_, 0.0f, static_cast<float>(rows_ - 1));
  return static_cast<int>(g);
}

}  // namespace engine
