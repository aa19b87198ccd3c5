#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The 32 named physics layers of a world. 0 "Default" and 2 "Ignore Raycast" are fixed.
class Layers final {
public:
    Layers();
    /// Names a free slot (or returns the slot already named so); nullopt when all are taken.
    std::optional<int> define(std::string_view name);
    /// Slot of a name, or -1.
    int index(std::string_view name) const;
    const std::string& name(int index) const;
    /// Mask of the named layers; unknown names are skipped.
    uint32_t mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, 32> m_names;
};

} // namespace engine
