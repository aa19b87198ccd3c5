#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::analytics {

/// Outcome of the dependency check, as the phone SDK reports it.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* statusName(DependencyStatus status);
/// The status named by `name` ("Available", "UnavailableMissing", ...); Available otherwise.
DependencyStatus statusFromName(std::string_view name);

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

struct TokenReceivedEventArgs {
    std::string Token;
};
struct CloudMessage {
    std::string From;
    std::string MessageId;
};
struct MessageReceivedEventArgs {
    CloudMessage Message;
};

/// Stand-in for the phone's analytics SDK with crash reporting and cloud messaging.
/// Events go, one JSON object a line, to an append-only file in the data folder; the
/// dependency check answers on a later frame; tests raise the messaging events.
class AnalyticsSdk final : public engine::Subsystem {
public:
    static constexpr const char* kEventFile = "analytics-events.jsonl";

    AnalyticsSdk(std::filesystem::path dataDir, engine::Log& log,
                 DependencyStatus status = DependencyStatus::Available);
    /// The world's SDK; throws MissingReferenceException when none is registered.
    static AnalyticsSdk& of(engine::World& world);

    /// Checks the device's dependencies; `done` runs at the start of the next frame.
    void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    void setLogLevel(LogLevel level) { m_level = level; }
    LogLevel logLevel() const { return m_level; }
    /// Obtains the default application object, which starts the SDK family.
    void defaultInstance();
    bool started() const { return m_started; }

    /// Appends the event to the event file; dropped (and counted) while the SDK's
    /// dependencies are unavailable.
    void logEvent(std::string_view name);
    int droppedEvents() const { return m_dropped; }
    const std::filesystem::path& eventFile() const { return m_eventFile; }

    using TokenHandler = std::function<void(const TokenReceivedEventArgs&)>;
    using MessageHandler = std::function<void(const MessageReceivedEventArgs&)>;
    int subscribeTokenReceived(TokenHandler h);
    int subscribeMessageReceived(MessageHandler h);
    void unsubscribe(int id);
    /// Delivers a registration token or a message to the subscribed handlers.
    void raiseTokenReceived(const std::string& token);
    void raiseMessageReceived(const CloudMessage& message);

    void beginFrame() override;

private:
    std::filesystem::path m_eventFile;
    engine::Log& m_log;
    DependencyStatus m_status;
    LogLevel m_level = LogLevel::Info;
    bool m_started = false;
    int m_dropped = 0;
    long m_sequence = 0;
    std::vector<std::function<void(DependencyStatus)>> m_pendingChecks;
    std::vector<std::pair<int, TokenHandler>> m_tokenHandlers;
    std::vector<std::pair<int, MessageHandler>> m_messageHandlers;
    int m_nextId = 1;
};

} // namespace sdk::analytics
