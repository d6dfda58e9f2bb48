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
// The layout runs only in frames after something it reads has changed (Canvas): the setters
// here, a new or removed rectangle, an object given a new parent, a tween that moves a
// rectangle, the screen or a canvas's own settings. A transform moved by other code keeps its
// place either way; the anchored position follows it when read.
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
  RectTransform();
  ~RectTransform() override;

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  // The anchored position now (a transform moved since the last layout counts).
  glm::vec2 AnchoredPosition();

  // Before the first layout these only set the values; after it the position moves the
  // transform at once and the rest apply at the next layout.
  void SetAnchoredPosition(glm::vec2 position);
  void SetSizeDelta(glm::vec2 size);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 pivot);

  // The rectangle in its own local space, as of the last layout: min corner and size.
  glm::vec2 size() const { return laidOut_ ? size_ : sizeDelta_; }
  glm::vec2 LocalMin() const { return -pivot_ * size(); }
  // The four corners in world space (bottom left, top left, top right, bottom right).
  std::array<glm::vec3, 4> WorldCorners() const;
  // Whether a world point lies inside the rectangle (checked in the object's own plane).
  bool ContainsWorldPoint(glm::vec3 world) const;

  // Layout, called by the canvas from the top down with the parent's rectangle.
  void Layout(glm::vec2 parentSize, glm::vec2 parentPivot);

 private:
  friend struct RectTransformFields;  // the content fields' registration
  void SyncFromTransform();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};

  glm::vec2 size_{100.0f};
  glm::vec2 anchorRef_{0.0f};    // the anchors' reference point in the parent's space
  glm::vec2 lastWritten_{0.0f};  // the local x, y the layout wrote last
  bool laidOut_ = false;
};

}  // namespace engine::ui
