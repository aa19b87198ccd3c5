#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {

/// Makes the solid colliders of the object and its children dynamic: after each step the
/// object's transform (in its parent's frame) takes the body's place, and moving the object
/// from code moves the body. Added and removed at run time; removing it leaves static
/// colliders again. Fields may change at any time and count from the next step; the body
/// rests once it moves slower than `sleepSpeed` (units and radians per second) for 2 s.
class Rigidbody final : public Component {
public:
    explicit Rigidbody(GameObject& owner);
    ~Rigidbody() override;

    float mass = 1.f;
    bool useGravity = true;
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
    float drag = 0.f;          ///< linear damping, 0..1
    float angularDrag = 0.05f; ///< angular damping, 0..1
    /// Damping of both speeds, 0..1, while the body hangs from other colliders (touching
    /// them above its centre of mass), in proportion to the share of its weight they carry:
    /// the friction of a pivot, so that a swing dies out, while a free fall, a topple off
    /// another body or a slide off a screw it only brushes keeps its pace.
    float contactDrag = 0.f;
    /// Bullet's defaults (0.8, 1) freeze a slow pendulum at the top of its swing.
    float sleepSpeed = 0.02f;

    /// Zero while the body is not in a physics world.
    Vec3 velocity() const;
    /// Before the body joins a physics world the velocity is kept and applied on joining.
    void setVelocity(Vec3 v);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    /// Wakes the body if the physics engine put it to sleep.
    void wakeUp();
    /// Whether the physics engine still moves the body (false asleep or outside a world).
    bool awake() const;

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
