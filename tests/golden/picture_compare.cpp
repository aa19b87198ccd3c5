// The golden run's picture check (scripts/golden.sh):
//   golden-picture-compare EXPECTED.png ACTUAL.png DIFF.png
// exits 0 when the pictures match within the tolerance, 1 when they differ (and writes the
// difference to DIFF.png), 2 when a picture cannot be read.
#include "tests/golden/PictureCompare.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s EXPECTED.png ACTUAL.png DIFF.png\n", argv[0]);
        return 2;
    }
    goldentest::Picture expected, actual;
    std::string error;
    if (!goldentest::readPicture(argv[1], expected, error) ||
        !goldentest::readPicture(argv[2], actual, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const auto c = goldentest::comparePictures(expected, actual);
    if (!c.why.empty()) {
        std::printf("%s: %s\n", argv[2], c.why.c_str());
        return 1;
    }
    std::printf("%s: %ld of %ld pixels differ (%.3f %%)\n", argv[2], c.differing, c.pixels,
                100.0 * double(c.differing) / double(c.pixels));
    if (c.same)
        return 0;
    if (!goldentest::writePicture(c.diff, argv[3], error))
        std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
    else
        std::printf("the difference, in red: %s\n", argv[3]);
    return 1;
}
