#include "engine/scene/Transform.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/SceneObject.h"

namespace engine {

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
  // Roll about z first, then pitch about x, then yaw about y: yaw * pitch * roll, each a turn
  // about one axis. Written out, most of the products are of zeros and drop out; what is left
  // rounds as the full products do. An axis without a turn takes no sine or cosine (most turns
  // in the game are about one axis).
  const glm::vec3 half = glm::radians(degrees) * 0.5f;
  float cy = 1.0f, sy = 0.0f, cx = 1.0f, sx = 0.0f, cz = 1.0f, sz = 0.0f;
  if (half.y != 0.0f) cy = std::cos(half.y), sy = std::sin(half.y);
  if (half.x != 0.0f) cx = std::cos(half.x), sx = std::sin(half.x);
  if (half.z != 0.0f) cz = std::cos(half.z), sz = std::sin(half.z);
  // yaw * pitch
  const float w = cy * cx, x = cy * sx, y = sy * cx, z = 0.0f - sy * sx;
  // ... * roll
  return glm::quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
  // Inverse of EulerToQuat (y * x * z order); angles in [0, 360).
  const glm::mat3 m = glm::mat3_cast(q);
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    if (d[i] < 0.0f) d[i] += 360.0f;
    if (d[i] >= 360.0f) d[i] -= 360.0f;
  }
  return d;
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}

namespace {

// The very same bits: a write of the value already held changes no cache (a layout that sets
// every frame what it set the frame before must not send its whole tree to be computed again).
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void Transform::SetLocalPosition(const glm::vec3& p) {
  if (SameBits(localPosition_, p)) return;
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  const glm::quat normalized = glm::normalize(q);
  if (SameBits(localRotation_, normalized)) return;
  localRotation_ = normalized;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  const glm::quat normalized = glm::normalize(q);
  if (SameBits(localPosition_, p) && SameBits(localRotation_, normalized)) return;
  localPosition_ = p;
  localRotation_ = normalized;
  MarkDirty();
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  SetLocalRotation(EulerToQuat(degrees));
}

void Transform::SetLocalScale(const glm::vec3& s) {
  if (SameBits(localScale_, s)) return;
  localScale_ = s;
  MarkDirty();
}

void Transform::MarkDirty() const {
  // Each cache is recomputed from the top down, so a stale one has stale ones below it: when
  // both are stale here, they are below too.
  if (worldDirty_ && rotationDirty_) return;
  worldDirty_ = true;
  inverseDirty_ = true;
  rotationDirty_ = true;
  // Children left stale since the last mark need no visit: in a busy scene nothing may read an
  // object's model between two moves, and each visit is a trip to memory.
  if (childrenStale_) return;
  for (SceneObject* child : owner_.children()) child->transform().MarkDirty();
  childrenStale_ = true;
}

void Transform::CachedOneAgain() const {
  if (SceneObject* parent = owner_.parent()) parent->transform().childrenStale_ = false;
}

const glm::mat4& Transform::LocalToWorld() const {
  if (worldDirty_) {
    // Translation * rotation * scale, written out: the rotation's axes scaled, the position in
    // the last column.
    glm::mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1.0f);
    SceneObject* parent = owner_.parent();
    world_ = parent ? parent->transform().LocalToWorld() * local : local;
    worldDirty_ = false;
    CachedOneAgain();
  }
  return world_;
}

const Transform::ChildSpace& Transform::SpaceForChildren() const {
  if (!childSpace_) childSpace_ = std::make_unique<ChildSpace>();
  if (inverseDirty_) {
    childSpace_->worldToLocal = glm::inverse(LocalToWorld());
    childSpace_->inverseRotation = glm::inverse(rotation());
    inverseDirty_ = false;
  }
  return *childSpace_;
}

const glm::mat4& Transform::WorldToLocal() const {
  return SpaceForChildren().worldToLocal;
}

glm::quat Transform::InverseRotation() const {
  return SpaceForChildren().inverseRotation;
}

glm::vec3 Transform::position() const {
  return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::rotation() const {
  if (rotationDirty_) {
    SceneObject* parent = owner_.parent();
    worldRotation_ = parent ? parent->transform().rotation() * localRotation_ : localRotation_;
    rotationDirty_ = false;
    CachedOneAgain();
  }
  return worldRotation_;
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}

glm::vec3 Transform::lossyScale() const {
  SceneObject* parent = owner_.parent();
  return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
  SceneObject* parent = owner_.parent();
  SetLocalPosition(parent ? parent->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const glm::quat& world) {
  SceneObject* parent = owner_.parent();
  SetLocalRotation(parent ? parent->transform().InverseRotation() * world : world);
}

void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation) {
  SceneObject* parent = owner_.parent();
  if (parent) {
    const Transform& p = parent->transform();
    localPosition_ = p.InverseTransformPoint(world);
    localRotation_ = glm::normalize(p.InverseRotation() * worldRotation);
  } else {
    localPosition_ = world;
    localRotation_ = glm::normalize(worldRotation);
  }
  MarkDirty();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(EulerToQuat(degrees));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
  const glm::vec3 dir = worldTarget - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  // quatLookAtLH points +z at the target, as forward is +z here.
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

glm::vec3 Transform::Forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

}  // namespace engine
