#pragma once

#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

/// Base of everything a Ref can point at: scene objects and components.
class Object {
public:
    Object() : m_anchor(std::make_shared<Anchor>(Anchor{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_anchor->object = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }
    /// Marks the object dead for every Ref before the memory goes.
    void invalidate() { m_anchor->object = nullptr; }

private:
    std::shared_ptr<Anchor> m_anchor;
};

std::string demangle(const std::type_info& type);

template <class T> Ref<T>::Ref(T& target) : m_anchor(target.anchor()), m_ptr(&target) {}

template <class T> const char* Ref<T>::typeLabel() {
    static const std::string label = demangle(typeid(T));
    return label.c_str();
}

} // namespace engine
