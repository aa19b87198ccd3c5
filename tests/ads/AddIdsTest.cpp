/*
 * Checks what AddIds::load leaves in the static members of AddIds, first from an empty config and
 * then from one that overrides some keys. Static values outlive a test, so both tests create a
 * Restore before they load anything.
 */
#include "ads/AddIds.h"
#include "engine/app/Config.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The destructor runs on every way out of a test, so an overridden value such as a Bundle of 9
// does not reach the next test.
struct Restore {
    ~Restore() { AddIds::load(engine::Config{}); }
};

} // namespace

TEST(AddIdsTest, DefaultsHaveTheRightFormAndTheSecretsHaveNone) {
    Restore restore;
    AddIds::load(engine::Config{}, "/data");
    // regex_match must cover the whole string, so an id with one digit too many fails as well.
    EXPECT_TRUE(std::regex_match(AddIds::AppLovinInterstitialId, std::regex("[0-9a-f]{16}")));
    EXPECT_TRUE(std::regex_match(AddIds::AppLovinRVId, std::regex("[0-9a-f]{16}")));
    EXPECT_TRUE(std::regex_match(AddIds::AdmobAppId, std::regex("ca-app-pub-[0-9]{16}~[0-9]{10}")));
    EXPECT_TRUE(std::regex_match(AddIds::propertyID, std::regex("[A-Z]{2}-[0-9]{9}-[0-9]{2}")));
    EXPECT_EQ(AddIds::AppName, "Tarvelo");
    EXPECT_EQ(AddIds::Version, "1.0.2");
    EXPECT_EQ(AddIds::Bundle, 3);
    EXPECT_EQ(AddIds::AppleAppID, "");
    EXPECT_EQ(AddIds::ApplovinSdkKey, "");
    EXPECT_EQ(AddIds::KeyPass, "");
    // The folder passed to load becomes the front part of the key path.
    EXPECT_EQ(AddIds::KeyPath, "/data/keystore/tarvelo.keystore");
    EXPECT_TRUE(AddIds::loaded());
}

TEST(AddIdsTest, ConfigValuesReplaceTheDefaults) {
    Restore restore;
    engine::Config config(nlohmann::json{{"AppLovinInterstitialId", "00112233445566ff"},
                                         {"ApplovinSdkKey", std::string(86, 'x')},
                                         {"KeyPass", "abc123"},
                                         {"Bundle", 9},
                                         {"Package", "com.example.game"}});
    AddIds::load(config);
    EXPECT_EQ(AddIds::AppLovinInterstitialId, "00112233445566ff");
    EXPECT_EQ(AddIds::ApplovinSdkKey, std::string(86, 'x'));
    EXPECT_EQ(AddIds::KeyPass, "abc123");
    EXPECT_EQ(AddIds::Bundle, 9);
    EXPECT_EQ(AddIds::Package, "com.example.game");
    // This key is absent from the config above, so it must keep its default while its neighbours
    // change.
    EXPECT_EQ(AddIds::AppLovinRVId, AddIds::kDefaultRVId);
}
