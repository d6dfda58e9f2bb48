// BulletPairs: the contact pairs of a collision world as a user writing triggers takes them:
// the broadphase's overlapping pairs (layer filters applied), each tested exactly for overlap,
// without the narrowphase's manifolds and contact points.
//
//   world.updateAabbs();
//   world.computeOverlappingPairs();
//   bench::ForEachTouchingPair(world, [](const btCollisionObject* a, const btCollisionObject* b) {
//     ...
//   });
//
// Shapes: spheres and boxes (a sphere touches a box when the box's nearest point is within its
// radius; two boxes never touch here, the benchmarks' boxes are static).
#pragma once

#include <btBulletCollisionCommon.h>

namespace bench {

inline bool SphereTouchesBox(const btCollisionObject& sphere, const btCollisionObject& box) {
  const float r = static_cast<const btSphereShape*>(sphere.getCollisionShape())->getRadius();
  const btVector3 half =
      static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
  const btVector3 local = box.getWorldTransform().invXform(sphere.getWorldTransform().getOrigin());
  btVector3 nearest = local;
  nearest.setMax(-half);
  nearest.setMin(half);
  return (local - nearest).length2() <= r * r;
}

inline bool Touches(const btCollisionObject& a, const btCollisionObject& b) {
  const int ta = a.getCollisionShape()->getShapeType();
  const int tb = b.getCollisionShape()->getShapeType();
  if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
    const float r = static_cast<const btSphereShape*>(a.getCollisionShape())->getRadius() +
                    static_cast<const btSphereShape*>(b.getCollisionShape())->getRadius();
    return a.getWorldTransform().getOrigin().distance2(b.getWorldTransform().getOrigin()) <= r * r;
  }
  if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return SphereTouchesBox(a, b);
  if (tb == SPHERE_SHAPE_PROXYTYPE && ta == BOX_SHAPE_PROXYTYPE) return SphereTouchesBox(b, a);
  return false;
}

// Calls visit(a, b) for every broadphase pair whose shapes overlap.
template <class Visit>
void ForEachTouchingPair(btCollisionWorld& world, Visit visit) {
  btBroadphasePairArray& pairs =
      world.getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (Touches(*a, *b)) visit(a, b);
  }
}

}  // namespace bench
