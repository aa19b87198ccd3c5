/*
 * Checks that saving a PNG either gives a file that can be read back or returns false with a
 * reason and leaves no partial file. One noise picture serves for both: three saves fail in
 * different ways, then one succeeds and is decoded again for comparison.
 */
#include "tests/engine/support/FileSizeLimit.h"
#include "tests/engine/support/TempDir.h"

#include "engine/core/Log.h"
#include "engine/image/ImageDecoder.h"
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

using namespace engine;

namespace {

/// Noise, so that the PNG is about as large as the pixels.
std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> noise(int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    // The fixed seed gives the same bytes on every run.
    std::mt19937 rng(5);
    auto* px = static_cast<uint8_t*>(s->pixels);
    // Pitch times height spans the whole buffer, including any padding at the row ends.
    for (int i = 0; i < s->pitch * s->h; ++i)
        px[i] = uint8_t(rng());
    return {s, SDL_FreeSurface};
}

TEST(PngFile, AFailedWriteReportsAndLeavesNoPartialFile) {
    enginetest::TempDir dir;
    auto picture = noise(256); // about 256 kB of PNG
    struct Case {
        const char* what;
        std::string path;
        // Makes the limit just before the save; it is empty where the path alone causes the
        // failure.
        std::function<std::unique_ptr<enginetest::FileSizeLimit>()> limit;
        const char* error;
    };
    const Case cases[] = {
        {"a device that takes nothing", "/dev/full", nullptr, "is a device, not a regular file"},
        {"the disk fills part way", (dir / "partial.png").string(),
         [] { return std::make_unique<enginetest::FileSizeLimit>(16 * 1024); },
         "cannot be written: File too large"},
        {"no such folder", (dir / "absent/shot.png").string(), nullptr,
         "cannot be written: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        bool saved;
        {
            // Lives only to the end of this block, so the checks and the later saves run without
            // it. Its 16 * 1024 bytes are far below the size of the picture, so the write breaks
            // off part way.
            auto limit = c.limit ? c.limit() : nullptr;
            saved = savePngFile(picture.get(), c.path, error);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(error, c.error);
    }
    // Neither the final name nor the one ending in .part may remain from the save that was cut
    // off.
    EXPECT_FALSE(std::filesystem::exists(dir / "partial.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "partial.png.part"));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is never removed";

    std::string error;
    ASSERT_TRUE(savePngFile(picture.get(), (dir / "whole.png").string(), error)) << error;
    Log log;
    auto back = loadImageFile(dir / "whole.png", log);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 256);
    // Compares the first row only: 256 pixels of 4 bytes each.
    EXPECT_EQ(std::memcmp(back->pixel(0, 0), picture->pixels, 4 * 256), 0);
}

} // namespace
