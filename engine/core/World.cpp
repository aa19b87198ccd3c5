/*
 * Owns the active and the persistent scene, runs component hooks and drives the frame loop.
 * syncComponent enters components into the flat registry m_components, which the Start,
 * FixedUpdate and Update passes walk by index. Destruction only nulls registry slots, and
 * compactRegistry closes the gaps later. Delayed calls, destroys and scene loads are queued, then
 * carried out in frame() after the Update pass. Exceptions from hooks are logged, so one failing
 * component does not end the frame.
 */
#include "engine/core/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

// The unnamed active scene exists from the start, so createObject has a place for objects before a
// scene is loaded.
World::World(std::unique_ptr<Clock> clock)
    : m_clock(std::move(clock)), m_scheduler(std::make_unique<Scheduler>(m_time)),
      m_tweens(std::make_unique<TweenRunner>(*this)), m_active(std::make_unique<Scene>("")),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

World::~World() {
    // Objects first (their hooks may still use subsystems), then the subsystems.
    m_active.reset();
    m_persistent.reset();
    m_components.clear();
    m_subsystems.clear();
}

// ---- scenes ---------------------------------------------------------------------------

void World::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    m_sceneBuilders[std::move(name)] = std::move(builder);
}

bool World::hasScene(std::string_view name) const {
    return m_sceneBuilders.find(name) != m_sceneBuilders.end();
}

// Only records the name; the switch comes late in frame(). A second request before then replaces
// the first, and an unknown name leaves an earlier request in place.
void World::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        m_log.error("Scene \"" + std::string(name) + "\" is not registered");
        return;
    }
    m_pendingScene = std::string(name);
}

// Switches during the call, so references to objects of the old scene are dead when it returns.
void World::loadSceneNow(std::string_view name) {
    loadScene(name);
    switchScene();
}

void World::switchScene() {
    if (m_pendingScene.empty())
        return;
    // The name is taken out first, so a loadScene made by a hook or the builder during the switch
    // stays queued for the next one.
    std::string name = std::exchange(m_pendingScene, {});
    // Subsystems hear of the unload while the old objects still exist.
    for (auto& s : m_subsystems)
        s->sceneUnloading();
    for (auto* root : m_active->roots())
        destroyNow(*root);
    // Whatever is left hangs under an object of another scene; it goes with this scene.
    while (!m_active->m_objects.empty()) {
        GameObject& left = *m_active->m_objects.front();
        // destroyNow returns at once for an object already marked, so calling it here would leave
        // the entry in place and loop forever.
        if (left.m_destroying)
            m_active->m_objects.erase(m_active->m_objects.begin());
        else
            destroyNow(left);
    }
    m_active = std::make_unique<Scene>(name);
    // A scene's fixed steps count from its load: its physics keeps the same time with its
    // frames whatever ran before it.
    m_fixedAccumulator = 0;
    noteChange();
    // Drops the slots the old scene's components left null before the builder registers new ones.
    compactRegistry();
    for (auto& s : m_subsystems)
        s->sceneLoading();
    auto builder = m_sceneBuilders.find(name)->second;
    // Running the builder inside build holds back Awake until the whole scene has been put
    // together.
    build([&] { builder(*this); });
}

// ---- objects ----------------------------------------------------------------------------

GameObject& World::createObject(std::string name, GameObject* parent) {
    // A child joins its parent's scene, so one created under a persistent object outlives scene
    // switches too.
    Scene& scene = parent ? parent->scene() : *m_active;
    scene.m_objects.push_back(std::make_unique<GameObject>(*this, scene, std::move(name)));
    GameObject& g = *scene.m_objects.back();
    if (parent)
        g.transform().setParent(&parent->transform(), false);
    // During a build the object is noted here and woken when the outermost build ends.
    if (m_buildDepth > 0)
        m_built.push_back(&g);
    return g;
}

