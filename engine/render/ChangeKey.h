#pragma once

#include "engine/render/PixelGrid.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine {

/// A running 64-bit hash of the values a frame is drawn from. Each drawable feeds the
/// fields its look depends on (not its transform: the world counts those changes), so a
/// frame whose key and change count match the last drawn one needs no draw list at all.
class ChangeKey final {
public:
    /// `grid`: how reference pixels land on the window's, for values that only show in
    /// whole pixels.
    explicit ChangeKey(PixelGrid grid = {}) : grid(grid) {}

    const PixelGrid grid;

    void addBytes(const void* data, size_t size) {
        // Word-wise multiply-xor: exact, and cheap next to rasterising.
        auto* b = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            m_hash = (m_hash ^ w) * 0xFF51AFD7ED558CCDull;
            m_hash ^= m_hash >> 29;
        }
        for (; i < size; ++i)
            m_hash = (m_hash ^ b[i]) * 1099511628211ull;
    }
    /// A value without padding (numbers, pointers, vectors and colours of floats).
    template <class T> void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values can be hashed");
        addBytes(&value, sizeof value);
    }
    void addText(std::string_view text) {
        add(text.size());
        addBytes(text.data(), text.size());
    }

    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 0x9E3779B97F4A7C15ull;
};

} // namespace engine
