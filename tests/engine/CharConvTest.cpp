// The portable float conversions stand in for the standard ones in the browser build: here,
// where both exist, they must agree with the standard ones exactly.

#include "engine/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Without a precision, to_chars gives the shortest text that reads back as the same float. It
// writes no terminating zero, so the string is built from the two pointers.
std::string standardText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "<error>";
}

std::string portableText(float v) {
    char buf[64];
    auto [end, ec] = engine::portable::toChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "<error>";
}

} // namespace

TEST(CharConvTest, FloatsPrintInTheShortestFormThatReadsBack) {
    // The values cover both zeros, the switch between fixed and exponent notation, 2^24 (where
    // floats stop holding every integer), and the range's ends: the smallest normal float, the
    // largest finite one and, with 1e-45, the smallest subnormal.
    const float cases[] = {0.f,
                           -0.f,
                           1.f,
                           100.f,
                           1e6f,
                           1e7f,
                           123456789.f,
                           0.1f,
                           0.5f,
                           -2.25f,
                           0.0001f,
                           0.00001f,
                           1e-7f,
                           3.14159265f,
                           1e20f,
                           -1e21f,
                           1.5e-8f,
                           16777216.f,
                           7e22f,
                           1.17549435e-38f,
                           3.40282347e38f,
                           1e-45f,
                           9.5f,
                           0.3f,
                           2.0e-3f};
    for (float v : cases)
        EXPECT_EQ(portableText(v), standardText(v)) << "value " << double(v);
    EXPECT_EQ(portableText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(portableText(-std::numeric_limits<float>::infinity()), "-inf");
}

// "1234.5" needs six characters and the buffer holds three.
TEST(CharConvTest, ATooSmallBufferIsRefused) {
    char buf[3];
    EXPECT_EQ(engine::portable::toChars(buf, buf + sizeof buf, 1234.5f).ec,
              std::errc::value_too_large);
}

TEST(CharConvTest, ParsingStopsAndFailsWhereTheStandardOneDoes) {
    // Partial matches count as success: "1e-3px" stops after four characters and "1e" after one.
    // Leading space and a plus sign are refused, and "1e400" is beyond a double.
    const std::string_view cases[] = {"1.5",  "-0.25", "42",    "1e3", "1e-3px", "3.5 ",
                                      " 3.5", "+3.5",  "0x1p3", "abc", "",       ".5",
                                      "5.",   "-",     "1e",    "inf", "1e400",  "12px"};
    for (std::string_view text : cases) {
        // The standard call leaves its output alone on failure, so the values are compared just
        // where it succeeds.
        double expected = -7, actual = -7;
        auto s = std::from_chars(text.data(), text.data() + text.size(), expected);
        auto p = engine::portable::fromChars(text.data(), text.data() + text.size(), actual);
        EXPECT_EQ(p.ec, s.ec) << "\"" << text << "\"";
        EXPECT_EQ(p.ptr - text.data(), s.ptr - text.data()) << "\"" << text << "\"";
        if (s.ec == std::errc())
            EXPECT_EQ(actual, expected) << "\"" << text << "\"";
    }
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the float version needs
    // its own range check.
    float f = 0;
    std::string_view big = "1e39";
    EXPECT_EQ(engine::portable::fromChars(big.data(), big.data() + big.size(), f).ec,
              std::errc::result_out_of_range);
}