// Runs fn with component hooks held back, then wakes what createObject made. Builds nest: an inner
// one only lowers the depth, and the outermost wakes everything, in order of creation.
void World::build(const std::function<void()>& fn) {
    ++m_buildDepth;
    try {
        fn();
    } catch (...) {
        --m_buildDepth;
        throw;
    }
    if (--m_buildDepth > 0)
        return;
    // The list is emptied before waking, so a build started from an Awake hook collects its own
    // objects.
    auto built = std::exchange(m_built, {});
    // Refs, because the Awake of one object may destroy another that is still waiting.
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    for (auto& r : refs)
        if (auto* g = r.getOrNull())
            wake(*g);
}

void World::wake(GameObject& object) {
    // A snapshot, since a hook may add or remove components and so change the list being walked.
    std::vector<Ref<Component>> comps;
    for (auto& c : object.components())
        comps.emplace_back(*c);
    for (auto& c : comps)
        if (auto* p = c.getOrNull())
            syncComponent(*p);
}

// Places the object before its Awake runs. When called inside another build, it returns the object
// still asleep, as the outer build does the waking.
GameObject& World::instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                               GameObject* parent) {
    GameObject* made = nullptr;
    build([&] {
        GameObject& g = prefab(*this);
        if (parent)
            g.transform().setParent(&parent->transform(), false);
        // Position and rotation are in world space, so they are set after the parent is known.
        g.transform().setPosition(position);
        g.transform().setRotation(rotation);
        made = &g;
    });
    return *made;
}

// Queues the object and leaves it usable until runDestroys. With no delay, a call from Update
// takes effect in the same frame; a negative delay counts as 0.
void World::destroy(GameObject& object, float delay) {
    m_destroys.push_back({Ref<GameObject>(object), {}, m_time.time + std::max(0.f, delay)});
}

void World::destroy(Component& component) {
    m_destroys.push_back({{}, Ref<Component>(component), m_time.time});
}

// Moves the whole tree from its topmost parent, not just the given object, so parent and children
// stay in one scene.
void World::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parentObject())
        root = root->parentObject();
    moveToScene(*root, *m_persistent);
}

// Hands over ownership of the object and its descendants. Only the unique_ptrs move, so addresses,
// pointers and Refs stay valid.
void World::moveToScene(GameObject& object, Scene& scene) {
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        subtree.push_back(&g);
        for (auto* c : g.transform().children())
            collect(c->gameObject());
    };
    collect(object);
    for (auto* g : subtree) {
        // Besides saving work, this makes the two lists distinct below, so the push_back cannot
        // invalidate the iterator into the old one.
        if (g->m_scene == &scene)
            continue;
        auto& from = g->m_scene->m_objects;
        auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == g; });
        scene.m_objects.push_back(std::move(*it));
        from.erase(it);
        g->m_scene = &scene;
    }
}

// First match in the active scene, then in the persistent one, skipping objects under destruction.
template <class F> GameObject* World::firstObject(F&& fn) const {
    for (const Scene* s : {m_active.get(), m_persistent.get()})
        for (auto& o : s->m_objects)
            if (!o->m_destroying && fn(*o))
                return o.get();
    return nullptr;
}

GameObject* World::find(std::string_view name) const {
    return firstObject([&](GameObject& g) { return g.name == name && g.activeInHierarchy(); });
}

// Unlike find, this also returns inactive objects.
GameObject* World::findAny(std::string_view name) const {
    return firstObject([&](GameObject& g) { return g.name == name; });
}

GameObject* World::findWithTag(std::string_view tag) const {
    return firstObject([&](GameObject& g) { return g.tag == tag && g.activeInHierarchy(); });
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    firstObject([&](GameObject& g) {
        if (g.tag == tag && g.activeInHierarchy())
            out.push_back(&g);
        // Never accepting a match makes firstObject visit both scenes in full.
        return false;
    });
    return out;
}

// ---- component hooks ------------------------------------------------------------------

void World::reportException(const Component& where, std::string_view what, std::string_view text) {
    m_log.error("Exception in " + where.typeName() + "." + std::string(what) + " on \"" +
                where.gameObject().name + "\": " + std::string(text));
}

void World::reportException(std::string_view where, std::string_view text) {
    m_log.error("Exception in " + std::string(where) + ": " + std::string(text));
}

