/*
 * Checks how the JSON helpers treat malformed, oversized and partly matching input. json::parse
 * returns a json::Parsed that tests false and carries an error when the text is malformed or
 * breaks a limit; json::readRecord goes further and copies named members of a top-level object
 * into typed variables through pointers.
 */
#include "engine/json/Record.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Json, ParseRejectsWithoutThrowing) {
    struct Case {
        std::string text;
        const char* errorPart;
    };
    // Each text breaks one rule: 65 nested arrays are one level over the limit of 64, and 5000
    // characters plus two quotes make 5002 bytes against 4096.
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"{\"a\": 1", "not valid JSON"},
        {"", "not valid JSON"},
        {std::string(65, '[') + std::string(65, ']'), "deeper than 64"},
        {"\"" + std::string(5000, 'x') + "\"", "larger than 4096"},
    };
    json::Limits limits;
    limits.maxBytes = 4096;
    for (const Case& c : cases) {
        json::Parsed p;
        EXPECT_NO_THROW(p = json::parse(c.text, limits));
        EXPECT_FALSE(p);
        EXPECT_NE(p.error.find(c.errorPart), std::string::npos) << p.error;
    }
    // Brackets inside strings are not nesting.
    EXPECT_TRUE(json::parse("{\"s\": \"" + std::string(100, '[') + "\\\"[\"}", limits));
    EXPECT_TRUE(json::parse(std::string(64, '[') + std::string(64, ']'), limits));
}

TEST(Json, RecordFillsNamedMembersAndIgnoresTheRest) {
    std::optional<std::string> country;
    // The starting values differ from those in the text, so an untouched field can be told from a
    // filled one.
    std::string city = "unchanged";
    int count = 7;
    bool flag = false;
    double ratio = 0;
    std::string error;
    ASSERT_TRUE(json::readRecord(
        R"({"country_name": "Russia", "city": 12, "count": 3, "flag": true, "ratio": 0.5,
            "extra": {"deep": [1, 2]}})",
        {{"country_name", &country},
         {"city", &city},
         {"count", &count},
         {"flag", &flag},
         {"ratio", &ratio}},
        &error));
    EXPECT_EQ(country, "Russia");
    EXPECT_EQ(city, "unchanged"); // a member of the wrong type leaves the field alone
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(flag);
    EXPECT_DOUBLE_EQ(ratio, 0.5);

    std::optional<std::string> absent;
    ASSERT_TRUE(json::readRecord(R"({"error": true, "reason": "RateLimited"})",
                                 {{"country_name", &absent}}));
    EXPECT_FALSE(absent.has_value());
}

TEST(Json, RecordNeedsATopLevelObject) {
    std::string v;
    // The first four are valid JSON without an object on top; only the last is malformed.
    for (const char* text : {"[1]", "\"text\"", "42", "null", "{broken"}) {
        std::string error;
        EXPECT_FALSE(json::readRecord(text, {{"v", &v}}, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // 99999999999 does not fit a 32-bit int, so the field keeps 1, yet the read as a whole
    // succeeds.
    int big = 1;
    EXPECT_TRUE(json::readRecord(R"({"v": 99999999999})", {{"v", &big}}));
    EXPECT_EQ(big, 1);
}
