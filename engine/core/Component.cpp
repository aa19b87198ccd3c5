/*
 * Passes a component's requests on to its owner and world, and pairs the enable hooks with changes
 * of the enabled flag. Coroutines and delayed calls are handed to the world with this component as
 * their owner. Calls by name go through a table that subclasses fill with registerInvoke.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::Component(GameObject& owner) : m_owner(owner) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return m_owner.transform();
}
World& Component::world() const {
    return m_owner.world();
}
Log& Component::log() const {
    return world().log();
}
const Time& Component::time() const {
    return world().time();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroying && m_owner.activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    world().noteChange();
    // In these states only the flag is stored and no hook runs from here.
    if (world().building() || !m_owner.activeInHierarchy() || !m_awoken)
        return;
    if (enabled && !m_on) {
        // Set before the hook, so an OnEnable that disables the component again still gets its
        // matching OnDisable.
        m_on = true;
        world().callHook(*this, "OnEnable", &Component::OnEnable);
    } else if (!enabled && m_on) {
        m_on = false;
        world().callHook(*this, "OnDisable", &Component::OnDisable);
    }
}

RoutineHandle Component::startCoroutine(Routine routine) {
    return world().scheduler().start(*this, std::move(routine));
}

void Component::stopAllCoroutines() {
    world().scheduler().stopAll(*this);
}

void Component::invoke(std::string_view method, float delay) {
    world().scheduleInvoke(*this, std::string(method), delay);
}

void Component::cancelInvoke() {
    world().cancelInvokes(*this);
}

bool Component::callByName(std::string_view method) {
    auto it = m_invokeTable.find(std::string(method));
    if (it == m_invokeTable.end())
        return false;
    it->second();
    return true;
}

// Registering a name again replaces the earlier method.
void Component::registerInvoke(std::string name, std::function<void()> method) {
    m_invokeTable[std::move(name)] = std::move(method);
}

std::string Component::typeName() const {
    // typeid of the object, not of the class, yields the derived type.
    return demangle(typeid(*this));
}

} // namespace engine
