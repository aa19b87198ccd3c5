#include "services/analytics/WebAnalyticsSender.h"

void WebAnalyticsSender::LogScreen(const std::string& title) {
    send(screenHitQuery(title));
}

void WebAnalyticsSender::LogEvent(const std::string& titleCat, const std::string& titleAction) {
    send(eventHitQuery(titleCat, titleAction));
}

std::string WebAnalyticsSender::head(const char* hitType) const {
    return std::string("v=1&ul=en-us&t=") + hitType + "&sr=" + screenRes + "&an=" + appName +
           "&a=448166238&tid=" + propertyID + "&aid=" + bundleID + "&cid=" + clientID +
           "&_u=.sB&av=" + appVersion;
}

std::string WebAnalyticsSender::screenHitQuery(const std::string& title) const {
    return head("appview") + "&_v=ma1b3&cd=" + title + "&qt=2500&z=185";
}

std::string WebAnalyticsSender::eventHitQuery(const std::string& titleCat,
                                              const std::string& titleAction) const {
    return head("event") + "&_v=ma1b3&ec=" + titleCat + "&ea=" + titleAction + "&qt=2500&z=185";
}

void WebAnalyticsSender::takeDeviceFacts() {}

void WebAnalyticsSender::send(const std::string&) {}
