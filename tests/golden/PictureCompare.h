#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace goldentest {

/// A picture as 8-bit RGBA pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; ///< 0xRRGGBBAA

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

/// How far two renderings of one screen may part and still count as the same. A font,
/// FreeType or SDL patch release moves glyph edges and antialiasing by a pixel and a few
/// levels; a screen that changed shows a patch with nothing like it nearby.
struct Tolerance {
    int channel = 40;     ///< largest difference of a channel (of 255) between matching pixels
    int reach = 1;        ///< a pixel may match the other picture this many pixels away
    double share = 0.001; ///< largest share of pixels with no match nearby
};

struct Comparison {
    bool same = false;
    long differing = 0; ///< pixels of either picture with no match near them in the other
    long pixels = 0;
    std::string why; ///< empty when the sizes agree
    Picture diff;    ///< the expected picture dimmed, with the differing pixels in red
};

Comparison comparePictures(const Picture& expected, const Picture& actual,
                           const Tolerance& tolerance = {});

/// Reads a PNG through SDL_image; false with `error` set when it cannot.
bool readPicture(const std::string& path, Picture& picture, std::string& error);
bool writePicture(const Picture& picture, const std::string& path, std::string& error);

} // namespace goldentest
