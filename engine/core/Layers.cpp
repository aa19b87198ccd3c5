/*
 * Maps layer names to the 32 bits of a mask by searching a fixed array in which an unnamed slot is
 * free. New names go into slots 8 to 31 only, so the lower ones keep their places.
 */
#include "engine/core/Layers.h"

namespace engine {

Layers::Layers() {
    m_names[0] = "Default";
    m_names[1] = "TransparentFX";
    m_names[2] = "Ignore Raycast";
    m_names[4] = "Water";
    m_names[5] = "UI";
}

std::optional<int> Layers::define(std::string_view name) {
    if (int i = index(name); i >= 0)
        return i;
    for (int i = 8; i < 32; ++i)
        if (m_names[size_t(i)].empty()) {
            m_names[size_t(i)] = std::string(name);
            return i;
        }
    return std::nullopt;
}

int Layers::index(std::string_view name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (!m_names[i].empty() && m_names[i] == name)
            return int(i);
    return -1;
}

const std::string& Layers::name(int index) const {
    static const std::string none;
    return index >= 0 && index < 32 ? m_names[size_t(index)] : none;
}

uint32_t Layers::mask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    // "Default" and "Water" sit in slots 0 and 4, so their mask is 1 + 16 = 17.
    for (auto n : names)
        if (int i = index(n); i >= 0)
            m |= 1u << i;
    return m;
}

} // namespace engine
