/*
 * Converts between local and world space by walking up the parent chain, and keeps the parent and
 * child links consistent. Only local values are stored; world values are worked out on each call,
 * so moving a parent needs no update of its children. World setters turn their argument into a
 * local value and pass it to the local setters, which report to the world only on a real change.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Transform::changed() const {
    m_owner.world().noteChange();
}

void Transform::setLocalPosition(Vec3 p) {
    if (p == m_localPosition)
        return;
    m_localPosition = p;
    changed();
}

void Transform::setLocalRotation(Quat q) {
    const Quat& r = m_localRotation;
    if (q.x == r.x && q.y == r.y && q.z == r.z && q.w == r.w)
        return;
    m_localRotation = q;
    changed();
}

void Transform::setLocalScale(Vec3 s) {
    if (s == m_localScale)
        return;
    m_localScale = s;
    changed();
}

Vec3 Transform::position() const {
    return m_parent ? m_parent->transformPoint(m_localPosition) : m_localPosition;
}

void Transform::setPosition(Vec3 world) {
    setLocalPosition(m_parent ? m_parent->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

void Transform::setRotation(Quat world) {
    // Solves parent * local = world for local, so the parent's inverse has to stand on the left.
    setLocalRotation(m_parent ? m_parent->rotation().inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
    return m_parent ? scaleMul(m_parent->lossyScale(), m_localScale) : m_localScale;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (3,0,0), the point
    // (1,0,0) becomes (5,0,0).
    Vec3 p = m_localRotation.rotate(scaleMul(local, m_localScale)) + m_localPosition;
    return m_parent ? m_parent->transformPoint(p) : p;
}

// Returns 0 for a divisor near zero, so an axis flattened by zero scale yields 0 and not infinity
// or NaN.
static float safeDiv(float a, float b) {
    return std::fabs(b) < 1e-12f ? 0.f : a / b;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint in reverse order, outermost parent first: (5,0,0) less position 3,
    // divided by scale 2, is (1,0,0) again.
    Vec3 p = m_parent ? m_parent->inverseTransformPoint(world) : world;
    Vec3 r = m_localRotation.inverse().rotate(p - m_localPosition);
    return {safeDiv(r.x, m_localScale.x), safeDiv(r.y, m_localScale.y),
            safeDiv(r.z, m_localScale.z)};
}

void Transform::detachFromParent() {
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    m_parent = nullptr;
    changed();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    // A loop in the parent chain would make the walks up it endless. isChildOf starts at the
    // parent, so the object itself needs its own test.
    if (parent && (parent == this || parent->isChildOf(*this)))
        throw std::invalid_argument("A transform cannot become a child of its own descendant");
    // The active state and world pose are read while the old parent is still linked; afterwards
    // they would reflect the new one.
    bool wasActive = m_owner.activeInHierarchy();
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    detachFromParent();
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        // Written directly, as changed() follows below. A world scale of 6 under a parent scale of
        // 2 gives 3.
        m_localScale = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    changed();
    m_owner.parentChanged(wasActive);
}

Transform& Transform::child(size_t index) const {
    if (index >= m_children.size())
        throw std::out_of_range("Transform child out of bounds");
    return *m_children[index];
}

int Transform::siblingIndex() const {
    if (!m_parent)
        return m_owner.rootIndex();
    auto& s = m_parent->m_children;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!m_parent)
        return;
    auto& s = m_parent->m_children;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the upper limit is the end of the remaining list: among 4
    // children, 9 becomes 3 and -1 becomes 0.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
    changed();
}

bool Transform::isChildOf(const Transform& other) const {
    for (auto* p = m_parent; p; p = p->m_parent)
        if (p == &other)
            return true;
    return false;
}

} // namespace engine
