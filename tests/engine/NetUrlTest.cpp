/*
 * Checks the URL helpers: percent-escaping for query values and path segments, its inverse, the
 * test for http and https, and host extraction with the test for names under .invalid. The
 * functions work on plain strings, so each case stands alone.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Url, EscapesQueryValuesAsUtf8) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Escaping goes byte by byte over UTF-8: ö is the two bytes C3 B6 and becomes %C3%B6. A space
    // becomes %20, not a plus sign.
    const Case cases[] = {
        {"Main Menu", "Main%20Menu"},
        {"a&b=c?d#e/f+g", "a%26b%3Dc%3Fd%23e%2Ff%2Bg"},
        {"keep-._~AZaz09", "keep-._~AZaz09"},
        {"Größe", "Gr%C3%B6%C3%9Fe"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(url::escapeQueryValue(c.in), c.out) << c.in;
        EXPECT_EQ(url::unescape(url::escapeQueryValue(c.in)), c.in);
    }
    // The explicit length keeps the NUL byte inside the string.
    EXPECT_EQ(url::escapeQueryValue(std::string("a\0b", 3)), "a%00b");
}

TEST(Url, PathSegmentNeverStepsUpOrAcross) {
    EXPECT_EQ(url::escapePathSegment("203.0.113.7"), "203.0.113.7");
    EXPECT_EQ(url::escapePathSegment("2001:db8::1"), "2001%3Adb8%3A%3A1");
    EXPECT_EQ(url::escapePathSegment("../etc"), "..%2Fetc");
    // Dots stay plain within a longer segment, but a segment of just one or two dots means a path
    // step, so there they are escaped.
    EXPECT_EQ(url::escapePathSegment(".."), "%2E%2E");
    EXPECT_EQ(url::escapePathSegment("."), "%2E");
}

TEST(Url, UnescapeLeavesMalformedSequences) {
    // %41 and %4a decode to A and J; %zz has no hex digits and %4 is cut short, so both stay as
    // written.
    EXPECT_EQ(url::unescape("%41%4a%zz%4"), "AJ%zz%4");
    EXPECT_EQ(url::unescape("a+b%"), "a+b%");
}

TEST(Url, OnlyHttpAndHttpsCount) {
    EXPECT_TRUE(url::isHttp("http://x"));
    EXPECT_TRUE(url::isHttp("HTTPS://x"));
    EXPECT_FALSE(url::isHttp("file:///x"));
    EXPECT_FALSE(url::isHttp("javascript:alert(1)"));
    EXPECT_FALSE(url::isHttp("httpx://x"));
}

TEST(Url, OnlyAHostUnderInvalidIsInvalid) {
    struct Case {
        const char* address;
        const char* host;
        bool invalid;
    };
    // The host loses user name, port and path but keeps its capitals, trailing dot and IPv6
    // brackets. Only a last label of exactly invalid counts, in either case, so notinvalid does
    // not.
    const Case cases[] = {
        {"https://echo.tarvelo.invalid/x", "echo.tarvelo.invalid", true},
        {"http://u:p@Geo.INVALID.:8080/a?b#c", "Geo.INVALID.", true},
        {"http://invalid", "invalid", true},
        {"http://notinvalid/", "notinvalid", false},
        {"http://invalid.example/", "invalid.example", false},
        {"http://127.0.0.1:5/x.invalid?h=a.invalid", "127.0.0.1", false},
        {"http://[::1]:80/", "[::1]", false},
        {"no address", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(url::host(c.address), c.host) << c.address;
        EXPECT_EQ(url::isInvalidName(url::host(c.address)), c.invalid) << c.address;
    }
}
