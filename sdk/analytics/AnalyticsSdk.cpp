/*
 * Records events as numbered JSON lines and passes tokens and messages to subscribers. The status
 * given at construction governs the first part: checkAndFixDependenciesAsync queues callbacks that
 * beginFrame answers with it, defaultInstance starts only when it is Available, and logEvent drops
 * events otherwise. logEvent looks at the status alone, so events are written even before
 * defaultInstance has run.
 */
#include "sdk/analytics/AnalyticsSdk.h"

#include "engine/core/AtomicWrite.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <array>

namespace sdk::analytics {

namespace {

constexpr std::array<std::pair<DependencyStatus, const char*>, 8> kNames = {{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

} // namespace

const char* statusName(DependencyStatus status) {
    for (auto& [s, name] : kNames)
        if (s == status)
            return name;
    return "UnavailableOther";
}

DependencyStatus statusFromName(std::string_view name) {
    for (auto& [s, n] : kNames)
        if (name == n)
            return s;
    return DependencyStatus::Available;
}

AnalyticsSdk::AnalyticsSdk(std::filesystem::path dataDir, engine::Log& log, DependencyStatus status)
    : m_eventFile(std::move(dataDir) / kEventFile), m_log(log), m_status(status) {}

AnalyticsSdk& AnalyticsSdk::of(engine::World& world) {
    if (auto* s = world.subsystem<AnalyticsSdk>())
        return *s;
    throw engine::MissingReferenceException("No analytics SDK is registered with the world");
}

void AnalyticsSdk::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    m_pendingChecks.push_back(std::move(done));
}

void AnalyticsSdk::beginFrame() {
    // Empties the queue before calling anything, so a callback that asks for another check is
    // answered next frame and cannot disturb this loop.
    auto checks = std::exchange(m_pendingChecks, {});
    for (auto& done : checks)
        if (done)
            done(m_status);
}

void AnalyticsSdk::defaultInstance() {
    if (m_started || m_status != DependencyStatus::Available)
        return;
    m_started = true;
    // Levels rise from Verbose to Assert, so this line appears at Verbose or Debug and not at the
    // default Info.
    if (m_level <= LogLevel::Debug)
        m_log.info("Analytics SDK: default app created, crash reporting on");
}

void AnalyticsSdk::logEvent(std::string_view name) {
    if (m_status != DependencyStatus::Available) {
        ++m_dropped;
        return;
    }
    // The number is taken before the write, so a failed append leaves a gap: if event 2 fails, the
    // file goes from 1 to 3. Each SDK object counts from 1 again, while the file keeps its earlier
    // lines.
    nlohmann::json line = {{"seq", ++m_sequence}, {"event", std::string(name)}};
    // With the replace handler, invalid UTF-8 in a name becomes the replacement character; the
    // default handler would throw.
    const engine::AtomicWrite written = engine::appendToFile(
        m_eventFile, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
    if (!written) {
        ++m_dropped;
        m_log.warning("Analytics SDK: could not append to " + m_eventFile.filename().string() +
                      ": it " + written.problem);
    }
}

int AnalyticsSdk::subscribeTokenReceived(TokenHandler h) {
    m_tokenHandlers.emplace_back(m_nextId, std::move(h));
    return m_nextId++;
}

int AnalyticsSdk::subscribeMessageReceived(MessageHandler h) {
    m_messageHandlers.emplace_back(m_nextId, std::move(h));
    return m_nextId++;
}

// Both kinds of subscription draw from one id counter, so an id matches at most one handler across
// the two lists. An unknown id changes nothing.
void AnalyticsSdk::unsubscribe(int id) {
    std::erase_if(m_tokenHandlers, [&](auto& p) { return p.first == id; });
    std::erase_if(m_messageHandlers, [&](auto& p) { return p.first == id; });
}

void AnalyticsSdk::raiseTokenReceived(const std::string& token) {
    // Works on a copy, so a handler may subscribe or unsubscribe while it runs; one removed midway
    // still receives this token.
    auto handlers = m_tokenHandlers;
    for (auto& [id, h] : handlers)
        h(TokenReceivedEventArgs{token});
}

void AnalyticsSdk::raiseMessageReceived(const CloudMessage& message) {
    auto handlers = m_messageHandlers;
    for (auto& [id, h] : handlers)
        h(MessageReceivedEventArgs{message});
}

} // namespace sdk::analytics
