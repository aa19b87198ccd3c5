#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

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

    /// Zero while the body is not in a physics world.
    Vec3 velocity() const;
    /// Before the body joins a physics world the velocity is kept and applied on joining.
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    /// Wakes the body if the physics engine put it to sleep.
    void wakeUp();

    void OnEnable() override;
    void OnDisable() override;

    // Internal to the physics layer.
    struct State;
    State* state() const { return m_state.get(); }

private:
    friend class PhysicsWorld;
    std::unique_ptr<State> m_state;
};

} // namespace engine
