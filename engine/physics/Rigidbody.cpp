/*
 * Ties a component to the physics scene and forwards velocity and wake requests to its Bullet
 * body. Joining and leaving go through the scene's Impl, while State holds the impl and body
 * pointers that the methods test first. Without a body the getters give zero or false, and a
 * velocity that is set waits in State.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

Rigidbody::Rigidbody(GameObject& owner) : Component(owner), m_state(std::make_unique<State>()) {}

// World teardown frees components without OnDisable: drop the body, rebuild nothing.
Rigidbody::~Rigidbody() {
    if (m_state->impl)
        m_state->impl->removeRigidbody(*this, false);
}

void Rigidbody::OnEnable() {
    auto* physics = world().subsystem<PhysicsWorld>();
    if (!physics) {
        log().error("Rigidbody on \"" + gameObject().name +
                    "\" has no PhysicsWorld to join; it takes no part in physics");
        return;
    }
    physics->impl().addRigidbody(*this);
}

void Rigidbody::OnDisable() {
    // True asks for the rebuild that the destructor declines, since the colliders may go on
    // without this body.
    if (m_state->impl)
        m_state->impl->removeRigidbody(*this, true);
}

Vec3 Rigidbody::velocity() const {
    return m_state->body ? fromBt(m_state->body->getLinearVelocity()) : Vec3{};
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!m_state->body) {
        m_state->pendingVelocity = v;
        return;
    }
    m_state->body->setLinearVelocity(toBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so a resting one would stay
    // put.
    m_state->body->activate(true);
    PhysicsWorld::Impl::forgetStill(*this);
}

Vec3 Rigidbody::angularVelocity() const {
    return m_state->body ? fromBt(m_state->body->getAngularVelocity()) : Vec3{};
}

void Rigidbody::wakeUp() {
    if (m_state->body)
        m_state->body->activate(true);
    PhysicsWorld::Impl::forgetStill(*this);
}

bool Rigidbody::awake() const {
    return m_state->body && m_state->body->isActive();
}

} // namespace engine
