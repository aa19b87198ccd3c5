/*
 * Turns encoded PNG or JPEG bytes, held in memory or read from a file, into a sprite of RGBA
 * pixels. The size is first taken from the header alone, so an oversized picture is refused before
 * a decoder runs. That same header result picks the one loader to call and is later compared with
 * the decoded surface. On the way to a sprite, a failure is logged and gives null, while sniffing
 * alone logs nothing.
 */
#include "engine/image/ImageDecoder.h"

#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"
#include "engine/render/ImageLibrary.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {

namespace {

// Each byte is widened before its shift, since a plain uint8_t would promote to signed int and
// 0x80 or more shifted by 24 would not fit.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

std::optional<ImageInfo> sniffPng(std::span<const uint8_t> b) {
    static constexpr uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4), so the reads at 16 and 20 stay in bounds.
    if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0 ||
        std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    uint32_t w = be32(b.data() + 16), h = be32(b.data() + 20);
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        return std::nullopt;
    return ImageInfo{ImageInfo::Format::Png, int(w), int(h)};
}

std::optional<ImageInfo> sniffJpeg(std::span<const uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[2] != 0xFF)
        return std::nullopt;
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF)
            return std::nullopt;
        uint8_t m = b[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) // end of image, or scan data before any frame header
            return std::nullopt;
        // The length counts its own two bytes but not the marker: FF E0 00 10 at offset 2 gives
        // 16, and the next marker is at 2 + 2 + 16 = 20.
        size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        if (len < 2)
            return std::nullopt;
        // C4, C8 and CC lie within the frame header range but carry no picture size.
        bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (sof) {
            if (i + 9 > b.size() || len < 7)
                return std::nullopt;
            // Height comes before width, after one precision byte; bytes 04 38 give 1080.
            int h = int(b[i + 5]) << 8 | b[i + 6];
            int w = int(b[i + 7]) << 8 | b[i + 8];
            return ImageInfo{ImageInfo::Format::Jpeg, w, h};
        }
        i += 2 + len;
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageInfo> sniffImage(std::span<const uint8_t> bytes) {
    if (auto png = sniffPng(bytes))
        return png;
    return sniffJpeg(bytes);
}

std::shared_ptr<Sprite> decodeImage(std::span<const uint8_t> bytes, Log& log,
                                    std::string_view what) {
    const std::string name(what);
    auto info = sniffImage(bytes);
    if (!info) {
        log.error("Image \"" + name + "\": not a PNG or JPEG picture");
        return nullptr;
    }
    // The sniffers let a zero size through, so it is refused here; a side of exactly kMaxImageSide
    // passes.
    if (info->width <= 0 || info->height <= 0 || info->width > kMaxImageSide ||
        info->height > kMaxImageSide) {
        log.error("Image \"" + name + "\": refused, " + std::to_string(info->width) + "x" +
                  std::to_string(info->height) + " is beyond " + std::to_string(kMaxImageSide) +
                  "x" + std::to_string(kMaxImageSide));
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        log.error("Image \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    const imagelib::Api* images = imagelib::api();
    if (!images) {
        SDL_RWclose(rw);
        log.error("Image \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    // The format's own loader only: SDL_image's auto-detection would accept other formats.
    SDL_Surface* raw =
        info->format == ImageInfo::Format::Png ? images->loadPng(rw) : images->loadJpg(rw);
    SDL_RWclose(rw);
    if (!raw) {
        log.error("Image \"" + name + "\": corrupt picture (" + SDL_GetError() + ")");
        return nullptr;
    }
    // RGBA32 means R, G, B, A in memory order on any platform, four bytes a pixel, as the row copy
    // below expects.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        log.error("Image \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<Sprite> out;
    if (s->w == info->width && s->h == info->height) {
        out = Sprite::make(s->w, s->h);
        // Copied row by row because the surface's pitch may include padding beyond width * 4.
        for (int y = 0; y < s->h; ++y)
            std::memcpy(out->pixel(0, y),
                        static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                        size_t(s->w) * 4);
    } else {
        log.error("Image \"" + name + "\": corrupt picture (size differs from its header)");
    }
    SDL_FreeSurface(s);
    return out;
}

std::shared_ptr<Sprite> loadImageFile(const std::filesystem::path& path, Log& log) {
    BoundedRead read = readBoundedFile(path, kMaxImageFileBytes);
    if (!read) {
        log.error("Image \"" + path.string() + "\": the file " + read.problem);
        return nullptr;
    }
    return decodeImage(
        std::span(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size()), log,
        path.string());
}

} // namespace engine
