/*
 * Fills the inherited identity fields from AddIds and the device when the component starts;
 * building and sending hits is left to the base class.
 */
#include "services/analytics/GoogleAnalytics.h"

#include "ads/AddIds.h"
#include "engine/store/Store.h"

engine::Ref<GoogleAnalytics> GoogleAnalytics::Instance;

void GoogleAnalytics::Awake() {
    if (!Instance)
        Instance = *this;
}

void GoogleAnalytics::Start() {
    bundleID = AddIds::Package;
    appName = AddIds::AppName;
    // With a stored 1, propertyID and appVersion keep the values they had before Start.
    if (engine::Store::of(world()).getInt("AmazonAds") != 1) {
        propertyID = AddIds::propertyID;
        appVersion = std::to_string(AddIds::Bundle);
    }
    takeDeviceFacts();
}
