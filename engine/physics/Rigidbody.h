#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Makes the object's colliders dynamic: the physics step moves the object. Added and
/// removed at run time; removing it leaves static colliders again.
class Rigidbody final : public Component {
public:
    explicit Rigidbody(GameObject& owner);
    ~Rigidbody() override;

    float mass = 1.f;
    bool useGravity = true;
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
    float drag = 0.f;
    float angularDrag = 0.05f;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    /// Wakes the body if the physics engine put it to sleep.
    void wakeUp();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
