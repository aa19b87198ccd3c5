// Opening the settings store: schema, journal settings and recovery from a bad file.

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "engine/store/StoreStatements.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS settings ("
                                "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

struct Opened {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    std::string error;
    int sysErrno = 0; // what the system said, when it was the system that failed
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
        o.sysErrno = o.db ? sqlite3_system_errno(o.db) : 0;
        sqlite3_close(o.db);
        o.db = nullptr;
        return o;
    };
    if (o.rc != SQLITE_OK)
        return fail(o.rc, o.db ? sqlite3_errmsg(o.db) : "");
    // A second copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(o.db, busyTimeoutMs);
    int rc = SQLITE_OK;
    // A refused journal is the file system's doing (no shared memory there), not the file's.
    if (wal && pragma(o.db, "PRAGMA journal_mode=WAL", rc) != "wal")
        return fail(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc,
                    rc == SQLITE_OK ? "WAL journal refused" : sqlite3_errmsg(o.db));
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

/// Only these mean the file itself is bad; everything else is the disk, the folder or the
/// permissions, and the file may well be fine.
bool corrupt(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

/// Why the file or its folder cannot be written, in words; empty when both can.
std::string writeDenial(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && ::access(file.c_str(), W_OK) != 0)
        return std::strerror(errno);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0)
        return std::string("its folder: ") + std::strerror(errno);
    return "";
}

/// The failure in words, with the system's reason: a file or folder that cannot be written
/// is named as such (SQLite's own errno is then often a later, lesser failure).
std::string cause(const Opened& o, const std::filesystem::path& file) {
    std::string denial = writeDenial(file);
    if (denial.empty() && o.sysErrno != 0)
        denial = std::strerror(o.sysErrno);
    return denial.empty() ? o.error : o.error + "; " + denial;
}

/// Opens the file read-only (flags may add an immutable URI) and reads through the table
/// once, so a file that cannot really be read fails here and not at the first read.
Opened tryRead(const std::string& name, int extraFlags, int busyTimeoutMs) {
    Opened o;
    o.rc = sqlite3_open_v2(name.c_str(), &o.db, SQLITE_OPEN_READONLY | extraFlags, nullptr);
    if (o.rc == SQLITE_OK) {
        sqlite3_busy_timeout(o.db, busyTimeoutMs);
        o.rc = exec(o.db, "SELECT count(*) FROM settings WHERE value IS NOT NULL");
    }
    if (o.rc != SQLITE_OK) {
        o.error = o.db ? sqlite3_errmsg(o.db) : sqlite3_errstr(o.rc);
        sqlite3_close(o.db);
        o.db = nullptr;
    }
    return o;
}

/// The file as it is on disk, without its locks or shared memory: for a folder where not
/// even those can be made. Only a copy is kept, since another process may change it.
std::string immutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_')
            uri += char(c);
        else
            uri += "%" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    }
    return uri + "?immutable=1";
}

/// A store in memory holding a copy of what `source` holds.
sqlite3* copyIntoMemory(sqlite3* source) {
    sqlite3* mem = nullptr;
    if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        if (sqlite3_backup* b = sqlite3_backup_init(mem, "main", source, "main")) {
            sqlite3_backup_step(b, -1);
            if (sqlite3_backup_finish(b) == SQLITE_OK)
                return mem;
        }
    sqlite3_close(mem);
    return nullptr;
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
    const std::string what = "Settings store " + file.string();
    Opened o;
    // A folder or a device where the file should be is as bad as a file of garbage.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
        o = {nullptr, SQLITE_NOTADB, "not a regular file"};
    else
        o = tryOpen(file.string(), true, busyTimeoutMs);
    if (o.db) {
        if (sqlite3_db_readonly(o.db, "main") == 1) {
            const std::string denial = writeDenial(file);
            log.error(what + " cannot be written (" + (denial.empty() ? "read-only" : denial) +
                      "); opened read-only, changes of this run are not kept");
        }
        return std::make_unique<Store>(Key{}, o.db, file, log);
    }
    // Another copy of the game holds the file: read it if it lets us, never around its locks.
    if (busy(o.rc))
        return openUnwritable(file, log, "it is in use by another process: " + o.error, false,
                              busyTimeoutMs);
    if (!corrupt(o.rc))
        return openUnwritable(file, log, cause(o, file), true, busyTimeoutMs);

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

std::unique_ptr<Store> Store::openUnwritable(const std::filesystem::path& file, Log& log,
                                             const std::string& why, bool mayCopy,
                                             int busyTimeoutMs) {
    const std::string what =
        "Settings store " + file.string() + " cannot be opened for writing (" + why + ")";
    if (Opened ro = tryRead(file.string(), 0, busyTimeoutMs); ro.db) {
        log.error(what + "; opened read-only, changes of this run are not kept");
        return std::make_unique<Store>(Key{}, ro.db, file, log);
    }
    // No journal can be made beside it: read the file as it stands, into memory.
    Opened frozen;
    if (mayCopy && (frozen = tryRead(immutableUri(file), SQLITE_OPEN_URI, 0)).db) {
        sqlite3* mem = copyIntoMemory(frozen.db);
        sqlite3_close(frozen.db);
        if (mem) {
            log.error(what + "; its settings were read into memory, changes of this run are "
                             "not kept");
            return std::make_unique<Store>(Key{}, mem, std::filesystem::path(), log);
        }
    }
    log.error(what + " and cannot be read; settings of this run stay in memory");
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
