/*
 * Loads two PNG pictures into 0xRRGGBBAA pixels, counts the pixels with no near match in the other
 * picture, and builds a difference picture that can be saved. Two pixels in the same place are
 * compared first; the search of the neighbours runs just where that fails. A caller reads both
 * pictures, compares them, looks at `why` before the counts, and writes `diff` when `same` is
 * false.
 */
#include "tests/golden/PictureCompare.h"

#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace goldentest {
namespace {

// The limit itself still matches: with 40, channels 100 and 140 agree and 100 and 141 do not.
// Alpha counts like a colour.
bool close(uint32_t a, uint32_t b, int channel) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > channel)
            return false;
    return true;
}

/// Whether the pixel of `a` at (x, y) has a match in `b` within the reach.
bool matched(const Picture& a, const Picture& b, int x, int y, const Tolerance& t) {
    const uint32_t p = a.at(x, y);
    for (int dy = -t.reach; dy <= t.reach; ++dy)
        for (int dx = -t.reach; dx <= t.reach; ++dx) {
            // At the picture's edge part of the square falls outside, and `at` checks no bounds.
            // With a reach of 1 a corner pixel has 4 candidates, an inner one 9.
            const int bx = x + dx, by = y + dy;
            if (bx >= 0 && by >= 0 && bx < b.width && by < b.height &&
                close(p, b.at(bx, by), t.channel))
                return true;
        }
    return false;
}

uint32_t dimmed(uint32_t p) {
    // Dividing the sum by 9 gives a third of the average: white becomes 765 / 9 = 85, so the red
    // marks stand out.
    const uint32_t grey = (((p >> 24) & 0xff) + ((p >> 16) & 0xff) + ((p >> 8) & 0xff)) / 9;
    return grey << 24 | grey << 16 | grey << 8 | 0xff;
}

} // namespace

Comparison comparePictures(const Picture& expected, const Picture& actual,
                           const Tolerance& tolerance) {
    Comparison c;
    if (expected.width != actual.width || expected.height != actual.height) {
        c.why = std::to_string(actual.width) + "x" + std::to_string(actual.height) + " where " +
                std::to_string(expected.width) + "x" + std::to_string(expected.height) +
                " was expected";
        // `pixels` is still 0 and `diff` empty here, so neither can be used when `why` is set.
        return c;
    }
    c.pixels = long(expected.pixels.size());
    c.diff = expected;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const size_t i = size_t(y) * size_t(expected.width) + size_t(x);
            // Both directions are needed. A lone dot in `actual` is missed from the expected side,
            // whose background pixel finds background beside the dot; the dot itself finds no
            // partner in `expected`.
            const bool same = close(expected.pixels[i], actual.pixels[i], tolerance.channel) ||
                              (matched(expected, actual, x, y, tolerance) &&
                               matched(actual, expected, x, y, tolerance));
            c.diff.pixels[i] = same ? dimmed(expected.pixels[i]) : 0xff0000ffu;
            c.differing += same ? 0 : 1;
        }
    c.same = double(c.differing) <= tolerance.share * double(c.pixels);
    return c;
}

bool readPicture(const std::string& path, Picture& picture, std::string& error) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()),
                                                                SDL_FreeSurface);
    if (!loaded) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA8888, 0), SDL_FreeSurface);
    if (!rgba) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.pixels.resize(size_t(rgba->w) * size_t(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, so they are found by `pitch` in bytes, not by width.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch));
        std::copy(row, row + rgba->w, picture.pixels.begin() + long(y) * rgba->w);
    }
    return true;
}

bool writePicture(const Picture& picture, const std::string& path, std::string& error) {
    // SDL takes a non-const buffer and keeps pointing into it, so this copy must outlive
    // `surface`.
    std::vector<uint32_t> pixels = picture.pixels;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_RGBA8888),
        SDL_FreeSurface);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    return engine::savePngFile(surface.get(), path, error);
}

} // namespace goldentest
