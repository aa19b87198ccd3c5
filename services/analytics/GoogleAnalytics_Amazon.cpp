/*
 * Sets the Amazon identity in the constructor, takes the device facts at Start and decides 3
 * seconds later whether to keep the tracking identifier.
 */
#include "services/analytics/GoogleAnalytics_Amazon.h"

#include "engine/store/Store.h"

engine::Ref<GoogleAnalytics_Amazon> GoogleAnalytics_Amazon::Instance;

GoogleAnalytics_Amazon::GoogleAnalytics_Amazon(engine::GameObject& owner)
    : WebAnalyticsSender(owner) {
    propertyID = "UA-20485713-2";
    bundleID = appName = appVersion = "Amazon";
    // The name must match the one Start passes to invoke.
    registerInvoke("ApplySettings", [this] { ApplySettings(); });
}

void GoogleAnalytics_Amazon::Awake() {
    if (!Instance)
        Instance = *this;
}

void GoogleAnalytics_Amazon::Start() {
    takeDeviceFacts();
    invoke("ApplySettings", 3.0f);
}

void GoogleAnalytics_Amazon::ApplySettings() {
    // A stored 0 switches to the placeholder; other values keep the identifier.
    if (engine::Store::of(world()).getInt("AmazonAds") == 0)
        propertyID = kPlaceholderId;
}
