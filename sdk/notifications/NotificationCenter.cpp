/*
 * Keeps a list of timed reminders in memory and mirrors it to a JSON file, so that they survive a
 * restart. schedule and cancelAll change the list and save it; beginFrame moves due entries to the
 * shown list and saves what remains. Each save rewrites the whole file from memory, so initialize
 * has to run before schedule, or reminders not yet loaded would be overwritten.
 */
#include "sdk/notifications/NotificationCenter.h"

#include "engine/core/AtomicWrite.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"

#include <chrono>
#include <sstream>

namespace sdk::notifications {

double NotificationCenter::systemNow() {
    using namespace std::chrono;
    // Wall-clock seconds since the Unix epoch, so a due time read back after a restart still
    // compares correctly; a steady clock has no such fixed origin.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

NotificationCenter::NotificationCenter(std::filesystem::path dataDir, engine::Log& log, Clock now)
    : m_file(std::move(dataDir) / kPendingFile), m_log(log), m_now(std::move(now)) {}

NotificationCenter& NotificationCenter::of(engine::World& world) {
    if (auto* c = world.subsystem<NotificationCenter>())
        return *c;
    throw engine::MissingReferenceException("No notification centre is registered");
}

void NotificationCenter::initialize(bool cancelPending) {
    // Loading happens once, since load appends to the list and a second pass would duplicate every
    // entry.
    if (!m_initialized) {
        m_initialized = true;
        load();
    }
    // Must follow the load: cancelAll returns early on an empty list, which would leave the old
    // reminders in the file.
    if (cancelPending)
        cancelAll();
}

void NotificationCenter::load() {
    engine::BoundedRead read = engine::readBoundedFile(m_file, engine::json::Limits{}.maxBytes);
    if (read.status == engine::BoundedRead::Status::Missing)
        return;
    // A failed read becomes an empty parse result, so it shares the warning below with malformed
    // JSON and a top level that is not an array.
    auto parsed = read ? engine::json::parse(read.bytes) : engine::json::Parsed{};
    if (!parsed || !parsed.value->is_array()) {
        m_log.warning("Notifications: the pending list is unreadable and was dropped");
        return;
    }
    for (const auto& item : *parsed.value) {
        Notification n;
        n.id = int(engine::json::getInt(item, "id").value_or(0));
        n.title = engine::json::getString(item, "title").value_or("");
        n.text = engine::json::getString(item, "text").value_or("");
        n.due = engine::json::getNumber(item, "due").value_or(0);
        n.customData = engine::json::getString(item, "customData").value_or("");
        // Keeps new ids above every loaded one: after loading ids 3 and 7, the next is 8.
        m_nextId = std::max(m_nextId, n.id + 1);
        m_pending.push_back(std::move(n));
    }
}

bool NotificationCenter::save() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : m_pending)
        list.push_back({{"id", n.id},
                        {"title", n.title},
                        {"text", n.text},
                        {"due", n.due},
                        {"customData", n.customData}});
    // The player's reminders: synced, and a failed write leaves the earlier list whole.
    const engine::AtomicWrite written = engine::writeFileAtomically(
        m_file, list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
        engine::Durability::Kept);
    if (!written)
        m_log.warning("Notifications: " + m_file.filename().string() + " " + written.problem +
                      "; the list kept there is unchanged");
    return bool(written);
}

int NotificationCenter::schedule(const std::string& title, const std::string& text,
                                 double delaySeconds, const std::string& smallIcon,
                                 const std::string& largeIcon, const std::string& customData) {
    if (!m_enabled)
        return -1;
    // The due time is absolute: a delay of 60 at clock 1000 is stored as 1060.
    Notification n{m_nextId++, title,     text,      m_now() + delaySeconds,
                   smallIcon,  largeIcon, customData};
    m_pending.push_back(n);
    // A reminder that could not be stored is taken back out, so memory and file still agree. Its
    // id is not reused.
    if (!save()) {
        m_pending.pop_back();
        return -1;
    }
    return n.id;
}

void NotificationCenter::cancelAll() {
    if (m_pending.empty())
        return;
    m_pending.clear();
    save();
}

void NotificationCenter::beginFrame() {
    if (m_pending.empty())
        return;
    double now = m_now();
    bool changed = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->due <= now) {
            // Logged before the move below, which may leave the title and text empty.
            m_log.info("Notification: " + it->title + ": " + it->text);
            m_shown.push_back(std::move(*it));
            // erase returns the entry after the removed one, so the loop advances itself only when
            // it keeps an entry.
            it = m_pending.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // One write covers everything that came due this frame, and quiet frames write nothing.
    if (changed)
        save();
}

} // namespace sdk::notifications
