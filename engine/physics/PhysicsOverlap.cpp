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

// Separating axes of two boxes: the three face normals of each and their nine cross products.
bool boxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                  const btTransform& tb) {
    const btVector3 ha = a.getHalfExtentsWithMargin(), hb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ra = ta.getBasis();
    const btMatrix3x3& rb = tb.getBasis();
    btMatrix3x3 r = ra.transposeTimes(rb);                // b's axes in a's frame
    btVector3 t = (tb.getOrigin() - ta.getOrigin()) * ra; // centre offset in a's frame
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = btFabs(r[i][j]) + 1e-6f;
    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) > ha[i] + hb.dot(absR[i]))
            return false;
    for (int j = 0; j < 3; ++j) {
        btScalar ra_ = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        btScalar proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (btFabs(proj) > ra_ + hb[j])
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar ra_ = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            btScalar rb_ = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            btScalar proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (btFabs(proj) > ra_ + rb_)
                return false;
        }
    }
    return true;
}

// Whether the shapes' extents along `axis` (margins included) leave a gap between them.
bool separatedAlong(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                    const btTransform& tb, const btVector3& axis) {
    btVector3 farA = ta * a.localGetSupportingVertex(axis * ta.getBasis());
    btVector3 nearB = tb * b.localGetSupportingVertex(-axis * tb.getBasis());
    return axis.dot(nearB) > axis.dot(farA);
}

ShapeOverlap convexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                           const btTransform& tb, AxisCache* cache) {
    if (cache)
        if (const btVector3* axis = cache->find(&b); axis && separatedAlong(a, ta, b, tb, *axis))
            return ShapeOverlap::No;
    btGjkEpaSolver2::sResults r;
    // The distance is between the shapes without their margins; touching counts.
    bool apart = btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r) &&
                 r.distance > a.getMargin() + b.getMargin();
    if (cache) {
        btVector3 axis = r.witnesses[1] - r.witnesses[0];
        if (apart && axis.length2() > 1e-12f)
            cache->put(&b, axis.normalized());
        else
            cache->drop(&b);
    }
    return apart ? ShapeOverlap::No : ShapeOverlap::Yes;
}

// `a` against the pieces of a compound whose bounds meet a's, found in the compound's tree.
ShapeOverlap compoundOverlap(const btCollisionShape& a, const btTransform& ta,
                             const btCompoundShape& c, const btTransform& tc, AxisCache* cache) {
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
        ShapeOverlap r =
            shapesOverlap(a, ta, *c.getChildShape(i), tc * c.getChildTransform(i), cache);
        if (r == ShapeOverlap::Yes)
            return r;
        if (r == ShapeOverlap::Unknown)
            result = r;
    }
    return result;
}

} // namespace

void AxisCache::put(const btCollisionShape* piece, const btVector3& axis) {
    for (auto& [s, a] : axes)
        if (s == piece) {
            a = axis;
            return;
        }
    axes.emplace_back(piece, axis);
}

void AxisCache::drop(const btCollisionShape* piece) {
    std::erase_if(axes, [&](auto& e) { return e.first == piece; });
}

ShapeOverlap shapesOverlap(const btCollisionShape& a, const btTransform& ta,
                           const btCollisionShape& b, const btTransform& tb, AxisCache* cache) {
    if (b.isCompound())
        return compoundOverlap(a, ta, static_cast<const btCompoundShape&>(b), tb, cache);
    if (a.isCompound())
        return compoundOverlap(b, tb, static_cast<const btCompoundShape&>(a), ta, cache);
    if (!a.isConvex() || !b.isConvex())
        return ShapeOverlap::Unknown;
    if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return boxesOverlap(static_cast<const btBoxShape&>(a), ta,
                            static_cast<const btBoxShape&>(b), tb)
                   ? ShapeOverlap::Yes
                   : ShapeOverlap::No;
    return convexOverlap(static_cast<const btConvexShape&>(a), ta,
                         static_cast<const btConvexShape&>(b), tb, cache);
}

} // namespace engine
