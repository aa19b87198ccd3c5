/*
 * Pins down how Config turns JSON into settings: which conversions each getter allows, when the
 * default is used instead, and what reaches the log. Most tests parse a literal with the fixture's
 * log and check both the value returned and the lines written, since an unusable setting shows up
 * as a default plus a message and not as a failure. The later tests cover files, the masking of
 * secrets and the lookup through a World.
 */
#include "engine/app/Config.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

using namespace engine;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() { log.setEcho(false); }
    Log log;
};

} // namespace

TEST_F(ConfigTest, GettersReadTheirKindAndFallBackOtherwise) {
    auto c = Config::fromJson(R"({"s": "x", "i": 3, "d": 2.75, "b": true, "neg": -2,
        "big": 1e12, "huge": 99999999999, "arr": ["a", 1, "b"]})",
                              log);
    // Parsing accepts mixed kinds without a word; a mismatch is reported only when a getter asks
    // for the value.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(c->getString("s"), "x");
    // Numbers and booleans can be read as text, but a list cannot, so "arr" gives the fallback.
    EXPECT_EQ(c->getString("i"), "3");
    EXPECT_EQ(c->getString("b"), "true");
    EXPECT_EQ(c->getString("arr", "fb"), "fb");
    EXPECT_EQ(c->getString("absent", "fb"), "fb");
    EXPECT_EQ(c->getInt("i"), 3);
    // The fraction is dropped, not rounded: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(c->getInt("d"), 2);
    EXPECT_EQ(c->getInt("neg"), -2);
    // Both 1e12 and 99999999999 exceed 2147483647, and both stop at that limit instead of wrapping
    // round.
    EXPECT_EQ(c->getInt("big"), INT_MAX);
    EXPECT_EQ(c->getInt("huge"), INT_MAX);
    EXPECT_EQ(c->getInt("s", 9), 9);
    EXPECT_EQ(c->getInt("b", 9), 9);
    EXPECT_DOUBLE_EQ(c->getDouble("d"), 2.75);
    EXPECT_DOUBLE_EQ(c->getDouble("i"), 3);
    EXPECT_DOUBLE_EQ(c->getDouble("s", -1), -1);
    EXPECT_TRUE(c->getBool("b"));
    // The true seen here is the default passed in: 3 is not a boolean, and without that default a
    // mismatch reads as false.
    EXPECT_TRUE(c->getBool("i", true));
    EXPECT_FALSE(c->getBool("s"));
    // A list keeps its texts and skips the number 1; a lone text counts as a list of one, and a
    // number gives an empty list.
    EXPECT_EQ(c->getStrings("arr"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->getStrings("s"), std::vector<std::string>{"x"});
    EXPECT_TRUE(c->getStrings("i").empty());
}

TEST_F(ConfigTest, AValueItsGetterCannotUseGetsOneLineAndTheDefault) {
    auto c = Config::fromJson(R"({"HttpTimeoutMs": "x", "HttpMaxBodyBytes": -5, "Sound": 1,
        "Name": [1], "KeyPass": {"a": 1}, "Rate": false, "Apps": 3, "Ok": 2000})",
                              log);
    // The last argument is the smallest value accepted. The same key is read twice on purpose, to
    // show that the second read adds no line.
    EXPECT_EQ(c->getInt("HttpTimeoutMs", 30000, 1), 30000);
    EXPECT_EQ(c->getInt("HttpTimeoutMs", 30000, 1), 30000);
    // A value below the minimum gives the default and is not raised to the minimum: -5 becomes
    // 8388608, not 1024.
    EXPECT_EQ(c->getInt("HttpMaxBodyBytes", 8388608, 1024), 8388608);
    EXPECT_EQ(c->getInt("Ok", 5, 1024), 2000);
    EXPECT_TRUE(c->getBool("Sound", true));
    EXPECT_EQ(c->getString("Name", "Tarvelo"), "Tarvelo");
    EXPECT_EQ(c->getString("KeyPass"), "");
    EXPECT_DOUBLE_EQ(c->getDouble("Rate", 0.5), 0.5);
    EXPECT_TRUE(c->getStrings("Apps").empty());
    std::vector<std::string> lines;
    for (const auto& l : log.lines())
        lines.push_back(l.text);
    // The comparison is exact, so it also proves that the good value 2000 logs nothing. For the
    // secret key, neither the value nor the default is printed.
    const std::vector<std::string> expected = {
        "Config: \"HttpTimeoutMs\" is \"x\", not a number from 1 to 2147483647; using the "
        "default 30000",
        "Config: \"HttpMaxBodyBytes\" is -5, not a number from 1024 to 2147483647; using the "
        "default 8388608",
        "Config: \"Sound\" is 1, not true or false; using the default true",
        "Config: \"Name\" is [1], not text; using the default \"Tarvelo\"",
        "Config: \"KeyPass\" is <secret>, not text; using the default value",
        "Config: \"Rate\" is false, not a number; using the default 0.5",
        "Config: \"Apps\" is 3, not text or a list of texts; using the default []",
    };
    EXPECT_EQ(lines, expected) << "one line a key, however often it is read";
}

