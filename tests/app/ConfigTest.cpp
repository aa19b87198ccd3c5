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
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(c->getString("s"), "x");
    EXPECT_EQ(c->getString("i"), "3");
    EXPECT_EQ(c->getString("b"), "true");
    EXPECT_EQ(c->getString("arr", "fb"), "fb");
    EXPECT_EQ(c->getString("absent", "fb"), "fb");
    EXPECT_EQ(c->getInt("i"), 3);
    EXPECT_EQ(c->getInt("d"), 2);
    EXPECT_EQ(c->getInt("neg"), -2);
    EXPECT_EQ(c->getInt("big"), INT_MAX);
    EXPECT_EQ(c->getInt("huge"), INT_MAX);
    EXPECT_EQ(c->getInt("s", 9), 9);
    EXPECT_EQ(c->getInt("b", 9), 9);
    EXPECT_DOUBLE_EQ(c->getDouble("d"), 2.75);
    EXPECT_DOUBLE_EQ(c->getDouble("i"), 3);
    EXPECT_DOUBLE_EQ(c->getDouble("s", -1), -1);
    EXPECT_TRUE(c->getBool("b"));
    EXPECT_TRUE(c->getBool("i", true));
    EXPECT_FALSE(c->getBool("s"));
    EXPECT_EQ(c->getStrings("arr"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->getStrings("s"), std::vector<std::string>{"x"});
    EXPECT_TRUE(c->getStrings("i").empty());
}

TEST_F(ConfigTest, BadTextGivesDefaultsAndOneClearLine) {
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
    auto missing = Config::fromFile(dir / "absent.json", log);
    EXPECT_FALSE(log.contains("", LogLevel::Error));
    EXPECT_TRUE(log.contains("no file at"));
    EXPECT_TRUE(missing->json().empty());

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
    const std::string d = c->describe();
    EXPECT_EQ(d.find("secret-1"), std::string::npos);
    EXPECT_EQ(d.find("secret-2"), std::string::npos);
    EXPECT_NE(d.find("ApplovinSdkKey=<secret>"), std::string::npos);
    EXPECT_NE(d.find("AppName=\"Tarvelo\""), std::string::npos);
    EXPECT_EQ(c->getString("KeyPass"), "pw-secret-2") << "readable by the code that needs it";

    World world(std::make_unique<ManualClock>());
    EXPECT_EQ(Config::of(world).getString("AppName", "none"), "none");
    world.addSubsystem(std::move(c));
    EXPECT_EQ(Config::of(world).getString("AppName"), "Tarvelo");
}
