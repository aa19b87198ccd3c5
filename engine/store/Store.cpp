#include "engine/store/Store.h"

#include "engine/core/CharConv.h"
#include "engine/core/Log.h"
#include "engine/store/StoreStatements.h"

#include <charconv>
#include <sqlite3.h>

namespace engine {

Store::Store(Key, sqlite3* db, std::filesystem::path file, Log& log)
    : m_db(db), m_file(std::move(file)), m_log(log), m_stmts(std::make_unique<Statements>(db)) {}

// The order matters: the checkpoint needs the open connection, and sqlite3_close refuses with
// SQLITE_BUSY while prepared statements remain, so they are released first.
Store::~Store() {
    checkpoint();
    m_stmts.reset();
    sqlite3_close(m_db);
}

Store& Store::of(World& world) {
    if (auto* s = world.subsystem<Store>())
        return *s;
    throw MissingReferenceException("No settings store is registered in the world");
}

// A key with no row is cached as well, so asking again does not query again. Rows changed through
// another connection go unnoticed once their key is cached.
const Store::Cached& Store::lookup(std::string_view key) const {
    if (auto it = m_cache.find(key); it != m_cache.end())
        return it->second;
    Cached c;
    {
        Statement::Row row(m_stmts->select, key);
        if (row.has()) {
            c.type = row.type();
            if (c.type == kTypeInt)
                c.intValue = row.intValue();
            else if (c.type == kTypeFloat)
                c.doubleValue = row.doubleValue();
            else if (c.type == kTypeString)
                c.text = row.text();
        }
    }
    return m_cache.emplace(std::string(key), std::move(c)).first->second;
}

// Types are not converted: a key stored with setFloat reads as 0 here, although hasKey reports it
// as present.
int Store::getInt(std::string_view key) const {
    const Cached& c = lookup(key);
    return c.type == kTypeInt ? c.intValue : 0;
}

float Store::getFloat(std::string_view key) const {
    const Cached& c = lookup(key);
    return c.type == kTypeFloat ? float(c.doubleValue) : 0.f;
}

std::string Store::getString(std::string_view key) const {
    const Cached& c = lookup(key);
    return c.type == kTypeString ? c.text : std::string();
}

bool Store::hasKey(std::string_view key) const {
    return lookup(key).type >= 0;
}

bool Store::setInt(std::string_view key, int value) {
    return write(key, {kTypeInt, value, 0, {}});
}

bool Store::setFloat(std::string_view key, float value) {
    return write(key, {kTypeFloat, 0, double(value), {}});
}

bool Store::setString(std::string_view key, std::string_view value) {
    return write(key, {kTypeString, 0, 0, std::string(value)});
}

// Returns SQLite's result code, where SQLITE_DONE means success.
int Store::upsert(std::string_view key, const Cached& v) {
    return m_stmts->upsert.write(key, StoredType(v.type), [&](sqlite3_stmt* s) {
        switch (v.type) {
        case kTypeInt:
            return sqlite3_bind_int(s, 3, v.intValue);
        case kTypeFloat:
            return sqlite3_bind_double(s, 3, v.doubleValue);
        default:
            // SQLITE_STATIC means SQLite does not copy the text, so `v` must stay alive and
            // unchanged until the statement has run.
            return sqlite3_bind_text(s, 3, v.text.data(), int(v.text.size()), SQLITE_STATIC);
        }
    });
}

bool Store::write(std::string_view key, Cached value) {
    // What an earlier write could not store goes with this one: a disk with room again must
    // not take a later value (coins) without the earlier outcome it belongs to (the level).
    if (!m_unsaved.empty()) {
        Batch batch = unsavedBatch();
        batch.m_writes.emplace_back(key, std::move(value));
        return commit(batch);
    }
    const bool ok = upsert(key, value) == SQLITE_DONE;
    remember(key, ok ? "" : sqlite3_errmsg(m_db), std::move(value));
    return ok;
}

Store::Batch Store::unsavedBatch() const {
    Batch batch;
    for (const std::string& key : m_unsaved)
        batch.m_writes.emplace_back(key, m_cache.find(key)->second);
    return batch;
}

// On disk the batch is all or nothing, while the cache takes every value regardless. If the second
// of three writes fails, the third is not tried, the first is rolled back, and all three are
// remembered as unsaved. A key set twice ends with its later value.
bool Store::commit(const Batch& batch) {
    if (batch.empty())
        return true;
    // IMMEDIATE takes the write lock up front, so a locked database fails here and not halfway
    // through the batch.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = batch.m_writes.begin(); rc == SQLITE_OK && it != batch.m_writes.end(); ++it)
        if ((rc = upsert(it->first, it->second)) == SQLITE_DONE)
            rc = SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    // Copied before the rollback, which would replace the message.
    const std::string why = rc == SQLITE_OK ? "" : sqlite3_errmsg(m_db);
    // Autocommit is on again when BEGIN failed or SQLite has already rolled back by itself; there
    // is then no transaction to undo.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (const auto& [key, value] : batch.m_writes)
        remember(key, why, value);
    return rc == SQLITE_OK;
}

// An empty `why` means the write succeeded. The cache is filled before m_unsaved, so each unsaved
// key has a cache entry, and all() relies on that.
void Store::remember(std::string_view key, const std::string& why, Cached value) {
    // The game reads back what it set even when the disk refused it (a full disk, a
    // read-only file): a count that only lives here must still reach its goal.
    m_cache.insert_or_assign(std::string(key), std::move(value));
    if (why.empty()) {
        if (auto it = m_unsaved.find(key); it != m_unsaved.end())
            m_unsaved.erase(it);
        return;
    }
    // Keys written every frame would flood the log: one line until the key is written.
    if (m_unsaved.emplace(key).second)
        m_log.error("Settings store: could not write \"" + std::string(key) + "\": " + why +
                    "; kept for this run only");
}

// Only queues the write: neither database nor cache changes until commit, which leaves the batch
// as it was.
Store::Batch& Store::Batch::setInt(std::string_view key, int value) {
    m_writes.emplace_back(key, Cached{kTypeInt, value, 0, {}});
    return *this;
}

Store::Batch& Store::Batch::setFloat(std::string_view key, float value) {
    m_writes.emplace_back(key, Cached{kTypeFloat, 0, double(value), {}});
    return *this;
}

Store::Batch& Store::Batch::setString(std::string_view key, std::string_view value) {
    m_writes.emplace_back(key, Cached{kTypeString, 0, 0, std::string(value)});
    return *this;
}

std::vector<std::pair<std::string, std::string>> Store::all() const {
    std::map<std::string, std::string> out;
    auto text = [](int type, int i, double d, std::string t) {
        return type == kTypeInt ? std::to_string(i) : type == kTypeFloat ? formatFloat(d) : t;
    };
    // Database rows go in first and unsaved values then replace them; the map gives the result
    // sorted by key.
    for (Statement::Row row(m_stmts->all); row.has(); row.next())
        out[row.key()] = text(row.type(), row.intValue(), row.doubleValue(), row.text());
    // What the disk refused is still this run's value.
    for (const std::string& key : m_unsaved) {
        const Cached& c = m_cache.find(key)->second;
        out[key] = text(c.type, c.intValue, c.doubleValue, c.text);
    }
    return {out.begin(), out.end()};
}

// setFloat widened the value from float, so narrowing it back loses nothing and leaves out digits
// that come from the widening, as in 0.1f, which is 0.100000001... as a double.
std::string Store::formatFloat(double value) {
    char buf[32];
    auto [end, ec] = toChars(buf, buf + sizeof buf, float(value));
    return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

void Store::checkpoint() {
    // A file opened read-only has no journal of ours to fold in.
    if (m_file.empty() || sqlite3_db_readonly(m_db, "main") == 1)
        return;
    // Leaving the game is the last chance for what a full disk refused: room may have been
    // made since. A key that fails again has had its line.
    if (!m_unsaved.empty())
        commit(unsavedBatch());
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_log.warning(std::string("Settings store: checkpoint failed: ") + sqlite3_errmsg(m_db));
}

void Store::focusChanged(bool focused) {
    if (!focused)
        checkpoint();
}

} // namespace engine
