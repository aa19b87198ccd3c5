// Pictures are refused by the size their header declares, before any pixel is decoded, and
// only the PNG and JPEG decoders are ever reached.
#include "tests/engine/support/TempDir.h"
#include "tests/services/support/PromoPanel.h"
#include "tests/services/support/ServiceWorld.h"

#include "engine/core/Log.h"
#include "engine/image/ImageDecoder.h"
#include "engine/net/HttpClient.h"
#include "services/crosspromo/Utils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

/// A real, decodable picture of the given size in "png" or "jpg".
Bytes encode(const char* format, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    enginetest::TempDir dir;
    auto path = dir / (std::string("picture.") + format);
    int rc = std::string(format) == "png" ? IMG_SavePNG(s, path.c_str())
                                          : IMG_SaveJPG(s, path.c_str(), 90);
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << SDL_GetError();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Offset of the first baseline or progressive frame header of a JPEG.
size_t sofOffset(const Bytes& jpg) {
    for (size_t i = 2; i + 9 < jpg.size();) {
        uint8_t m = jpg[i + 1];
        if (m == 0xC0 || m == 0xC2)
            return i;
        i += 2 + (size_t(jpg[i + 2]) << 8 | jpg[i + 3]);
    }
    ADD_FAILURE() << "no frame header";
    return 0;
}

/// The JPEG with its frame header declaring w x h.
Bytes declare(Bytes jpg, int w, int h) {
    size_t at = sofOffset(jpg);
    jpg[at + 5] = uint8_t(h >> 8), jpg[at + 6] = uint8_t(h);
    jpg[at + 7] = uint8_t(w >> 8), jpg[at + 8] = uint8_t(w);
    return jpg;
}

/// A long comment segment before the frame header: the reader must walk to it.
Bytes withCommentFirst(Bytes jpg) {
    Bytes comment = {0xFF, 0xFE, 0xFF, 0xF0};
    comment.resize(2 + 0xFFF0, 'c');
    jpg.insert(jpg.begin() + 2, comment.begin(), comment.end());
    return jpg;
}

} // namespace

TEST(ImageCaps, TheDeclaredSizeDecidesAndTheCapIs4096) {
    const Bytes smallJpg = encode("jpg", 16, 16);
    struct Case {
        const char* name;
        Bytes bytes;
        int width; // 0: refused
        const char* line;
    };
    const Case cases[] = {
        {"png 4096x4096", encode("png", 4096, 4096), 4096, ""},
        {"png 4097x1", encode("png", 4097, 1), 0, "refused, 4097x1"},
        {"png 1x4097", encode("png", 1, 4097), 0, "refused, 1x4097"},
        {"jpeg 4096x8", encode("jpg", 4096, 8), 4096, ""},
        {"jpeg 4100x8", encode("jpg", 4100, 8), 0, "refused, 4100x8"},
        {"jpeg declaring 16000x16000", declare(smallJpg, 16000, 16000), 0, "refused, 16000x16000"},
        {"jpeg declaring 16000x16000 after a comment",
         withCommentFirst(declare(smallJpg, 16000, 16000)), 0, "refused, 16000x16000"},
        {"jpeg declaring 0 lines", declare(smallJpg, 16, 0), 0, "refused, 16x0"},
        {"jpeg with a comment first", withCommentFirst(smallJpg), 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log log;
        log.setEcho(false);
        auto sprite = engine::decodeImage(c.bytes, log, c.name);
        if (c.width) {
            ASSERT_TRUE(sprite);
            EXPECT_EQ(sprite->width, c.width);
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_FALSE(sprite);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].text.find(c.line), std::string::npos) << log.lines()[0].text;
        }
    }
}

// Formats SDL_image would happily detect on its own never get to a decoder.
TEST(ImageCaps, OnlyPngAndJpegSignaturesReachADecoder) {
    // A 1x1 uncompressed true-colour TGA, which has no signature at all.
    const Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 40, 120, 200};
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    const std::string xpm = "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};";
    const std::string qoi =
        std::string("qoif\0\0\0\1\0\0\0\1\4\0", 14) + "\xfe\1\2\3" + std::string(7, '\0') + "\1";
    for (const Bytes& bytes : {tga, Bytes(svg.begin(), svg.end()), Bytes(xpm.begin(), xpm.end()),
                               Bytes(qoi.begin(), qoi.end())}) {
        engine::Log log;
        log.setEcho(false);
        EXPECT_FALSE(engine::decodeImage(bytes, log, "other"));
        EXPECT_TRUE(log.contains("not a PNG or JPEG", engine::LogLevel::Error));
    }
}

namespace {
class ImageCapsDownload : public servicetest::ServiceWorld {};
} // namespace

// A promoted app's picture is judged by its header before it is kept.
TEST_F(ImageCapsDownload, AnOversizedPromoPictureIsNeverWritten) {
    Bytes huge = declare(encode("jpg", 16, 16), 16000, 16000);
    server->setPicture("com.tarvelo.tileharbor", std::string(huge.begin(), huge.end()));
    auto& panel = servicetest::makePromoPanel(*world, InHouse::Native, server->descriptorUrl());
    runUntil([&] {
        return panel.descriptor &&
               server->requests("/crosspromo/pictures/com.tarvelo."
                                "marbledrift.png") == 1 &&
               http->inFlight() == 0;
    });
    runFor(0.2);
    EXPECT_TRUE(logged("CrossPromo: the picture of com.tarvelo.tileharbor is not a PNG or JPEG"));
    EXPECT_FALSE(std::filesystem::exists(
        Utils::GetImagePath(*world, InHouse::Native, "com.tarvelo.tileharbor")));
    ASSERT_EQ(panel.Apps.size(), 2u);
    EXPECT_EQ(panel.Apps[1].Id, "com.tarvelo.marbledrift");
}
