#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sdk::notifications {

struct Notification {
    int id = 0;
    std::string title;
    std::string text;
    double due = 0; ///< seconds on the centre's clock
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
};

/// Stand-in for the phone's local-notification package. The desktop back end keeps the
/// pending list in a file of the data folder and shows a notification (a log line) once it
/// is due while the game runs.
class NotificationCenter final : public engine::Subsystem {
public:
    static constexpr const char* kPendingFile = "notifications-pending.json";
    /// Wall-clock seconds; tests pass the manual clock instead.
    using Clock = std::function<double()>;
    static double systemNow();

    NotificationCenter(std::filesystem::path dataDir, engine::Log& log, Clock now = systemNow);
    /// The world's centre; throws MissingReferenceException when none is registered.
    static NotificationCenter& of(engine::World& world);

    /// Starts the package, reading the pending list kept by an earlier run; with
    /// `cancelPending` every pending notification is cancelled.
    void initialize(bool cancelPending);
    /// Schedules one notification `delaySeconds` from now. Returns its id, or -1 when
    /// notifications are turned off or the list cannot be kept.
    int schedule(const std::string& title, const std::string& text, double delaySeconds,
                 const std::string& smallIcon = "", const std::string& largeIcon = "",
                 const std::string& customData = "");
    void cancelAll();

    /// The user's switch: while off, schedule refuses.
    void setEnabled(bool enabled) { m_enabled = enabled; }

    const std::vector<Notification>& pending() const { return m_pending; }
    const std::vector<Notification>& shown() const { return m_shown; }

    /// Shows what has fallen due.
    void beginFrame() override;

private:
    void load();
    bool save();

    std::filesystem::path m_file;
    engine::Log& m_log;
    Clock m_now;
    std::vector<Notification> m_pending;
    std::vector<Notification> m_shown;
    int m_nextId = 1;
    bool m_enabled = true;
    bool m_initialized = false;
};

} // namespace sdk::notifications
