#pragma once

#include <string>

namespace engine {
class Config;
}

// Addresses of the outside web services: config settings with built-in defaults, so
// tests and the --dev-services run point them at 127.0.0.1.
//   "CrossPromoUrl"      catalogue descriptor, for controllers whose DescriptorUrl is empty
//   "AnalyticsCollector" base of the web-analytics collector ("/collect" is added)
//   "AddressEchoUrl"     public-address echo (answers the address as plain text)
//   "GeolocationUrl"     base of the geolocation service ("/<address>/json/" is added)
//   "StoreHost"          store web host, or a full http(s) base
//   "InstalledApps"      array of package identifiers the desktop counts as installed
struct ServiceHosts {
    static constexpr const char* kCatalogueKey = "CrossPromoUrl";
    static constexpr const char* kCollectorKey = "AnalyticsCollector";
    static constexpr const char* kEchoKey = "AddressEchoUrl";
    static constexpr const char* kGeolocationKey = "GeolocationUrl";
    /// Shared with the ad facade: a host name (https is used) or a full http(s) base.
    static constexpr const char* kStoreKey = "StoreHost";
    static constexpr const char* kInstalledAppsKey = "InstalledApps";

    static constexpr const char* kDefaultCatalogue =
        "https://cdn.tarvelo.invalid/crosspromo/MoreApps.json";
    static constexpr const char* kDefaultCollector = "https://www.google-analytics.com";
    static constexpr const char* kDefaultEcho = "https://api.ipify.org";
    static constexpr const char* kDefaultGeolocation = "https://ipapi.co";
    static constexpr const char* kDefaultStore = "play.google.com";

    static std::string catalogueUrl(const engine::Config& config);
    /// The collector's base; hits go to base + "/collect?...".
    static std::string collectorUrl(const engine::Config& config);
    static std::string addressEchoUrl(const engine::Config& config);
    /// The geolocation base; the query is base + "/<address>/json/".
    static std::string geolocationUrl(const engine::Config& config);
    /// The store page of the package: base + "/store/apps/details?id=" + escaped id.
    static std::string storePageUrl(const engine::Config& config, const std::string& packageId);
};
