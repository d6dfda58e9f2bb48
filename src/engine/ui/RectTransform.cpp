/*
 * Turns anchors, pivot, anchored position and size delta into a size and a local position. Layout
 * writes that position to the transform and remembers it in lastWritten_; SyncFromTransform later
 * compares the two to notice moves made elsewhere. Most setters only store their value and mark
 * the layout dirty, while a position change after the first layout is applied at once.
 */
#include "engine/ui/RectTransform.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

struct RectTransformFields {
  static void Add(ComponentBuilder<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
  }
};

LANEFALL_COMPONENT(RectTransform, RectTransformFields::Add(r));

// A new rectangle needs its first layout; a removed one may have been a parent's.
RectTransform::RectTransform() {
  Canvas::MarkLayoutDirty();
}

RectTransform::~RectTransform() {
  Canvas::MarkLayoutDirty();
}

// A transform that differs from lastWritten_ was moved from outside, and the anchored position is
// worked back from it: with anchorRef_.x at 10, a move to x = 35 gives 25.
void RectTransform::SyncFromTransform() {
  if (!laidOut_) return;
  const glm::vec2 now(transform().localPosition());
  if (now != lastWritten_) {
    anchoredPosition_ = now - anchorRef_;
    lastWritten_ = now;
  }
}

glm::vec2 RectTransform::AnchoredPosition() {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  SyncFromTransform();
  anchoredPosition_ = position;
  if (!laidOut_) {
    Canvas::MarkLayoutDirty();
    return;
  }
  // Placed now as the layout would place it: the next layout has nothing to change here.
  glm::vec3 p = transform().localPosition();
  p.x = anchorRef_.x + position.x;
  p.y = anchorRef_.y + position.y;
  transform().SetLocalPosition(p);
  // Remembered so that the next sync does not take this write for an outside move.
  lastWritten_ = glm::vec2(p);
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
  if (size == sizeDelta_) return;
  // Keeps size() current until the next layout: a stretched width of 300 whose delta goes from 0
  // to 40 reads 340.
  if (laidOut_) size_ += size - sizeDelta_;
  sizeDelta_ = size;
  Canvas::MarkLayoutDirty();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Canvas::MarkLayoutDirty();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  Canvas::MarkLayoutDirty();
}

void RectTransform::Layout(glm::vec2 parentSize, glm::vec2 parentPivot) {
  // Must come first, or the position written below would undo a move made since the last layout.
  SyncFromTransform();
  const glm::vec2 parentMin = -parentPivot * parentSize;
  const glm::vec2 low = parentMin + anchorMin_ * parentSize;
  const glm::vec2 high = parentMin + anchorMax_ * parentSize;
  // For a parent 400 wide with pivot 0.5, anchors 0.25 and 0.75 give low -100 and high 100. A
  // sizeDelta of 20 makes the width 220, and a pivot of 0.5 puts the reference point at 0.
  size_ = (high - low) + sizeDelta_;
  anchorRef_ = low + (high - low) * pivot_;
  glm::vec3 p = transform().localPosition();
  p.x = anchorRef_.x + anchoredPosition_.x;
  p.y = anchorRef_.y + anchoredPosition_.y;
  if (glm::vec2(p) != glm::vec2(transform().localPosition())) transform().SetLocalPosition(p);
  lastWritten_ = glm::vec2(p);
  laidOut_ = true;
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
  const glm::vec2 lo = LocalMin();
  const glm::vec2 hi = lo + size();
  const Transform& t = transform();
  return {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({lo.x, hi.y, 0}),
          t.TransformPoint({hi.x, hi.y, 0}), t.TransformPoint({hi.x, lo.y, 0})};
}

bool RectTransform::ContainsWorldPoint(glm::vec3 world) const {
  // Testing in local space takes turn and scale into account; local z is ignored, and points on
  // the edges count as inside.
  const glm::vec3 local = transform().InverseTransformPoint(world);
  const glm::vec2 lo = LocalMin();
  const glm::vec2 hi = lo + size();
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine::ui
