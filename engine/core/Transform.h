#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

class GameObject;

/// Position, rotation (degrees, Z then X then Y) and scale of a scene object, relative to
/// its parent, with the ordered list of its children.
class Transform final {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return m_localRotation; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const { return m_localRotation.toEuler(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().toEuler(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    /// World scale, ignoring the skew a rotated parent would add.
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation().rotate(local); }

    Transform* parent() const { return m_parent; }
    /// Re-parents (nullptr: to the top of the scene). With worldPositionStays the object
    /// keeps its world position, rotation and scale.
    void setParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return m_children.size(); }
    /// Throws std::out_of_range for an index past the children.
    Transform& child(size_t index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class World;
    void detachFromParent();
    /// Tells the world that something drawn may have moved.
    void changed() const;

    GameObject& m_owner;
    Vec3 m_localPosition{};
    Quat m_localRotation{};
    Vec3 m_localScale = Vec3::one();
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

} // namespace engine