// For callbacks that belong to no component: an exception is logged under the given label and goes
// no further.
void World::guarded(std::string_view where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        reportException(where, e.what());
    } catch (...) {
        reportException(where, "unknown exception");
    }
}

void World::callHook(Component& c, const char* hook, void (Component::*fn)()) {
    try {
        (c.*fn)();
    } catch (const std::exception& e) {
        reportException(c, hook, e.what());
    } catch (...) {
        reportException(c, hook, "unknown exception");
    }
}

// Brings a component in line with its object's active state. Repeated calls do no harm, because
// m_awoken and m_on record which hooks have run.
void World::syncComponent(Component& c) {
    noteChange();
    // size_t(-1) marks a component not yet registered. Registration happens even during a build or
    // on an inactive object; only the hooks wait.
    if (c.m_registryIndex == size_t(-1)) {
        c.m_registryIndex = m_components.size();
        m_components.push_back(&c);
    }
    if (m_buildDepth > 0 || c.m_destroying)
        return;
    Ref<Component> alive(c);
    if (c.gameObject().activeInHierarchy()) {
        if (!c.m_awoken) {
            // Set before the call, so Awake is not run twice if it leads back here, nor retried
            // after it throws.
            c.m_awoken = true;
            callHook(c, "Awake", &Component::Awake);
        }
        // Awake may have destroyed or disabled the component or deactivated its object, so each
        // condition is read afresh. A disabled component still gets Awake but not OnEnable.
        if (alive && c.m_enabled && !c.m_on && c.gameObject().activeInHierarchy()) {
            c.m_on = true;
            callHook(c, "OnEnable", &Component::OnEnable);
        }
    } else if (c.m_on) {
        c.m_on = false;
        callHook(c, "OnDisable", &Component::OnDisable);
    }
}

template <class F> void World::forEachRunning(F&& f) {
    // The count is fixed up front: components registered during the walk wait for the next pass.
    // Access is by index because such an addition may reallocate the vector, and the registry must
    // not shrink meanwhile, or i would run past its end.
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_on && !c->m_destroying)
            f(*c);
    }
}

void World::runStarts() {
    forEachRunning([&](Component& c) {
        if (!c.m_started) {
            c.m_started = true;
            callHook(c, "Start", &Component::Start);
        }
    });
}

// The method name is looked up only when the call is due, so a wrong name is logged then and not
// here.
void World::scheduleInvoke(Component& c, std::string name, float delay) {
    m_invokes.push_back({Ref<Component>(c), std::move(name), m_time.time + std::max(0.f, delay)});
}

void World::cancelInvokes(const Component& c) {
    std::erase_if(m_invokes, [&](auto& i) { return i.target.getOrNull() == &c; });
}

// Moves the due calls out before running them, so a method that schedules another invoke does not
// disturb the walk. The new one waits for the next frame, even with no delay.
void World::runInvokes() {
    std::vector<PendingInvoke> due;
    std::erase_if(m_invokes, [&](PendingInvoke& i) {
        if (!i.target.alive())
            return true;
        // The tolerance lets a call run this frame when rounding leaves the clock a hair short of
        // its due time.
        if (m_time.time + Time::kTolerance < i.due)
            return false;
        due.push_back(std::move(i));
        return true;
    });
    for (auto& i : due) {
        // An earlier call in this batch may have destroyed the target.
        Component* c = i.target.getOrNull();
        if (!c)
            continue;
        try {
            if (!c->callByName(i.name))
                m_log.error("Invoke: " + c->typeName() + " has no method \"" + i.name + "\"");
        } catch (const std::exception& e) {
            reportException(*c, i.name, e.what());
        } catch (...) {
            reportException(*c, i.name, "unknown exception");
        }
    }
}

// ---- destruction ----------------------------------------------------------------------

