// Opening the settings store: schema, journal settings and recovery from a bad file.

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/store/StoreStatements.h"

#include <system_error>

namespace engine {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS settings ("
                                "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

struct Opened {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    std::string error;
};

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// A one-row, one-column pragma's answer, or empty on failure.
std::string pragma(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = t ? t : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return out;
}

Opened tryOpen(const std::string& name, bool wal, int busyTimeoutMs = 0) {
    Opened o;
    o.rc =
        sqlite3_open_v2(name.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int rc, std::string why) {
        o.rc = rc == SQLITE_OK ? SQLITE_CORRUPT : rc;
        o.error = why.empty() ? sqlite3_errstr(o.rc) : std::move(why);
        sqlite3_close(o.db);
        o.db = nullptr;
        return o;
    };
    if (o.rc != SQLITE_OK)
        return fail(o.rc, o.db ? sqlite3_errmsg(o.db) : "");
    // A second copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(o.db, busyTimeoutMs);
    int rc = SQLITE_OK;
    if (wal && pragma(o.db, "PRAGMA journal_mode=WAL", rc) != "wal")
        return fail(rc, rc == SQLITE_OK ? "WAL journal refused" : sqlite3_errmsg(o.db));
    if ((rc = exec(o.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK ||
        (rc = exec(o.db, kSchema)) != SQLITE_OK)
        return fail(rc, sqlite3_errmsg(o.db));
    std::string check = pragma(o.db, "PRAGMA quick_check", rc);
    if (check != "ok")
        return fail(rc, check.empty() ? sqlite3_errmsg(o.db) : "integrity check: " + check);
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(o.db, "SELECT key, type, value FROM settings LIMIT 0", -1, &probe,
                            nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK)
        return fail(rc, sqlite3_errmsg(o.db));
    return o;
}

bool busy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

/// Moves the file and its -wal/-shm to the first free ".corrupt-N"; returns the new name.
std::filesystem::path keepAside(const std::filesystem::path& file, std::error_code& ec) {
    namespace fs = std::filesystem;
    for (int n = 1;; ++n) {
        fs::path target = file.string() + ".corrupt-" + std::to_string(n);
        if (fs::exists(target) || fs::exists(target.string() + "-wal"))
            continue;
        fs::rename(file, target, ec);
        if (ec)
            return {};
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(file.string() + side))
                fs::rename(file.string() + side, target.string() + side, ignored);
        }
        return target;
    }
}

} // namespace

std::unique_ptr<Store> Store::openMemory(Log& log) {
    Opened o = tryOpen(":memory:", false);
    if (!o.db)
        throw std::bad_alloc();
    return std::make_unique<Store>(Key{}, o.db, std::filesystem::path(), log);
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& file, Log& log, int busyTimeoutMs) {
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    Opened o = tryOpen(file.string(), true, busyTimeoutMs);
    if (o.db)
        return std::make_unique<Store>(Key{}, o.db, file, log);

    const std::string what = "Settings store " + file.string();
    if (busy(o.rc)) {
        log.error(what + " is in use (" + o.error + "); settings of this run stay in memory");
        return openMemory(log);
    }
    const std::string why = o.error;
    std::filesystem::path aside;
    if (std::filesystem::exists(file, ec))
        aside = keepAside(file, ec);
    if (!ec && (o = tryOpen(file.string(), true, busyTimeoutMs)).db) {
        log.error(what + " is corrupt or unreadable (" + why + ")" +
                  (aside.empty() ? "" : "; kept as " + aside.string()) + "; started afresh");
        return std::make_unique<Store>(Key{}, o.db, file, log);
    }
    log.error(what + " is corrupt or unreadable (" + why +
              ") and cannot be replaced; settings of this run stay in memory");
    return openMemory(log);
}

const char* storedTypeName(StoredType type) {
    switch (type) {
    case kTypeInt:
        return "int";
    case kTypeFloat:
        return "float";
    case kTypeString:
        break;
    }
    return "string";
}

StoredType storedTypeFromName(std::string_view name) {
    return name == "int" ? kTypeInt : name == "float" ? kTypeFloat : kTypeString;
}

Statement::Statement(sqlite3* db, const char* sql) {
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
}

Store::Statements::Statements(sqlite3* db)
    : select(db, "SELECT type, value FROM settings WHERE key = ?1"),
      upsert(db, "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"),
      all(db, "SELECT type, value, key FROM settings ORDER BY key") {}

} // namespace engine
