#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace engine {

/// A running 64-bit hash of what a frame draws: the frame cache keys each drawable's part
/// of the draw list with it, so a part that hashes the same as last frame is drawn as then.
class ChangeKey final {
public:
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
