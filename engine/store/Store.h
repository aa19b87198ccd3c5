#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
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
/// empty), as an absent key does. Failed writes are logged (one line per key until it is
/// written again), never thrown, and the value is kept in memory for the run: the game
/// reads back what it set, whether or not it reached the file. Such a value is written
/// again with the next write (in the same transaction, so a later value never lands
/// without the earlier ones) and at every checkpoint, until it reaches the file.
///
/// Reads are served from memory once a key has been read or written: the game polls a few
/// keys every fixed step, and the store is the only writer of its file while it is open.
class Store final : public Subsystem {
public:
    /// File name of the store inside the data folder.
    static constexpr const char* kFileName = "settings.sqlite";

    /// Opens or creates the store file. Only a file that is no database, is corrupt or
    /// fails its integrity check is moved aside as "<file>.corrupt-N" (with its -wal and
    /// -shm) and replaced by a fresh store. Any other failure (no space, no permission, a
    /// read-only file or folder, an I/O error) leaves the file where it is: it is opened
    /// read-only when it can be, else its settings are copied into a store in memory for
    /// this run. Either way one line names the cause. A write waits up to busyTimeoutMs for
    /// another process that holds the file, then fails (logged).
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

    /// Each returns whether the value reached the file; the value is kept either way.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    class Batch;
    /// Writes the batch in one transaction: after a kill or a failure the file holds all of
    /// its values or none. Returns whether they reached the file; they are kept either way.
    bool commit(const Batch& batch);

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
    /// A file that is not corrupt but cannot be written: read-only, else (when mayCopy) a
    /// copy in memory of what it holds, else an empty store in memory.
    static std::unique_ptr<Store> openUnwritable(const std::filesystem::path& file, Log& log,
                                                 const std::string& why, bool mayCopy,
                                                 int busyTimeoutMs);
    static std::string formatFloat(double value);
    const Cached& lookup(std::string_view key) const;
    int upsert(std::string_view key, const Cached& value);
    bool write(std::string_view key, Cached value);
    /// Every value whose last write failed, as one batch.
    Batch unsavedBatch() const;
    /// Keeps the value; logs the first failure of a key (why non-empty) until it is written.
    void remember(std::string_view key, const std::string& why, Cached value);

    mutable std::map<std::string, Cached, std::less<>> m_cache;
    std::set<std::string, std::less<>> m_unsaved; // keys whose last write failed

    sqlite3* m_db;
    std::filesystem::path m_file;
    Log& m_log;
    std::unique_ptr<Statements> m_stmts;
};

/// Writes that make one outcome (a level won and its coins), for Store::commit.
class Store::Batch final {
public:
    Batch& setInt(std::string_view key, int value);
    Batch& setFloat(std::string_view key, float value);
    Batch& setString(std::string_view key, std::string_view value);
    bool empty() const { return m_writes.empty(); }

private:
    friend class Store;
    std::vector<std::pair<std::string, Cached>> m_writes;
};

} // namespace engine
