/*
 * Splits the platform name at its dots into splitarray, then opens the store page for an
 * application number made up of digits only.
 */
#include "ads/AppstoreHandler.h"

#include "engine/app/AppInfo.h"
#include "engine/app/Config.h"

#include <algorithm>
#include <cctype>

void AppstoreHandler::openAppInStore(const std::string& appID) {
    version = engine::AppInfo::platformName();
    splitarray.clear();
    // At the last piece find gives npos, which min turns into the length, so start passes the end
    // and the loop stops: "a.b" gives "a" and "b", an empty text one empty piece.
    for (size_t start = 0, dot; start <= version.size(); start = dot + 1) {
        dot = std::min(version.find('.', start), version.size());
        splitarray.push_back(version.substr(start, dot - start));
    }
    // The number goes into the address: only digits may.
    if (appID.empty() || !std::all_of(appID.begin(), appID.end(),
                                      [](unsigned char ch) { return std::isdigit(ch); })) {
        log().warning("AppstoreHandler:: Not an app store number: \"" + appID + "\"");
        return;
    }
    auto host = engine::Config::of(world()).getString("AppstoreHost", kDefaultAppstoreHost);
    engine::AppInfo::of(world()).openUrl("https://" + host + "/app/id" + appID);
}

void AppstoreHandler::appstoreClosed() {
    log().info("AppstoreHandler:: Appstore closed.");
}
