/*
 * Looks each outside address up in the config under its key, with the built-in default as
 * fallback. The bases that get a path appended lose their trailing slashes first, so a configured
 * base ending in "/" does not lead to "//collect". The catalogue and echo addresses are complete
 * as they stand and are returned untouched.
 */
#include "services/ServiceHosts.h"

#include "engine/app/Config.h"
#include "engine/net/Url.h"

namespace {

std::string withoutTrailingSlash(std::string s) {
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

std::string ServiceHosts::catalogueUrl(const engine::Config& config) {
    return config.getString(kCatalogueKey, kDefaultCatalogue);
}

std::string ServiceHosts::collectorUrl(const engine::Config& config) {
    return withoutTrailingSlash(config.getString(kCollectorKey, kDefaultCollector));
}

std::string ServiceHosts::addressEchoUrl(const engine::Config& config) {
    return config.getString(kEchoKey, kDefaultEcho);
}

std::string ServiceHosts::geolocationUrl(const engine::Config& config) {
    return withoutTrailingSlash(config.getString(kGeolocationKey, kDefaultGeolocation));
}

std::string ServiceHosts::storePageUrl(const engine::Config& config, const std::string& packageId) {
    std::string base = withoutTrailingSlash(config.getString(kStoreKey, kDefaultStore));
    if (!engine::url::isHttp(base))
        base = "https://" + base;
    return base + "/store/apps/details?id=" + engine::url::escapeQueryValue(packageId);
}
