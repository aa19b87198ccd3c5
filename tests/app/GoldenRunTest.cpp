/*
 * Tests the picture comparison behind the golden screenshots and the script that applies it.
 * Synthetic pictures are drawn in memory, then changed by a known amount, so a case knows which
 * pixels differ. The GoldenPictures case calls comparePictures() directly; the GoldenRun cases
 * write the pictures to disk, run the real script against a fake game and judge its exit status
 * and the files it leaves.
 */
#include "tests/engine/support/TempDir.h"
#include "tests/golden/PictureCompare.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using goldentest::Picture;

namespace {

/// Dark strokes on white with antialiased edges, as text draws: `shift` moves every stroke
/// right by whole pixels, `edge` is the grey level of the edge pixels.
Picture strokes(int shift = 0, int edge = 0x80) {
    // Rows of 120 pixels, so (x, y) is at y * 120 + x; a pixel is red, green, blue, alpha from the
    // high byte down.
    Picture p{120, 80, std::vector<uint32_t>(120 * 80, 0xffffffffu)};
    // Nine strokes, at x = 10, 22, ... 106, each four pixels wide. The last ends at 109, so a
    // shift of up to 10 stays inside the row.
    for (int x0 = 10; x0 < 110; x0 += 12)
        for (int y = 10; y < 70; ++y) {
            const int x = x0 + shift;
            // Repeats the level in the three colour bytes: 0x80 gives 0x808080ff. `edge` must stay
            // within 0 to 255.
            const uint32_t grey = uint32_t(edge) * 0x01010100u | 0xff;
            p.pixels[size_t(y * 120 + x)] = grey;
            p.pixels[size_t(y * 120 + x + 1)] = 0x000000ffu;
            p.pixels[size_t(y * 120 + x + 2)] = 0x000000ffu;
            p.pixels[size_t(y * 120 + x + 3)] = grey;
        }
    return p;
}

// The square's lower right pixel is fixed at (99, 69) and it grows up and to the left: size 7
// covers x 93 to 99 and y 63 to 69. Sizes 7 and 9 both contain (95, 65), the point the tests
// probe.
Picture withPatch(Picture p, int size) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.pixels[size_t((70 + y - size) * 120 + 100 + x - size)] = 0x3070c0ffu;
    return p;
}

} // namespace

// What a font or SDL patch release does to a screenshot passes; what a changed screen does
// fails, with the difference drawn where it is.
TEST(GoldenPictures, ToleratePatchReleaseNoiseAndCatchAChangedScreen) {
    const Picture golden = strokes();
    struct Case {
        const char* name;
        Picture actual;
        bool same;
    };
    const Case cases[] = {
        {"the same pixels", strokes(), true},
        {"antialiasing a few levels off", strokes(0, 0x80 + 25), true},
        {"every glyph a pixel over", strokes(1), true},
        {"a 7-pixel patch", withPatch(strokes(), 7), false},
        {"glyphs three pixels over", strokes(3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = goldentest::comparePictures(golden, c.actual);
        // `why` is for pictures that cannot be compared; a mere difference leaves it empty and
        // shows in `same`.
        EXPECT_TRUE(result.why.empty());
        EXPECT_EQ(result.same, c.same) << result.differing << " of " << result.pixels;
    }
    const auto patched = goldentest::comparePictures(golden, withPatch(strokes(), 7));
    EXPECT_EQ(patched.diff.at(95, 65), 0xff0000ffu) << "the patch is drawn in red";
    // (5, 5) is outside the strokes and the patch, so it must not be marked.
    EXPECT_NE(patched.diff.at(5, 5), 0xff0000ffu);
    // The 10 x 10 picture holds no pixels, so the sizes have to be compared before a pixel is
    // read.
    EXPECT_FALSE(goldentest::comparePictures(golden, Picture{10, 10, {}}).why.empty());
}

namespace {

/// scripts/golden.sh run on a stand-in for the game, in a folder of the test's own:
/// <dir>/bin/tarvelo prints `settings` and leaves `shot` as shot.png where it runs, and
/// <dir>/expected/ holds the expectations (settings "coin=1", the picture strokes()).
struct GoldenRun {
    enginetest::TempDir dir;

    GoldenRun() {
        fs::create_directories(dir / "bin");
        fs::create_directories(dir.path() / "expected" / "pictures");
        std::ofstream(dir / "bin/tarvelo")
            << "#!/bin/sh\ncat \"$FAKE_DIR/settings.txt\"\ncp \"$FAKE_DIR/shot.png\" .\n";
        // A newly written file is not executable, and the script has to run this one.
        fs::permissions(dir / "bin/tarvelo", fs::perms::owner_all);
        std::ofstream(dir / "expected/expected.txt")
            << "# print-settings, in the order printed\ncoin=1\n# screenshots\nshot.png\n";
        save(strokes(), dir / "expected/pictures/shot.png");
    }
    // ASSERT needs a function returning void, and on failure it leaves only this helper: the
    // caller goes on.
    static void save(const Picture& p, const fs::path& path) {
        std::string error;
        ASSERT_TRUE(goldentest::writePicture(p, path.string(), error)) << error;
    }
    /// The script's exit status.
    int run(const std::string& settings, const Picture& shot) {
        std::ofstream(dir / "settings.txt") << settings;
        save(shot, dir / "shot.png");
        // The quotes keep paths with spaces whole. The output is dropped, so a case learns the
        // outcome from the status and the files.
        const std::string command =
            "FAKE_DIR='" + dir.path().string() + "' TARVELO_GOLDEN_DIR='" +
            (dir / "expected").string() + "' '" TARVELO_SOURCE_DIR "/scripts/golden.sh' '" +
            (dir / "bin/tarvelo").string() + "' '" TARVELO_GOLDEN_COMPARE "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code. A run ended by a signal becomes -1,
        // which cannot pass for 0 or 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(GoldenRun, PassesAPictureWithinTheToleranceAndKeepsTheSettingsExact) {
    GoldenRun golden;
    EXPECT_EQ(golden.run("coin=1\n", strokes(1)), 0);
    // A pass within the tolerance leaves no difference picture.
    EXPECT_FALSE(fs::exists(golden.dir / "golden/shot-diff.png"));
    EXPECT_EQ(golden.run("coin=2\n", strokes()), 1) << "a setting that differs fails";
}

TEST(GoldenRun, AChangedPictureFailsWithAPictureOfTheDifference) {
    GoldenRun golden;
    EXPECT_EQ(golden.run("coin=1\n", withPatch(strokes(), 9)), 1);
    Picture diff;
    std::string error;
    ASSERT_TRUE(
        goldentest::readPicture((golden.dir / "golden/shot-diff.png").string(), diff, error))
        << error;
    EXPECT_EQ(diff.at(95, 65), 0xff0000ffu);
}

TEST(GoldenRun, LeavesAGoldenFolderItDidNotMakeAlone) {
    GoldenRun golden;
    fs::create_directories(golden.dir / "golden");
    // A file the script did not put there marks the folder as someone else's.
    std::ofstream(golden.dir / "golden/notes.txt") << "someone's";
    EXPECT_NE(golden.run("coin=1\n", strokes()), 0);
    EXPECT_TRUE(fs::exists(golden.dir / "golden/notes.txt"));
    fs::remove_all(golden.dir / "golden");
    EXPECT_EQ(golden.run("coin=1\n", strokes()), 0) << "a folder of its own it makes and remakes";
    // The second run meets the folder the first one made and must accept it.
    EXPECT_EQ(golden.run("coin=1\n", strokes()), 0);
}
