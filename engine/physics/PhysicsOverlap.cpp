// Exact overlap of two shapes without a contact manifold: GJK on every pair of convex
// pieces whose bounds meet. A penetration depth (EPA) is never needed for a yes or no.

#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine {

namespace {

struct Leaves final : btDbvt::ICollide {
    std::vector<int> indices;
    void Process(const btDbvtNode* leaf) override { indices.push_back(leaf->dataAsInt); }
};

ShapeOverlap convexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                           const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    // The distance is between the shapes without their margins; touching counts.
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r))
        return ShapeOverlap::Yes;
    return r.distance <= a.getMargin() + b.getMargin() ? ShapeOverlap::Yes : ShapeOverlap::No;
}

// `a` against the pieces of a compound whose bounds meet a's, found in the compound's tree.
ShapeOverlap compoundOverlap(const btCollisionShape& a, const btTransform& ta,
                             const btCompoundShape& c, const btTransform& tc) {
    btVector3 lo, hi;
    a.getAabb(tc.inverse() * ta, lo, hi); // a's bounds in the compound's frame
    Leaves leaves;
    if (const btDbvt* tree = c.getDynamicAabbTree()) {
        tree->collideTV(tree->m_root, btDbvtVolume::FromMM(lo, hi), leaves);
    } else {
        for (int i = 0; i < c.getNumChildShapes(); ++i) {
            btVector3 clo, chi;
            c.getChildShape(i)->getAabb(c.getChildTransform(i), clo, chi);
            if (TestAabbAgainstAabb2(lo, hi, clo, chi))
                leaves.indices.push_back(i);
        }
    }
    ShapeOverlap result = ShapeOverlap::No;
    for (int i : leaves.indices) {
        ShapeOverlap r = shapesOverlap(a, ta, *c.getChildShape(i), tc * c.getChildTransform(i));
        if (r == ShapeOverlap::Yes)
            return r;
        if (r == ShapeOverlap::Unknown)
            result = r;
    }
    return result;
}

} // namespace

ShapeOverlap shapesOverlap(const btCollisionShape& a, const btTransform& ta,
                           const btCollisionShape& b, const btTransform& tb) {
    if (b.isCompound())
        return compoundOverlap(a, ta, static_cast<const btCompoundShape&>(b), tb);
    if (a.isCompound())
        return compoundOverlap(b, tb, static_cast<const btCompoundShape&>(a), ta);
    if (!a.isConvex() || !b.isConvex())
        return ShapeOverlap::Unknown;
    return convexOverlap(static_cast<const btConvexShape&>(a), ta,
                         static_cast<const btConvexShape&>(b), tb);
}

} // namespace engine
