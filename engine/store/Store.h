#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;

namespace engine {

class Log;

/// The persistent settings store: integers, floats and text by key, over SQLite.
///
/// Every write is committed before it returns (WAL journal, synchronous=NORMAL), so a
/// process that dies, even by SIGKILL, loses no write that returned. What a power loss or
/// an OS crash can still roll back is the writes committed since the last checkpoint: the
/// WAL is only synced to disk when it is checkpointed, which happens when the app loses
/// focus and when the store closes. The file itself stays consistent either way.
///
/// A value has one type; reading it as another type yields the absent value (0, 0.0 or
/// empty), as an absent key does. Failed writes are logged, never thrown.
///
/// Reads are served from memory once a key has been read or written: the game polls a few
/// keys every fixed step, and the store is the only writer of its file while it is open.
class Store final : public Subsystem {
public:
    /// File name of the store inside the data folder.
    static constexpr const char* kFileName = "settings.sqlite";

    /// Opens or creates the store file. A corrupt or unreadable file is logged once, moved
    /// aside as "<file>.corrupt-N" (with its -wal and -shm) and replaced by a fresh store;
    /// if even that fails the store lives in memory for this run. A write waits up to
    /// busyTimeoutMs for another process that holds the file, then fails (logged).
    static std::unique_ptr<Store> open(const std::filesystem::path& file, Log& log,
                                       int busyTimeoutMs = 2000);
    /// A store that lives in memory only (tests).
    static std::unique_ptr<Store> openMemory(Log& log);
    /// The store registered in the world; throws MissingReferenceException if there is none.
    static Store& of(World& world);

    /// Only open() and openMemory() make stores (the key keeps the constructor theirs).
    struct Key {
    private:
        friend class Store;
        Key() = default;
    };
    Store(Key, sqlite3* db, std::filesystem::path file, Log& log);
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    /// Every stored setting as (key, value text), sorted by key. Floats are written in the
    /// shortest form that reads back to the same float.
    std::vector<std::pair<std::string, std::string>> all() const;

    /// Makes every committed write durable against power loss (wal_checkpoint(TRUNCATE)).
    void checkpoint();
    void focusChanged(bool focused) override;

    /// The file in use; empty for a store in memory.
    const std::filesystem::path& file() const { return m_file; }

private:
    struct Statements;
    /// A key's stored type and value as last read or written; type -1 means absent.
    struct Cached {
        int type = -1;
        int intValue = 0;
        double doubleValue = 0;
        std::string text;
    };
    static std::string formatFloat(double value);
    const Cached& lookup(std::string_view key) const;
    void remember(std::string_view key, int rc, Cached value);

    mutable std::map<std::string, Cached, std::less<>> m_cache;

    sqlite3* m_db;
    std::filesystem::path m_file;
    Log& m_log;
    std::unique_ptr<Statements> m_stmts;
};

} // namespace engine
