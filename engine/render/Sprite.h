#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// A picture in memory: width x height pixels, 4 bytes each in R, G, B, A order, rows top
/// down. Shared by std::shared_ptr; the renderer keeps one texture per live sprite and
/// uploads it again when `revision` changes (for pixels edited in place).
struct Sprite {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint32_t revision = 0;

    static std::shared_ptr<Sprite> make(int width, int height) {
        auto s = std::make_shared<Sprite>();
        s->width = width;
        s->height = height;
        s->rgba.assign(size_t(width) * size_t(height) * 4, 0);
        return s;
    }
    uint8_t* pixel(int x, int y) {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
    const uint8_t* pixel(int x, int y) const {
        return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
};

} // namespace engine
