// Transform: an object's local pose (position, rotation, scale) relative to its parent, and the
// world pose derived from the chain of parents.
//
// Units: world units (the battlefield is about 4 wide and 9 deep), rotations as quaternions or
// Euler angles in degrees (x pitch, y yaw, z roll, applied z, x, y). The world matrix and the
// world rotation are cached and recomputed only after this transform or one of its parents
// changed; a change marks the transform and those below it, and the marking stops at a
// transform already marked. Setting a local value to the one it already holds changes nothing.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Local pose, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const;  // degrees
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalEulerAngles(const glm::vec3& degrees);
  void SetLocalScale(const glm::vec3& s);
  // Both at once, the same as setting the position and then the rotation, with one mark.
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  // World pose.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;  // degrees
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  void SetEulerAngles(const glm::vec3& degrees);
  // Both at once, with one pass over the parents: what a moving unit does every frame.
  void SetPositionAndRotation(const glm::vec3& world, const glm::quat& worldRotation);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = {0, 1, 0});

  // Directions of the local axes in the world: forward is +z, right +x, up +y.
  glm::vec3 Forward() const;
  glm::vec3 Right() const;
  glm::vec3 Up() const;

  const glm::mat4& LocalToWorld() const;
  const glm::mat4& WorldToLocal() const;  // cached like the world matrix
  glm::quat InverseRotation() const;      // the world rotation undone, cached with WorldToLocal
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  SceneObject& object() const { return owner_; }

  // Called by the scene when the parent changes: the cached world pose is stale.
  void MarkDirty() const;

  static glm::quat EulerToQuat(const glm::vec3& degrees);
  static glm::vec3 QuatToEuler(const glm::quat& q);

 private:
  void CachedOneAgain() const;  // tells the parent that a child's cache is fresh
  SceneObject& owner_;
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;   // set with worldDirty_, cleared on its own (both inverses)
  mutable bool rotationDirty_ = true;  // set with worldDirty_, cleared on its own
  // Every child's caches (and so their children's) are stale: a mark need not visit them.
  // Cleared when a child computes one of its caches again.
  mutable bool childrenStale_ = false;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // What places children in this transform's space: both inverses, made together on first use
  // (only parents are asked for them) and again after a change, so that the children moved in
  // a frame share one computation.
  struct ChildSpace {
    glm::mat4 worldToLocal{1.0f};
    glm::quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  const ChildSpace& SpaceForChildren() const;
  mutable std::unique_ptr<ChildSpace> childSpace_;
};

}  // namespace engine
