#pragma once

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Collider;
class GameObject;
class Log;
class Transform;
class World;
struct Collision;
struct Time;

/// Behaviour attached to a scene object. The engine calls the hooks; a component reaches
/// others through Refs, the World, tags and names.
class Component : public Object {
public:
    explicit Component(GameObject& owner);
    ~Component() override;

    GameObject& gameObject() const { return m_owner; }
    Transform& transform() const;
    World& world() const;
    Log& log() const;
    const Time& time() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    /// Starts a routine on this component; it runs up to its first wait at once.
    RoutineHandle startCoroutine(Routine routine);
    void stopAllCoroutines();
    /// Calls the method registered under `method` after `delay` seconds of game time.
    /// An unknown name logs an error when the call falls due.
    void invoke(std::string_view method, float delay);
    void cancelInvoke();
    /// Runs a method registered for invoke by name, now. Returns false for an unknown name.
    bool callByName(std::string_view method);

    /// Type name as the game names it (namespace dropped).
    std::string typeName() const;

protected:
    void registerInvoke(std::string name, std::function<void()> method);

private:
    friend class GameObject;
    friend class World;
    GameObject& m_owner;
    std::unordered_map<std::string, std::function<void()>> m_invokeTable;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_on = false; // OnEnable called and not yet matched by OnDisable
    bool m_started = false;
    bool m_destroying = false;
    size_t m_registryIndex = size_t(-1);
};

} // namespace engine
