#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

/// Thrown when code uses a Ref whose target is gone or was never set.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The liveness cell an Object shares with its Refs; cleared when the object dies.
struct Anchor {
    Object* object = nullptr;
};

/// Non-owning handle to a scene object or component. Reads empty once the target is
/// destroyed; dereferencing an empty Ref throws MissingReferenceException.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& target);
    Ref(T* target) {
        if (target)
            *this = Ref(*target);
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : m_anchor(other.anchor()), m_ptr(other.getOrNull()) {}

    /// The target, or nullptr when it is gone.
    T* getOrNull() const { return alive() ? m_ptr : nullptr; }
    T& get() const {
        if (!alive())
            throw MissingReferenceException(std::string("The object of type ") + typeLabel() +
                                            " has been destroyed or was never assigned");
        return *m_ptr;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    explicit operator bool() const { return alive(); }
    bool alive() const { return m_anchor && m_anchor->object; }
    void reset() {
        m_anchor.reset();
        m_ptr = nullptr;
    }
    const std::shared_ptr<Anchor>& anchor() const { return m_anchor; }

    template <class U> bool operator==(const Ref<U>& o) const {
        return getOrNull() == o.getOrNull();
    }
    bool operator==(const T* p) const { return getOrNull() == p; }
    bool operator==(std::nullptr_t) const { return !alive(); }

private:
    static const char* typeLabel();
    std::shared_ptr<Anchor> m_anchor;
    T* m_ptr = nullptr;
};

} // namespace engine
