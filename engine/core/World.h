#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;
class TweenRunner;

/// A service of the engine that takes part in the frame loop (physics, input, render,
/// audio, web requests). Each hook has a fixed place in World::frame.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void beginFrame() {}
    virtual void fixedStep(float) {}
    virtual void endFrame() {}
    virtual void render() {}
    virtual void focusChanged(bool) {}
    /// The game was suspended (true) or resumed (false): see World::setSuspended.
    virtual void suspendChanged(bool) {}
    virtual void sceneUnloading() {}
    /// The old scene's objects are gone and the next scene is about to be built.
    virtual void sceneLoading() {}
};

/// Builds the objects of a scene (or of a prefab) into the world.
using SceneBuilder = std::function<void(World&)>;
using Prefab = std::function<GameObject&(World&)>;

/// The running game: scenes and their objects, the frame loop, clocks, routines, tweens,
/// delayed calls, the log and the engine's subsystems.
class World final {
public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<RealClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return m_log; }
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Random& random() { return m_random; }
    Layers& layers() { return m_layers; }
    Scheduler& scheduler() { return *m_scheduler; }
    TweenRunner& tweens() { return *m_tweens; }
    Clock& clock() { return *m_clock; }

    // Subsystems, one per type, called in the order added.
    template <class T> T& addSubsystem(std::unique_ptr<T> s) {
        T& ref = *s;
        m_subsystemIndex[typeid(T)] = s.get();
        m_subsystems.push_back(std::move(s));
        return ref;
    }
    template <class T> T* subsystem() const {
        auto it = m_subsystemIndex.find(typeid(T));
        return it == m_subsystemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    /// Switches to the named scene at the end of the frame. An unknown name logs an error.
    void loadScene(std::string_view name);
    /// Loads now (outside the frame loop: start-up and tests).
    void loadSceneNow(std::string_view name);
    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }

    // Objects.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Builds with hooks held back, then wakes what was built (as a scene load does), so
    /// builder code can set fields before Awake runs.
    void build(const std::function<void()>& fn);
    GameObject& instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    /// Removes the object (and its children) at the end of the frame once `delay` seconds of
    /// game time have passed.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);
    /// Moves the object and its children into `scene` (a child follows its parent's scene).
    void moveToScene(GameObject& object, Scene& scene);
    /// First active object with this name, or nullptr.
    GameObject* find(std::string_view name) const;
    /// First object with this name, active or not, in the order find() searches; or nullptr.
    GameObject* findAny(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// Every live component of type T on an active object.
    template <class T> std::vector<T*> findObjectsOfType() const;

    /// Counts changes to what may be drawn: transforms, activity, enabling, objects and
    /// components made or removed, scene switches. Equal counts mean none of those happened.
    uint64_t changeCount() const { return m_changes; }
    void noteChange() { ++m_changes; }

    // The frame loop.
    void frame();
    void setFocus(bool focused);
    bool focused() const { return m_focused; }
    /// Suspends the game the way a phone suspends an app that a full-screen view covers: no
    /// game time passes and no component hook, routine, tween, delayed call, physics step,
    /// destruction or scene switch runs. The subsystems (input, UI, the covering view, render,
    /// audio, web requests) go on, and real time passes.
    void setSuspended(bool suspended);
    bool suspended() const { return m_suspended; }
    /// Asks the application to end after this frame (the game's own quit).
    void quit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

    /// Logs an exception that escaped a hook, routine or callback; the caller goes on.
    void reportException(const Component& where, std::string_view what, std::string_view text);
    void reportException(std::string_view where, std::string_view text);
    /// Runs fn, logging anything it throws under `where`.
    void guarded(std::string_view where, const std::function<void()>& fn);

    // Internal to the engine: component registry and delayed calls.
    /// Registers a new component and runs Awake/OnEnable/OnDisable so its hooks match the
    /// activity of its object.
    void syncComponent(Component& c);
    void scheduleInvoke(Component& c, std::string name, float delay);
    void cancelInvokes(const Component& c);
    bool building() const { return m_buildDepth > 0; }
    void callHook(Component& c, const char* hook, void (Component::*fn)());

private:
    template <class F> void forEachRunning(F&& f);
    void runStarts();
    void runInvokes();
    void runDestroys();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void switchScene();
    void compactRegistry();
    void wake(GameObject& object);
    /// Calls `fn` on each live object, the active scene's first, until it returns true; that
    /// object, or nullptr. No list is made: find() runs often, on scenes of many objects.
    template <class F> GameObject* firstObject(F&& fn) const;

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    struct PendingInvoke {
        Ref<Component> target;
        std::string name;
        double due;
    };

    Log m_log;
    Time m_time;
    Random m_random;
    Layers m_layers;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<TweenRunner> m_tweens;
    std::vector<std::unique_ptr<Subsystem>> m_subsystems;
    std::unordered_map<std::type_index, Subsystem*> m_subsystemIndex;
    std::map<std::string, SceneBuilder, std::less<>> m_sceneBuilders;
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::string m_pendingScene;
    std::vector<Component*> m_components;
    std::vector<PendingDestroy> m_destroys;
    std::vector<PendingInvoke> m_invokes;
    std::vector<GameObject*> m_built;
    int m_buildDepth = 0;
    uint64_t m_changes = 0;
    double m_lastNow = 0;
    double m_fixedAccumulator = 0;
    bool m_firstFrame = true;
    bool m_focused = true;
    bool m_suspended = false;
    bool m_quitRequested = false;
    bool m_registryDirty = false;
};

template <class T> std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    // The cheap running flag first: inactive level roots hold most components of a scene.
    for (auto* c : m_components)
        if (c && c->m_on && !c->m_destroying) {
            // A final type is told by its type alone, far cheaper than a failing cast: the
            // renderer asks for several types every frame.
            if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
                if (typeid(*c) == typeid(T))
                    out.push_back(static_cast<T*>(c));
            } else if (auto* t = dynamic_cast<T*>(c)) {
                out.push_back(t);
            }
        }
    return out;
}

} // namespace engine
