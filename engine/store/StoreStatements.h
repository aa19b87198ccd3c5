#pragma once

// Internal to the settings store: the prepared statements it runs. Keys and values only
// ever reach SQLite as bound parameters.

#include "engine/store/Store.h"

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace engine {

enum StoredType { kTypeInt, kTypeFloat, kTypeString };

const char* storedTypeName(StoredType type);
StoredType storedTypeFromName(std::string_view name);

/// One prepared statement, reset after every use so no read holds a lock.
class Statement final {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Runs the upsert with key and type bound; bindValue binds parameter 3. Returns the
    /// SQLite result (SQLITE_DONE on success).
    template <class F> int write(std::string_view key, StoredType type, F&& bindValue) {
        int rc = bindKey(key);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(m_stmt, 2, storedTypeName(type), -1, SQLITE_STATIC);
        if (rc == SQLITE_OK)
            rc = bindValue(m_stmt);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(m_stmt);
        clear();
        return rc;
    }

    /// The rows of a query (type, value[, key]); the statement is reset when it goes.
    class Row final {
    public:
        explicit Row(Statement& s) : m_s(s) { next(); }
        Row(Statement& s, std::string_view key) : m_s(s) {
            if (s.bindKey(key) == SQLITE_OK)
                next();
        }
        ~Row() { m_s.clear(); }
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;

        bool has() const { return m_has; }
        void next() { m_has = sqlite3_step(m_s.m_stmt) == SQLITE_ROW; }
        StoredType type() const {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_s.m_stmt, 0));
            return storedTypeFromName(t ? t : "");
        }
        int intValue() const { return sqlite3_column_int(m_s.m_stmt, 1); }
        double doubleValue() const { return sqlite3_column_double(m_s.m_stmt, 1); }
        std::string text() const { return column(1); }
        std::string key() const { return column(2); }

    private:
        std::string column(int i) const {
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s.m_stmt, i));
            return p ? std::string(p, size_t(sqlite3_column_bytes(m_s.m_stmt, i))) : "";
        }
        Statement& m_s;
        bool m_has = false;
    };

private:
    int bindKey(std::string_view key) {
        return sqlite3_bind_text(m_stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
    }
    void clear() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    sqlite3_stmt* m_stmt = nullptr;
};

struct Store::Statements {
    explicit Statements(sqlite3* db);
    Statement select;
    Statement upsert;
    Statement all;
};

} // namespace engine