void World::destroyComponentNow(Component& c) {
    // Stops a second destruction started from the hooks below.
    if (c.m_destroying)
        return;
    c.m_destroying = true;
    noteChange();
    if (c.m_on) {
        c.m_on = false;
        callHook(c, "OnDisable", &Component::OnDisable);
    }
    // OnDestroy pairs with Awake: a component that never woke gets neither.
    if (c.m_awoken)
        callHook(c, "OnDestroy", &Component::OnDestroy);
    m_scheduler->stopAll(c);
    c.invalidate();
    // The slot is nulled, not erased, so other indices and a walk in progress stay valid. An
    // unregistered index of size_t(-1) fails this test.
    if (c.m_registryIndex < m_components.size())
        m_components[c.m_registryIndex] = nullptr;
    m_registryDirty = true;
    auto& list = c.gameObject().m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    // Erasing the entry frees c, so nothing may use it afterwards.
    if (it != list.end())
        list.erase(it);
}

// Destroys the object with all its descendants in stages: mark, disable, destroy, unlink, free.
// Each stage covers the subtree before the next, so OnDisable hooks run while the whole subtree is
// still in memory and no OnDestroy of it has run.
void World::destroyNow(GameObject& object) {
    if (object.m_destroying)
        return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        subtree.push_back(&g);
        for (auto* c : g.transform().children())
            collect(c->gameObject());
    };
    collect(object);
    noteChange();
    // Marking everything first hides the subtree from lookups and turns a nested destroyNow on a
    // part of it into a no-op.
    for (auto* g : subtree)
        g->m_destroying = true;
    for (auto* g : subtree)
        for (auto& c : g->m_components)
            if (c->m_on) {
                c->m_on = false;
                callHook(*c, "OnDisable", &Component::OnDisable);
            }
    for (auto* g : subtree) {
        for (auto& c : g->m_components) {
            c->m_destroying = true;
            if (c->m_awoken)
                callHook(*c, "OnDestroy", &Component::OnDestroy);
            m_scheduler->stopAll(*c);
            // Refs to the component read empty from here on, though its memory goes only in the
            // last loop.
            c->invalidate();
            if (c->m_registryIndex < m_components.size())
                m_components[c->m_registryIndex] = nullptr;
        }
        g->invalidate();
    }
    m_registryDirty = true;
    // Takes the object off its surviving parent's child list, which would otherwise keep a pointer
    // to freed memory.
    object.transform().detachFromParent();
    // Children are freed with their parent's scene entry list; free deepest first.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        // collect lists parents before children, so A, B, C for a chain is freed as C, B, A.
        GameObject* g = *it;
        g->m_transform.m_children.clear();
        g->m_transform.m_parent = nullptr;
        auto& objs = g->m_scene->m_objects;
        auto found = std::find_if(objs.begin(), objs.end(), [&](auto& p) { return p.get() == g; });
        if (found != objs.end())
            objs.erase(found);
    }
}

// Due entries are moved out first because hooks may queue more destroys; those wait for the next
// frame.
void World::runDestroys() {
    std::vector<PendingDestroy> due;
    std::erase_if(m_destroys, [&](PendingDestroy& d) {
        // An entry names either an object or a component, and the unset Ref reads as dead. It is
        // dropped once both do, meaning the target is already gone.
        if (!d.object.alive() && !d.component.alive())
            return true;
        if (m_time.time + Time::kTolerance < d.due)
            return false;
        due.push_back(std::move(d));
        return true;
    });
    for (auto& d : due) {
        if (auto* g = d.object.getOrNull())
            destroyNow(*g);
        else if (auto* c = d.component.getOrNull())
            destroyComponentNow(*c);
    }
}

// Closes the gaps left by destruction and renumbers the survivors, since destruction finds slots
// by m_registryIndex. It must not run inside forEachRunning, which relies on stable positions.
void World::compactRegistry() {
    if (!m_registryDirty)
        return;
    m_registryDirty = false;
    std::erase(m_components, nullptr);
    for (size_t i = 0; i < m_components.size(); ++i)
        m_components[i]->m_registryIndex = i;
}

// ---- the frame loop -------------------------------------------------------------------

