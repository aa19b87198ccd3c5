#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class World;

/// A named object of a scene with a transform and components. Scenes own objects.
class GameObject final : public Object {
public:
    GameObject(World& world, Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    World& world() const { return m_world; }
    Scene& scene() const { return *m_scene; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }
    /// Sets the layer by name; an unknown name logs an error and keeps the layer.
    void setLayer(std::string_view layerName);
    std::string layerName() const;
    bool compareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    /// Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T, class... Args> T& add(Args&&... args) {
        auto c = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// First component of type T (or derived), or nullptr.
    template <class T> T* get() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroying)
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroying)
                out.push_back(t);
        return out;
    }
    /// Depth-first search of this object and its descendants.
    template <class T> T* getInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (auto* t = get<T>())
            return t;
        for (auto* child : m_transform.children())
            if (auto* t = child->gameObject().template getInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> T* getInParent() {
        for (GameObject* g = this; g; g = g->parentObject())
            if (auto* t = g->get<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    GameObject* parentObject() const;
    /// Child by name among direct children (active or not), or nullptr.
    GameObject* findChild(std::string_view childName) const;

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    void parentChanged(bool wasActiveInHierarchy);
    int rootIndex() const;

    World& m_world;
    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroying = false;
};

} // namespace engine
