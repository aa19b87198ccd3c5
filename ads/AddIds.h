#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Config;
}

// The identifier table of the build: ad units, the mediation SDK key and the app's
// identity. Each value is read from the config key of the same name; everything but the
// two secrets has a built-in default of the right form. The secrets are never logged.
class AddIds final {
public:
    AddIds() = delete;

    static std::string AppLovinInterstitialId;
    static std::string AppLovinRVId;
    static std::string ApplovinSdkKey; ///< secret: config only
    static std::string AdmobAppId;
    static std::string propertyID;
    static std::string AppName;
    static std::string Package;
    static std::string Version;
    static int Bundle;
    static std::string KeyPass; ///< secret: config only
    static std::string KeyPath; ///< the data folder followed by the config's relative path
    static std::string AppleAppID;

    /// Sets every field from the config (absent keys take the built-in defaults, the
    /// secrets empty). `dataDir` is the front of KeyPath.
    static void load(const engine::Config& config, const std::filesystem::path& dataDir = {});
    /// Whether load has run in this process; the ad object loads the table only once, so
    /// identifiers the test panel swapped last until the app ends.
    static bool loaded() { return s_loaded; }

    static constexpr const char* kDefaultInterstitialId = "3f9a1c27b84e05d6";
    static constexpr const char* kDefaultRVId = "a4c2e8f1073b9d65";
    static constexpr const char* kDefaultAdmobAppId = "ca-app-pub-7318462095173846~4620318857";
    static constexpr const char* kDefaultPropertyID = "UA-284619035-01";
    static constexpr const char* kDefaultKeyPath = "keystore/tarvelo.keystore";

private:
    static bool s_loaded;
};
