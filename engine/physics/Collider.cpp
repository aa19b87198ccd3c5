#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

Collider::Collider(GameObject& owner) : Component(owner) {}

// World teardown frees components without OnDisable: leave Bullet quietly, since the
// other side of an overlap may already be gone.
Collider::~Collider() {
    if (m_body && m_body->impl)
        m_body->impl->removeCollider(*this, false);
}

void Collider::OnEnable() {
    auto* physics = world().subsystem<PhysicsWorld>();
    if (!physics) {
        log().error("Collider on \"" + gameObject().name +
                    "\" has no PhysicsWorld to join; it takes no part in physics");
        return;
    }
    physics->impl().addCollider(*this);
}

void Collider::OnDisable() {
    if (m_body && m_body->impl)
        m_body->impl->removeCollider(*this, true);
}

void Collider::shapeChanged() {
    if (m_body && m_body->impl)
        m_body->impl->rebuildCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return m_body ? m_body->rigidbody : nullptr;
}

} // namespace engine
