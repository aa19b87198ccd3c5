/*
 * Checks decoding PNG and JPEG bytes into a sprite, and the refusal of everything else with an
 * error in the log. The good pictures are made on the spot through SDL, and the bad ones are
 * mostly derived from them by patching, cutting or zeroing bytes. Each decode gets its own log, so
 * a message cannot come from an earlier case.
 */
#include "engine/core/Log.h"
#include "engine/image/ImageDecoder.h"
#include "tests/engine/support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<uint8_t> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A 40x30 picture, left half red and right half blue, saved through SDL_image.
std::vector<uint8_t> encoded(const char* format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 20, 30}, right{20, 0, 20, 30};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // The folder lasts only for this call, so the file is read back into memory before the
    // function returns.
    enginetest::TempDir dir;
    auto path = dir / (std::string("pic.") + format);
    std::string f = format;
    // Any format other than png or jpg is written as BMP, which the refusal test uses as a real
    // picture of an unsupported kind.
    int rc = f == "png"   ? IMG_SavePNG(s, path.c_str())
             : f == "jpg" ? IMG_SaveJPG(s, path.c_str(), 95)
                          : SDL_SaveBMP(s, path.c_str());
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << SDL_GetError();
    return readAll(path);
}

// Writes big-endian, the byte order of PNG header fields: 16000 is 0x3E80, stored as 00 00 3E 80.
// The vector must already reach at least four bytes past `at`.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

} // namespace

TEST(ImageDecode, GoodPngAndJpegDecodeToTheirSize) {
    for (const char* format : {"png", "jpg"}) {
        Log log;
        log.setEcho(false);
        auto bytes = encoded(format);
        auto sprite = decodeImage(bytes, log, format);
        ASSERT_TRUE(sprite) << format;
        EXPECT_EQ(sprite->width, 40);
        EXPECT_EQ(sprite->height, 30);
        // Columns 5 and 35 lie well away from the colour edge at 20. The limits of 200 and 60
        // leave room for JPEG's lossy colours.
        const uint8_t* l = sprite->pixel(5, 15);
        const uint8_t* r = sprite->pixel(35, 15);
        EXPECT_GT(l[0], 200) << format;
        EXPECT_LT(l[2], 60) << format;
        EXPECT_GT(r[2], 200) << format;
        EXPECT_LT(r[0], 60) << format;
        EXPECT_EQ(l[3], 255);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(ImageDecode, BadDataIsRefusedWithALogLine) {
    auto png = encoded("png");
    auto jpg = encoded("jpg");
    auto huge = png; // the header claims 16000x16000; the pixels are never decoded
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // so width is at offset 16 and height at 20. The chunk's checksum is left stale, and the size
    // refusal is still the message expected.
    put32(huge, 16, 16000);
    put32(huge, 20, 16000);
    auto wideOnly = png;
    put32(wideOnly, 16, 4097);
    // The first half keeps the header with its valid size, so this case gets as far as the pixel
    // data before it fails.
    auto truncatedPng = std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2));
    auto corruptJpg = jpg;
    // The last two bytes, the JPEG end marker, are kept, so the damage lies in the data and not in
    // a missing end.
    for (size_t i = jpg.size() / 2; i < jpg.size() - 2; ++i)
        corruptJpg[i] = 0;
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The 12-byte PNG has a full signature but stops before its width, so it counts as no picture
    // at all.
    std::vector<Case> cases = {
        {"empty", {}, "not a PNG or JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG or JPEG"},
        {"gif", gif, "not a PNG or JPEG"},
        {"bmp", encoded("bmp"), "not a PNG or JPEG"},
        {"16000x16000", huge, "refused, 16000x16000"},
        {"4097 wide", wideOnly, "refused, 4097x30"},
        {"png cut in half", truncatedPng, "corrupt picture"},
        {"jpeg with zeroed data", corruptJpg, "corrupt"},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 12),
         "not a PNG or JPEG"},
    };
    for (auto& c : cases) {
        Log log;
        log.setEcho(false);
        auto s = decodeImage(c.bytes, log, c.name);
        // A JPEG decoder may recover a damaged scan; what it must not do is crash or
        // return a picture of another size.
        if (std::string(c.name) == "jpeg with zeroed data" && s) {
            EXPECT_EQ(s->width, 40);
            continue;
        }
        EXPECT_FALSE(s) << c.name;
        EXPECT_TRUE(log.contains(c.logged, LogLevel::Error)) << c.name;
        EXPECT_TRUE(log.contains(c.name)) << "the line names what was decoded: " << c.name;
    }
}

TEST(ImageDecode, MissingFileIsLogged) {
    Log log;
    log.setEcho(false);
    enginetest::TempDir dir;
    auto path = dir / "no-such-picture.png";
    EXPECT_FALSE(loadImageFile(path, log));
    EXPECT_TRUE(log.contains("the file does not exist", LogLevel::Error));

    auto good = dir / "good.png";
    {
        // The temporary stream closes at the end of its statement, so the whole file is on disk
        // before it is loaded.
        auto bytes = encoded("png");
        std::ofstream(good, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    auto s = loadImageFile(good, log);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 40);
}
