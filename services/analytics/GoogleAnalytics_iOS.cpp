/*
 * Sets the iOS identity in the constructor, takes the device facts at Start and replaces the
 * tracking identifier 3 seconds later.
 */
#include "services/analytics/GoogleAnalytics_iOS.h"

engine::Ref<GoogleAnalytics_iOS> GoogleAnalytics_iOS::Instance;

GoogleAnalytics_iOS::GoogleAnalytics_iOS(engine::GameObject& owner) : WebAnalyticsSender(owner) {
    propertyID = "UA-20485713-3";
    bundleID = appName = appVersion = "iOS";
    registerInvoke("ApplySettings", [this] { ApplySettings(); });
}

void GoogleAnalytics_iOS::Awake() {
    if (!Instance)
        Instance = *this;
}

void GoogleAnalytics_iOS::Start() {
    takeDeviceFacts();
    invoke("ApplySettings", 3.0f);
}

void GoogleAnalytics_iOS::ApplySettings() {
    // Unlike the Amazon and Android senders, this one asks no store setting.
    propertyID = kPlaceholderId;
}
