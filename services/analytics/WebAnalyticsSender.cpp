/*
 * Turns the component's public fields into a collector query and sends it as a GET whose answer is
 * not examined. LogScreen and LogEvent share the leading part built by head, add their own fields
 * and pass the query to send. Derived classes call takeDeviceFacts in Start; before that, a hit
 * carries whatever screenRes and clientID hold, which is empty text by default.
 */
#include "services/analytics/WebAnalyticsSender.h"

#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "services/ServiceHosts.h"

using engine::url::escapeQueryValue;

void WebAnalyticsSender::LogScreen(const std::string& title) {
    send(screenHitQuery(title));
}

void WebAnalyticsSender::LogEvent(const std::string& titleCat, const std::string& titleAction) {
    send(eventHitQuery(titleCat, titleAction));
}

// appName and clientID are escaped here, but propertyID, bundleID, appVersion and screenRes go in
// as they are, so those must hold no characters with a meaning in a query, such as "&".
std::string WebAnalyticsSender::head(const char* hitType) const {
    return std::string("v=1&ul=en-us&t=") + hitType + "&sr=" + screenRes +
           "&an=" + escapeQueryValue(appName) + "&a=448166238&tid=" + propertyID +
           "&aid=" + bundleID + "&cid=" + escapeQueryValue(clientID) + "&_u=.sB&av=" + appVersion;
}

std::string WebAnalyticsSender::screenHitQuery(const std::string& title) const {
    return head("appview") + "&_v=ma1b3&cd=" + escapeQueryValue(title) + "&qt=2500&z=185";
}

std::string WebAnalyticsSender::eventHitQuery(const std::string& titleCat,
                                              const std::string& titleAction) const {
    return head("event") + "&_v=ma1b3&ec=" + escapeQueryValue(titleCat) +
           "&ea=" + escapeQueryValue(titleAction) + "&qt=2500&z=185";
}

void WebAnalyticsSender::takeDeviceFacts() {
    auto& app = engine::AppInfo::of(world());
    auto size = app.screenSize();
    // A screen of 1280 by 720 gives "1280x720".
    screenRes = std::to_string(size.width) + "x" + std::to_string(size.height);
    clientID = app.deviceId();
}

void WebAnalyticsSender::send(const std::string& query) {
    // The reply, its status and any failure are of no interest: nothing is retried.
    std::string url = ServiceHosts::collectorUrl(engine::Config::of(world())) + "/collect?" + query;
    startCoroutine(Process(engine::HttpClient::of(world()).get(std::move(url))));
}

// The pointer is taken by value so that the coroutine frame shares ownership of the request for as
// long as it waits.
engine::Routine WebAnalyticsSender::Process(std::shared_ptr<engine::HttpRequest> request) {
    co_await request->done();
}