TEST_F(ConfigTest, BadTextGivesDefaultsAndOneClearLine) {
    // The second and third texts are valid JSON but not objects, and they are treated like the
    // broken and the empty one.
    for (const char* text : {"{\"a\": ", "[1, 2]", "\"just text\"", ""}) {
        SCOPED_TRACE(text);
        log.clear();
        auto c = Config::fromJson(text, log);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("built-in defaults"), std::string::npos);
        EXPECT_EQ(c->getInt("a", 5), 5);
    }
}

TEST_F(ConfigTest, FilesMissingUnreadableAndGood) {
    enginetest::TempDir dir;
    // A missing file is an ordinary case: it is noted below the error level and gives an empty
    // config.
    auto missing = Config::fromFile(dir / "absent.json", log);
    EXPECT_FALSE(log.contains("", LogLevel::Error));
    EXPECT_TRUE(log.contains("no file at"));
    EXPECT_TRUE(missing->json().empty());

    // A folder under the file's name makes a path that exists but cannot be read as a file, and
    // that does count as an error.
    std::filesystem::create_directories(dir / "folder.json");
    Config::fromFile(dir / "folder.json", log);
    EXPECT_TRUE(log.contains("cannot read", LogLevel::Error));

    std::ofstream(dir / "good.json") << R"({"AppName": "Tarvelo", "Bundle": 3})";
    auto good = Config::fromFile(dir / "good.json", log);
    EXPECT_EQ(good->getString("AppName"), "Tarvelo");
    EXPECT_EQ(good->getInt("Bundle"), 3);
}

TEST_F(ConfigTest, SecretsAreMaskedAndAnEmptyWorldHasAnEmptyConfig) {
    auto c = Config::fromJson(R"({"ApplovinSdkKey": "sdk-secret-1", "KeyPass": "pw-secret-2",
        "AppName": "Tarvelo"})",
                              log);
    // Masking belongs to the description only; getString still returns the real value.
    const std::string d = c->describe();
    EXPECT_EQ(d.find("secret-1"), std::string::npos);
    EXPECT_EQ(d.find("secret-2"), std::string::npos);
    EXPECT_NE(d.find("ApplovinSdkKey=<secret>"), std::string::npos);
    EXPECT_NE(d.find("AppName=\"Tarvelo\""), std::string::npos);
    EXPECT_EQ(c->getString("KeyPass"), "pw-secret-2") << "readable by the code that needs it";

    World world(std::make_unique<ManualClock>());
    EXPECT_EQ(Config::of(world).getString("AppName", "none"), "none");
    // The config moves into the world here, so `c` is empty from now on and its own checks have to
    // come before this.
    world.addSubsystem(std::move(c));
    EXPECT_EQ(Config::of(world).getString("AppName"), "Tarvelo");
}
