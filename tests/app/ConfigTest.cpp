/*
 * Pins how Config reads typed values out of JSON and what it logs when it cannot. Cases build a
 * Config from text or a file with the fixture's log, call getters with a default and a range, then
 * compare the values and the log. Since the log collects across calls, the order of reads and
 * checks matters within a case.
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

// Echo is off because many cases provoke warnings and errors on purpose; the lines are still kept
// in `log` for the checks.
class ConfigTest : public ::testing::Test {
protected:
    ConfigTest() { log.setEcho(false); }
    Log log;
};

} // namespace

TEST_F(ConfigTest, GettersReadTheirKindWithinTheirRange) {
    auto c = Config::fromJson(R"({"s": "x", "i": 3, "whole": 2000.0, "d": 2.75, "b": true,
        "neg": -2, "arr": ["a", "b"], "none": []})",
                              log);
    EXPECT_EQ(c->getString("s"), "x");
    EXPECT_EQ(c->getString("absent", "fb"), "fb");
    EXPECT_EQ(c->getInt("i", 0, 1, 5), 3);
    // 2000.0 is a floating value in JSON, but it has no fraction and so reads as a whole number.
    EXPECT_EQ(c->getInt("whole", 0, 1, 5000), 2000);
    // -2 is itself the lower bound, so the range includes its ends.
    EXPECT_EQ(c->getInt("neg", 0, -2, 0), -2);
    // The default 7 lies outside 1 to 5 and is still returned: the range applies to the configured
    // value, not to the default.
    EXPECT_EQ(c->getInt("absent", 7, 1, 5), 7);
    EXPECT_DOUBLE_EQ(c->getDouble("d", 0, 0, 3), 2.75);
    EXPECT_DOUBLE_EQ(c->getDouble("i", 0, 3, 3), 3);
    EXPECT_TRUE(c->getBool("b"));
    EXPECT_EQ(c->getStrings("arr"), (std::vector<std::string>{"a", "b"}));
    // A lone text reads as a list of one.
    EXPECT_EQ(c->getStrings("s"), std::vector<std::string>{"x"});
    EXPECT_TRUE(c->getStrings("none").empty());
    // Good values, absent keys and an empty list are all normal and leave no line.
    EXPECT_TRUE(log.lines().empty());
}

// Each value its getter cannot use, as a config file may hold it: the default, and one line
// naming the key, the value (a secret's hidden) and the default.
TEST_F(ConfigTest, AValueItsGetterCannotUseGetsOneLineAndTheDefault) {
    // The values fail in different ways: wrong kind, a fraction, out of the caller's range, or too
    // large for an int.
    auto c = Config::fromJson(R"({"AppName": 5, "LevelsDir": true, "KeyPass": 7,
        "ApplovinSdkKey": ["k"], "Name": [1], "HttpTimeoutMs": 1e308,
        "HttpConnectTimeoutMs": 2147483648, "Retries": 1.5, "HttpMaxBodyBytes": -5,
        "Big": 99999999999, "Low": -99999999999, "Ok": "x", "Sound": 1,
        "InstalledApps": ["com.a", 1, null], "Apps": 3, "AdNetworkFillRate": 5,
        "AdNetworkLatency": -1, "AdNetworkCountdown": 1e9, "Rate": false})",
                              log);
    EXPECT_EQ(c->getString("AppName", "Tarvelo"), "Tarvelo");
    EXPECT_EQ(c->getString("LevelsDir"), "");
    EXPECT_EQ(c->getString("KeyPass"), "");
    EXPECT_EQ(c->getString("ApplovinSdkKey"), "");
    EXPECT_EQ(c->getString("Name", "Tarvelo"), "Tarvelo");
    EXPECT_EQ(c->getInt("HttpTimeoutMs", 30000, 1, 3600000), 30000);
    // The repeat is deliberate: the expected list below has one HttpTimeoutMs line for these two
    // reads.
    EXPECT_EQ(c->getInt("HttpTimeoutMs", 30000, 1, 3600000), 30000);
    // 2147483648 is INT_MAX + 1, so it has to be compared before it is narrowed to int.
    EXPECT_EQ(c->getInt("HttpConnectTimeoutMs", 10000, 1, INT_MAX), 10000);
    EXPECT_EQ(c->getInt("Retries", 3, 0, 9), 3);
    EXPECT_EQ(c->getInt("HttpMaxBodyBytes", 8388608, 1024, 67108864), 8388608);
    // Here the caller allows the whole int range, so 99999999999 and its negative are refused
    // purely for not fitting the type.
    EXPECT_EQ(c->getInt("Big", 1, INT_MIN, INT_MAX), 1);
    EXPECT_EQ(c->getInt("Low", 1, INT_MIN, INT_MAX), 1);
    EXPECT_EQ(c->getInt("Ok", 5, 1, 9), 5);
    EXPECT_TRUE(c->getBool("Sound", true));
    // One bad entry spoils the list: "com.a" is not kept on its own.
    EXPECT_TRUE(c->getStrings("InstalledApps").empty());
    EXPECT_TRUE(c->getStrings("Apps").empty());
    EXPECT_DOUBLE_EQ(c->getDouble("AdNetworkFillRate", 1, 0, 1), 1);
    EXPECT_DOUBLE_EQ(c->getDouble("AdNetworkLatency", 1, 0, 60), 1);
    EXPECT_DOUBLE_EQ(c->getDouble("AdNetworkCountdown", 5, 0, 60), 5);
    // false is not taken as 0, just as the 1 in "Sound" is not taken as true.
    EXPECT_DOUBLE_EQ(c->getDouble("Rate", 0.5, 0, 1), 0.5);
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) {
        EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
        lines.push_back(l.text);
    }
    // The lines stand in the order of the getter calls above, so moving a call means moving its
    // line. Values are printed as JSON, which is why 1e9 appears as 1000000000.0. For the two
    // secrets both the value and the default are withheld.
    const std::vector<std::string> expected = {
        "Config: \"AppName\" is 5, not text; using the default \"Tarvelo\"",
        "Config: \"LevelsDir\" is true, not text; using the default \"\"",
        "Config: \"KeyPass\" is <secret>, not text; using the default value",
        "Config: \"ApplovinSdkKey\" is <secret>, not text; using the default value",
        "Config: \"Name\" is [1], not text; using the default \"Tarvelo\"",
        "Config: \"HttpTimeoutMs\" is 1e+308, not a whole number from 1 to 3600000; using the "
        "default 30000",
        "Config: \"HttpConnectTimeoutMs\" is 2147483648, not a whole number from 1 to "
        "2147483647; using the default 10000",
        "Config: \"Retries\" is 1.5, not a whole number from 0 to 9; using the default 3",
        "Config: \"HttpMaxBodyBytes\" is -5, not a whole number from 1024 to 67108864; using "
        "the default 8388608",
        "Config: \"Big\" is 99999999999, not a whole number from -2147483648 to 2147483647; "
        "using the default 1",
        "Config: \"Low\" is -99999999999, not a whole number from -2147483648 to 2147483647; "
        "using the default 1",
        "Config: \"Ok\" is \"x\", not a whole number from 1 to 9; using the default 5",
        "Config: \"Sound\" is 1, not true or false; using the default true",
        "Config: \"InstalledApps\" is [\"com.a\",1,null], not text or a list of texts; using "
        "the default []",
        "Config: \"Apps\" is 3, not text or a list of texts; using the default []",
        "Config: \"AdNetworkFillRate\" is 5, not a number from 0 to 1; using the default 1",
        "Config: \"AdNetworkLatency\" is -1, not a number from 0 to 60; using the default 1",
        "Config: \"AdNetworkCountdown\" is 1000000000.0, not a number from 0 to 60; using the "
        "default 5",
        "Config: \"Rate\" is false, not a number from 0 to 1; using the default 0.5",
    };
    EXPECT_EQ(lines, expected) << "one line a key, however often it is read";
}

TEST_F(ConfigTest, BadTextGivesDefaultsAndOneClearLine) {
    // A cut-off object, two valid JSON texts that are not objects, and no text: they are treated
    // alike.
    for (const char* text : {"{\"a\": ", "[1, 2]", "\"just text\"", ""}) {
        SCOPED_TRACE(text);
        // The log outlives each round; without this the second text would find two lines.
        log.clear();
        auto c = Config::fromJson(text, log);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("built-in defaults"), std::string::npos);
        // Nothing is salvaged from the broken object, so "a" counts as absent.
        EXPECT_EQ(c->getInt("a", 5, 1, 9), 5);
    }
}

TEST_F(ConfigTest, FilesMissingUnreadableAndGood) {
    enginetest::TempDir dir;
    auto missing = Config::fromFile(dir / "absent.json", log);
    // A missing file is not an error, just an empty config. This check has to come before the
    // folder case, which does log an error to the same log.
    EXPECT_FALSE(log.contains("", LogLevel::Error));
    EXPECT_TRUE(log.contains("no file at"));
    EXPECT_TRUE(missing->json().empty());

    // A directory under the file's name exists but cannot be read as a file.
    std::filesystem::create_directories(dir / "folder.json");
    Config::fromFile(dir / "folder.json", log);
    EXPECT_TRUE(log.contains("cannot read", LogLevel::Error));

    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(dir / "good.json") << R"({"AppName": "Tarvelo", "Bundle": 3})";
    auto good = Config::fromFile(dir / "good.json", log);
    EXPECT_EQ(good->getString("AppName"), "Tarvelo");
    EXPECT_EQ(good->getInt("Bundle", 1, 1, 9), 3);
}

TEST_F(ConfigTest, SecretsAreMaskedAndAnEmptyWorldHasAnEmptyConfig) {
    auto c = Config::fromJson(R"({"ApplovinSdkKey": "sdk-secret-1", "KeyPass": "pw-secret-2",
        "AppName": "Tarvelo"})",
                              log);
    const std::string d = c->describe();
    // Searching for the tail of each secret also catches a mask that hides only its start.
    EXPECT_EQ(d.find("secret-1"), std::string::npos);
    EXPECT_EQ(d.find("secret-2"), std::string::npos);
    EXPECT_NE(d.find("ApplovinSdkKey=<secret>"), std::string::npos);
    EXPECT_NE(d.find("AppName=\"Tarvelo\""), std::string::npos);
    EXPECT_EQ(c->getString("KeyPass"), "pw-secret-2") << "readable by the code that needs it";

    World world(std::make_unique<ManualClock>());
    // Without a Config subsystem, of() still answers, and getters fall back to their defaults.
    EXPECT_EQ(Config::of(world).getString("AppName", "none"), "none");
    // Ownership passes to the world here, so `c` must not be used afterwards.
    world.addSubsystem(std::move(c));
    EXPECT_EQ(Config::of(world).getString("AppName"), "Tarvelo");
}