void World::frame() {
    double now = m_clock->now();
    // The first frame has no earlier reading to compare with, and a clock that steps back counts
    // as no time passed.
    double realDt = m_firstFrame ? 0.0 : std::max(0.0, now - m_lastNow);
    m_firstFrame = false;
    m_lastNow = now;
    ++m_time.frameCount;
    m_time.unscaledDeltaTime = float(realDt);
    m_time.unscaledTime += realDt;
    // The cap applies before the scale and to game time only; the unscaled values keep the full
    // step. A 0.02 s frame under the cap at timeScale 0.5 adds 0.01 s.
    double gameDt =
        m_suspended ? 0.0 : std::min(realDt, double(Time::kMaximumDeltaTime)) * m_time.timeScale;
    m_time.time += gameDt;

    for (auto& s : m_subsystems)
        s->beginFrame();
    // A suspended frame still ends and renders its subsystems, but runs no hooks, tweens, invokes,
    // destroys or scene switch; queued work stays queued.
    if (m_suspended) {
        // Covered from this frame on (a view opened in beginFrame): its time never passed.
        m_time.time -= gameDt;
        m_time.deltaTime = 0;
        for (auto& s : m_subsystems)
            s->endFrame();
        for (auto& s : m_subsystems)
            s->render();
        return;
    }

    m_fixedAccumulator += gameDt;
    const double fixedDt = m_time.fixedDeltaTime;
    // Runs as many fixed steps as the gathered time holds: with a step of 0.02, 0.05 s gives two
    // and carries 0.01 over. The tolerance keeps rounding from putting off a step that is due.
    while (m_fixedAccumulator + Time::kTolerance >= fixedDt) {
        m_fixedAccumulator -= fixedDt;
        ++m_time.fixedStepCount;
        // Hooks read the fixed step as deltaTime here; the frame's own value is set again after
        // the loop.
        m_time.deltaTime = m_time.fixedDeltaTime;
        runStarts();
        forEachRunning([&](Component& c) { callHook(c, "FixedUpdate", &Component::FixedUpdate); });
        for (auto& s : m_subsystems)
            s->fixedStep(m_time.fixedDeltaTime);
    }
    // A step taken within the tolerance can leave a tiny negative rest.
    if (m_fixedAccumulator < 0)
        m_fixedAccumulator = 0;

    m_time.deltaTime = float(gameDt);
    runStarts();
    forEachRunning([&](Component& c) { callHook(c, "Update", &Component::Update); });
    // Tweens, invokes and destroys follow Update, and the scene switch comes last, so a load
    // requested by one of them takes effect in this frame.
    m_scheduler->tick();
    m_tweens->tick();
    runInvokes();
    runDestroys();
    // Must be read before switchScene, which clears the name.
    const bool switching = !m_pendingScene.empty();
    switchScene();
    // A new scene's first picture shows it started (its camera framed by a Start hook), as
    // every later frame does: a frame drawn before its Starts would show it as no frame keeps
    // it, and a touch aimed at that picture would land elsewhere.
    if (switching)
        runStarts();
    compactRegistry();
    for (auto& s : m_subsystems)
        s->endFrame();
    for (auto& s : m_subsystems)
        s->render();
}

void World::setSuspended(bool suspended) {
    // Subsystems are told of real changes only, unlike setFocus, which passes on each call.
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    for (auto& s : m_subsystems)
        s->suspendChanged(suspended);
}

void World::setFocus(bool focused) {
    m_focused = focused;
    for (auto& s : m_subsystems)
        s->focusChanged(focused);
    // Handlers run from a snapshot of Refs, so one may destroy components still waiting for their
    // turn.
    std::vector<Ref<Component>> running;
    forEachRunning([&](Component& c) { running.emplace_back(c); });
    for (auto& r : running)
        if (auto* c = r.getOrNull()) {
            // Guarded here because callHook accepts only hooks without arguments.
            try {
                c->OnApplicationFocus(focused);
            } catch (const std::exception& e) {
                reportException(*c, "OnApplicationFocus", e.what());
            } catch (...) {
                reportException(*c, "OnApplicationFocus", "unknown exception");
            }
        }
}

} // namespace engine
