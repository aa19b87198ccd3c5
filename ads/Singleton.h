#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <mutex>
#include <string>
#include <typeinfo>

// Base of a scene component type T that is to exist once: Instance finds the active one or
// makes "~" + T's name, kept across scene loads. Once a T is destroyed, Instance answers
// nullptr for the rest of the run.
template <class T> class Singleton : public engine::Component {
public:
    using Component::Component;

    /// The one T, or nullptr after a T was destroyed.
    static T* Instance(engine::World& world);

    void OnDestroy() override { applicationIsQuitting = true; }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }

    static inline engine::Ref<T> _instance;
    static inline bool applicationIsQuitting = false;
};

template <class T> T* Singleton<T>::Instance(engine::World& world) {
    const std::string type = engine::demangle(typeid(T));
    if (applicationIsQuitting) {
        world.log().warning("[Singleton] Instance '" + type +
                            "' already destroyed on application quit. Won't create again - "
                            "returning null.");
        return nullptr;
    }
    std::lock_guard guard(lock());
    if (!_instance) {
        auto found = world.findObjectsOfType<T>();
        _instance = found.empty() ? nullptr : found.front();
        if (found.size() > 1) {
            world.log().error("[Singleton] Something went really wrong  - there should never be "
                              "more than 1 singleton! Reopenning the scene might fix it.");
            return _instance.getOrNull();
        }
        if (!_instance) {
            auto& object = world.createObject("~" + type);
            _instance = object.template add<T>();
            world.dontDestroyOnLoad(object);
            world.log().info("[Singleton] An instance of " + type +
                             " is needed in the scene, so '" + object.name +
                             " (GameObject)' was created with DontDestroyOnLoad.");
        } else {
            world.log().info("[Singleton] Using instance already created: " +
                             _instance->gameObject().name);
        }
    }
    return _instance.getOrNull();
}
