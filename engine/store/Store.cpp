#include "engine/store/Store.h"

#include "engine/core/Log.h"
#include "engine/store/StoreStatements.h"

#include <charconv>
#include <sqlite3.h>

namespace engine {

Store::Store(Key, sqlite3* db, std::filesystem::path file, Log& log)
    : m_db(db), m_file(std::move(file)), m_log(log), m_stmts(std::make_unique<Statements>(db)) {}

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

void Store::setInt(std::string_view key, int value) {
    remember(key,
             m_stmts->upsert.write(key, kTypeInt,
                                   [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); }),
             {kTypeInt, value, 0, {}});
}

void Store::setFloat(std::string_view key, float value) {
    remember(key,
             m_stmts->upsert.write(
                 key, kTypeFloat,
                 [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, double(value)); }),
             {kTypeFloat, 0, double(value), {}});
}

void Store::setString(std::string_view key, std::string_view value) {
    remember(key,
             m_stmts->upsert.write(key, kTypeString,
                                   [&](sqlite3_stmt* s) {
                                       return sqlite3_bind_text(s, 3, value.data(),
                                                                int(value.size()), SQLITE_STATIC);
                                   }),
             {kTypeString, 0, 0, std::string(value)});
}

void Store::remember(std::string_view key, int rc, Cached value) {
    if (rc == SQLITE_DONE) {
        m_cache.insert_or_assign(std::string(key), std::move(value));
        return;
    }
    // What the file holds after a failed write is read afresh next time.
    if (auto it = m_cache.find(key); it != m_cache.end())
        m_cache.erase(it);
    m_log.error("Settings store: could not write \"" + std::string(key) +
                "\": " + sqlite3_errmsg(m_db));
}

std::vector<std::pair<std::string, std::string>> Store::all() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (Statement::Row row(m_stmts->all); row.has(); row.next()) {
        std::string value;
        switch (row.type()) {
        case kTypeInt:
            value = std::to_string(row.intValue());
            break;
        case kTypeFloat:
            value = formatFloat(row.doubleValue());
            break;
        default:
            value = row.text();
        }
        out.emplace_back(row.key(), std::move(value));
    }
    return out;
}

std::string Store::formatFloat(double value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, float(value));
    return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

void Store::checkpoint() {
    if (m_file.empty())
        return;
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_log.warning(std::string("Settings store: checkpoint failed: ") + sqlite3_errmsg(m_db));
}

void Store::focusChanged(bool focused) {
    if (!focused)
        checkpoint();
}

} // namespace engine
