/*
 * Keeps one table of ad and app identifiers in static fields for the whole process. The
 * initialisers give each field a value before load runs; load then overwrites them all from the
 * config with the same fallbacks, so a default written out as text here must be changed in both
 * places.
 */
#include "ads/AddIds.h"

#include "engine/app/Config.h"

std::string AddIds::AppLovinInterstitialId = kDefaultInterstitialId;
std::string AddIds::AppLovinRVId = kDefaultRVId;
std::string AddIds::ApplovinSdkKey;
std::string AddIds::AdmobAppId = kDefaultAdmobAppId;
std::string AddIds::propertyID = kDefaultPropertyID;
std::string AddIds::AppName = "Tarvelo";
std::string AddIds::Package = "com.tarvelo.screwpuzzle";
std::string AddIds::Version = "1.0.2";
int AddIds::Bundle = 3;
std::string AddIds::KeyPass;
std::string AddIds::KeyPath = kDefaultKeyPath;
std::string AddIds::AppleAppID;
bool AddIds::s_loaded = false;

namespace {

// The largest version code an app store takes.
constexpr int kMaxBundle = 2100000000;

} // namespace

void AddIds::load(const engine::Config& config, const std::filesystem::path& dataDir) {
    AppLovinInterstitialId = config.getString("AppLovinInterstitialId", kDefaultInterstitialId);
    AppLovinRVId = config.getString("AppLovinRVId", kDefaultRVId);
    ApplovinSdkKey = config.getString("ApplovinSdkKey", "");
    AdmobAppId = config.getString("AdmobAppId", kDefaultAdmobAppId);
    propertyID = config.getString("propertyID", kDefaultPropertyID);
    AppName = config.getString("AppName", "Tarvelo");
    Package = config.getString("Package", "com.tarvelo.screwpuzzle");
    Version = config.getString("Version", "1.0.2");
    Bundle = config.getInt("Bundle", 3, 1, kMaxBundle);
    KeyPass = config.getString("KeyPass", "");
    // "/data" and "k/a.b" give "/data/k/a.b"; an absolute path in the config replaces dataDir, as
    // path's / operator does.
    KeyPath = (dataDir / config.getString("KeyPath", kDefaultKeyPath)).string();
    AppleAppID = config.getString("AppleAppID", "");
    // Set last, so a load that throws leaves loaded() false.
    s_loaded = true;
}
