#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>

namespace engine {
class HttpRequest;
}

// What the four web-analytics sender components share: their fields and the
// Measurement Protocol v1 hit they send to the collector's "/collect".
class WebAnalyticsSender : public engine::Component {
public:
    using Component::Component;

    std::string propertyID;
    std::string bundleID;
    std::string appName;
    std::string appVersion;
    std::string screenRes; ///< width "x" height, taken at the first frame
    std::string clientID;  ///< the device identifier, taken at the first frame

    /// Sends a screen hit; the reply and any failure are ignored.
    void LogScreen(const std::string& title);
    /// Sends an event hit; the reply and any failure are ignored.
    void LogEvent(const std::string& titleCat, const std::string& titleAction);

    /// The query of a screen hit, in the collector's fixed order.
    std::string screenHitQuery(const std::string& title) const;
    std::string eventHitQuery(const std::string& titleCat, const std::string& titleAction) const;

    /// The tracking identifier senders switch to when a build should not report.
    static constexpr const char* kPlaceholderId = "00-00000000-0";

protected:
    /// Takes screenRes and clientID from the application facts.
    void takeDeviceFacts();
    /// Sends "/collect?" + query to the collector from the config. Throws
    /// MissingReferenceException when the world has no web client.
    void send(const std::string& query);
    /// Waits for the hit's request, then lets it go.
    engine::Routine Process(std::shared_ptr<engine::HttpRequest> request);

private:
    std::string head(const char* hitType) const;
};
