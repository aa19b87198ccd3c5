#pragma once

#include "ads/Singleton.h"

#include <string>
#include <vector>

// Opens the game's page in the app store so the player can rate it.
class AppstoreHandler final : public Singleton<AppstoreHandler> {
public:
    using Singleton::Singleton;

    std::vector<std::string> splitarray;
    std::string version;

    /// Opens "https://" + the config's "AppstoreHost" + "/app/id" + appID (digits only; anything
    /// else is refused with a log line).
    void openAppInStore(const std::string& appID);
    /// Meant to be called back when the store view closes.
    void appstoreClosed();

    static constexpr const char* kDefaultAppstoreHost = "apps.apple.com";
};
