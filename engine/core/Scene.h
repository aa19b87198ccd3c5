/*
 * Holds the objects of one scene through unique_ptr, so erasing an entry frees its object. World
 * is a friend because it adds, moves and erases entries directly.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A loaded scene: owns its objects, in creation order.
class Scene final {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    std::vector<GameObject*> roots() const;

private:
    friend class World;
    friend class GameObject;
    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

} // namespace engine
