#include "engine/ui/RectTransform.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

LANEFALL_COMPONENT(RectTransform, r.Field("anchorMin", &RectTransform::anchorMin)
                                      .Field("anchorMax", &RectTransform::anchorMax)
                                      .Field("pivot", &RectTransform::pivot)
                                      .Field("anchoredPosition", &RectTransform::anchoredPosition)
                                      .Field("sizeDelta", &RectTransform::sizeDelta));

void RectTransform::SyncFromTransform() {
  if (!laidOut_) return;
  const glm::vec2 now(transform().localPosition());
  if (now != lastWritten_) {
    anchoredPosition = now - anchorRef_;
    lastWritten_ = now;
  }
}

glm::vec2 RectTransform::AnchoredPosition() {
  SyncFromTransform();
  return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  SyncFromTransform();
  anchoredPosition = position;
  if (!laidOut_) return;
  glm::vec3 p = transform().localPosition();
  p.x = anchorRef_.x + position.x;
  p.y = anchorRef_.y + position.y;
  transform().SetLocalPosition(p);
  lastWritten_ = glm::vec2(p);
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
  if (laidOut_) size_ += size - sizeDelta;
  sizeDelta = size;
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  anchorMin = min;
  anchorMax = max;
}

void RectTransform::Layout(glm::vec2 parentSize, glm::vec2 parentPivot) {
  SyncFromTransform();
  const glm::vec2 parentMin = -parentPivot * parentSize;
  const glm::vec2 low = parentMin + anchorMin * parentSize;
  const glm::vec2 high = parentMin + anchorMax * parentSize;
  size_ = (high - low) + sizeDelta;
  anchorRef_ = low + (high - low) * pivot;
  glm::vec3 p = transform().localPosition();
  p.x = anchorRef_.x + anchoredPosition.x;
  p.y = anchorRef_.y + anchoredPosition.y;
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
  const glm::vec3 local = transform().InverseTransformPoint(world);
  const glm::vec2 lo = LocalMin();
  const glm::vec2 hi = lo + size();
  return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

}  // namespace engine::ui
