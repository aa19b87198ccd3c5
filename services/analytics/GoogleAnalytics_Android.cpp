/*
 * Sets the Android identity in the constructor, takes the device facts at Start and settles the
 * tracking identifier 3 seconds later.
 */
#include "services/analytics/GoogleAnalytics_Android.h"

#include "engine/store/Store.h"

engine::Ref<GoogleAnalytics_Android> GoogleAnalytics_Android::Instance;

GoogleAnalytics_Android::GoogleAnalytics_Android(engine::GameObject& owner)
    : WebAnalyticsSender(owner) {
    propertyID = "UA-20485713-1";
    bundleID = appName = appVersion = "Android";
    registerInvoke("ApplySettings", [this] { ApplySettings(); });
}

void GoogleAnalytics_Android::Awake() {
    if (!Instance)
        Instance = *this;
}

void GoogleAnalytics_Android::Start() {
    takeDeviceFacts();
    invoke("ApplySettings", 3.0f);
}

void GoogleAnalytics_Android::ApplySettings() {
    // The mirror of the Amazon sender's test: with 1 this one takes the placeholder, with 0 the
    // Amazon one does.
    if (engine::Store::of(world()).getInt("AmazonAds") == 1)
        propertyID = kPlaceholderId;
}
