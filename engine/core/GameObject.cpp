/*
 * Keeps activity, scene membership and components in step as the object tree changes. An object is
 * active only when it and all its ancestors are, so a changed flag or parent is carried down the
 * subtree, where the world brings each component in line. Hooks can change the tree during that
 * walk, so it runs over lists of Refs taken beforehand and checks each before use.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string n)
    : name(std::move(n)), m_world(world), m_scene(&scene), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(std::string_view layerName) {
    int i = m_world.layers().index(layerName);
    if (i < 0) {
        m_world.log().error("Unknown layer \"" + std::string(layerName) + "\"");
        return;
    }
    m_layer = i;
}

std::string GameObject::layerName() const {
    return m_world.layers().name(m_layer);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (!t->gameObject().m_activeSelf)
            return false;
    return true;
}

GameObject* GameObject::parentObject() const {
    return m_transform.parent() ? &m_transform.parent()->gameObject() : nullptr;
}

GameObject* GameObject::findChild(std::string_view childName) const {
    for (auto* c : m_transform.children())
        if (c->gameObject().name == childName)
            return &c->gameObject();
    return nullptr;
}

// Position among the scene's parentless objects: in the order A, child of A, B, the index of B is
// 1.
int GameObject::rootIndex() const {
    int i = 0;
    for (auto& o : m_scene->m_objects) {
        if (o.get() == this)
            return i;
        if (!o->transform().parent())
            ++i;
    }
    return i;
}

// Lists parents before their children, which is also the order in which hooks run.
static void collect(GameObject& g, std::vector<GameObject*>& out) {
    out.push_back(&g);
    for (auto* c : g.transform().children())
        collect(c->gameObject(), out);
}

// Runs Awake/OnEnable or OnDisable on every object under `root` whose activity in the
// hierarchy now differs from what its components last saw.
static void propagate(World& world, GameObject& root) {
    if (world.building())
        return;
    // The whole subtree is listed before any hook runs, since a hook that adds or moves children
    // would upset a walk over the live lists.
    std::vector<Ref<GameObject>> subtree;
    {
        std::vector<GameObject*> raw;
        collect(root, raw);
        for (auto* g : raw)
            subtree.emplace_back(*g);
    }
    for (auto& ref : subtree) {
        GameObject* g = ref.getOrNull();
        if (!g)
            continue;
        // Listed only when the object's turn comes, so components added to it by earlier hooks are
        // included.
        std::vector<Ref<Component>> comps;
        for (auto& c : g->components())
            comps.emplace_back(*c);
        for (auto& cref : comps) {
            Component* c = cref.getOrNull();
            if (!c)
                continue;
            world.syncComponent(*c);
        }
    }
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active)
        return;
    m_activeSelf = active;
    m_world.noteChange();
    propagate(m_world, *this);
}

void GameObject::parentChanged(bool wasActiveInHierarchy) {
    // The move comes before the hooks, so they see the new scene. An object that loses its parent
    // stays in its scene.
    if (GameObject* parent = parentObject(); parent && parent->m_scene != m_scene)
        m_world.moveToScene(*this, *parent->m_scene);
    if (wasActiveInHierarchy != activeInHierarchy())
        propagate(m_world, *this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Stored before the sync, so an Awake run by it can already find the component with get(). The
    // reference stays valid because the vector moves only the owning pointers.
    m_components.push_back(std::move(c));
    m_world.syncComponent(ref);
}

} // namespace engine
