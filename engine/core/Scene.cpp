/*
 * Finds a scene's top-level objects by testing which owned objects have no parent transform.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

// Defined here because deleting through the unique_ptr entries needs the complete GameObject type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (!o->transform().parent())
            out.push_back(o.get());
    return out;
}

} // namespace engine
