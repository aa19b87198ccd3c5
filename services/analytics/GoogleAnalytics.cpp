#include "services/analytics/GoogleAnalytics.h"

#include "ads/AddIds.h"
#include "engine/store/Store.h"

engine::Ref<GoogleAnalytics> GoogleAnalytics::Instance;

void GoogleAnalytics::Awake() {
    if (!Instance)
        Instance = *this;
}

void GoogleAnalytics::Start() {
    takeDeviceFacts();
}
