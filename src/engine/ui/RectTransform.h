// RectTransform: the rectangle of a UI object inside its parent's rectangle.
//
// Canvas units, y up (0 is the bottom), like the rest of the scene. The anchors pick a point or
// a region of the parent's rectangle (0..1 on each axis); the pivot is the point of this
// rectangle that the anchored position places, relative to the anchors' reference point; the
// size is the anchors' region plus sizeDelta (with equal anchors, sizeDelta is the size).
//
// The object's Transform stays the truth for where the rectangle is: the layout writes the
// local x and y from the anchored position, and a move of the transform (a tween) shows up in
// the anchored position. Rotation, scale and z of the transform are the object's own.
//
// Content fields:
//   "anchorMin", "anchorMax"  [x, y] in 0..1, default [0.5, 0.5]
//   "pivot"                   [x, y] in 0..1, default [0.5, 0.5]
//   "anchoredPosition"        [x, y] canvas units, default [0, 0]
//   "sizeDelta"               [w, h] canvas units, default [100, 100]
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine::ui {

class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};  // may be written directly; applied at the next layout
  glm::vec2 sizeDelta{100.0f};

  // The anchored position now (a transform moved since the last layout counts).
  glm::vec2 AnchoredPosition();
  void SetAnchoredPosition(glm::vec2 position);  // moves the transform at once
  void SetSizeDelta(glm::vec2 size);
  void SetAnchors(glm::vec2 min, glm::vec2 max);  // applied at the next layout

  // The rectangle in its own local space, as of the last layout: min corner and size.
  glm::vec2 size() const { return laidOut_ ? size_ : sizeDelta; }
  glm::vec2 LocalMin() const { return -pivot * size(); }
  // The four corners in world space (bottom left, top left, top right, bottom right).
  std::array<glm::vec3, 4> WorldCorners() const;
  // Whether a world point lies inside the rectangle (checked in the object's own plane).
  bool ContainsWorldPoint(glm::vec3 world) const;

  // Layout, called by the canvas from the top down with the parent's rectangle.
  void Layout(glm::vec2 parentSize, glm::vec2 parentPivot);

 private:
  void SyncFromTransform();

  glm::vec2 size_{100.0f};
  glm::vec2 anchorRef_{0.0f};    // the anchors' reference point in the parent's space
  glm::vec2 lastWritten_{0.0f};  // the local x, y the layout wrote last
  bool laidOut_ = false;
};

}  // namespace engine::ui
