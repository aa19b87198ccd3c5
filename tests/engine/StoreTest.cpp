#include "engine/store/Store.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <random>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
protected:
    StoreTest() { log.setEcho(false); }
    fs::path file() const { return dir / Store::kFileName; }
    std::unique_ptr<Store> open() { return Store::open(file(), log); }
    int errorLines() const {
        int n = 0;
        for (auto& l : log.lines())
            n += l.level == LogLevel::Error;
        return n;
    }
    enginetest::TempDir dir;
    Log log;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::string integrityCheck(const fs::path& p) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
        out = sqlite3_step(s) == SQLITE_ROW
                  ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                  : sqlite3_errmsg(db);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

} // namespace

TEST_F(StoreTest, ValuesSurviveReopenWithTheirTypes) {
    const std::string awkwardKey = "x'); DROP TABLE settings; --";
    {
        auto s = open();
        s->setInt("int.max", INT_MAX);
        s->setInt("int.min", INT_MIN);
        s->setInt("zero", 0);
        s->setFloat("float", 0.1f);
        s->setFloat("big", -3.25e30f);
        s->setString("text", "h\xc3\xa9llo \xe2\x9c\x93");
        s->setString("empty", "");
        s->setString(std::string_view("nul\0key", 7), std::string_view("a\0b", 3));
        s->setInt(awkwardKey, 7);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("int.max"), INT_MAX);
    EXPECT_EQ(s->getInt("int.min"), INT_MIN);
    EXPECT_TRUE(s->hasKey("zero"));
    EXPECT_EQ(s->getFloat("float"), 0.1f);
    EXPECT_EQ(s->getFloat("big"), -3.25e30f);
    EXPECT_EQ(s->getString("text"), "h\xc3\xa9llo \xe2\x9c\x93");
    EXPECT_TRUE(s->hasKey("empty"));
    EXPECT_EQ(s->getString(std::string_view("nul\0key", 7)), std::string("a\0b", 3));
    EXPECT_FALSE(s->hasKey("nul"));
    EXPECT_EQ(s->getInt(awkwardKey), 7);
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(StoreTest, AbsentKeysAndOtherTypesReadAsNothing) {
    auto s = Store::openMemory(log);
    EXPECT_FALSE(s->hasKey("LevelNumber"));
    EXPECT_EQ(s->getInt("LevelNumber"), 0);
    EXPECT_EQ(s->getFloat("LevelNumber"), 0.f);
    EXPECT_EQ(s->getString("LevelNumber"), "");

    s->setInt("k", 5);
    EXPECT_EQ(s->getFloat("k"), 0.f);
    EXPECT_EQ(s->getString("k"), "");
    s->setString("k", "five"); // overwrite with another type replaces the value and its type
    EXPECT_EQ(s->getInt("k"), 0);
    EXPECT_EQ(s->getString("k"), "five");
    s->setFloat("k", 2.5f);
    EXPECT_EQ(s->getString("k"), "");
    EXPECT_EQ(s->getFloat("k"), 2.5f);
}

TEST_F(StoreTest, AllIsSortedByKeyWithShortestFloats) {
    auto s = Store::openMemory(log);
    s->setInt("b", -4);
    s->setFloat("a", 0.1f);
    s->setString("C", "x=y");
    s->setInt("b", 9);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"C", "x=y"}, {"a", "0.1"}, {"b", "9"}};
    EXPECT_EQ(s->all(), expected);
}

TEST_F(StoreTest, LosingFocusCheckpointsTheJournal) {
    auto s = open();
    for (int i = 0; i < 50; ++i)
        s->setInt("k" + std::to_string(i), i);
    const fs::path wal = file().string() + "-wal";
    ASSERT_GT(fs::file_size(wal), 0u);
    s->focusChanged(true);
    EXPECT_GT(fs::file_size(wal), 0u);
    s->focusChanged(false);
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(s->getInt("k49"), 49);
}

TEST_F(StoreTest, BadFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& f) {
             writeFile(f, std::string(8192, 'x'));
             writeFile(f.string() + "-wal", "stale journal");
         }},
        {"damaged page",
         [this](const fs::path& f) {
             {
                 auto s = Store::open(f, log);
                 for (int i = 0; i < 400; ++i)
                     s->setString("key" + std::to_string(i), std::string(40, 'v'));
             }
             std::string bytes = readFile(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             for (size_t i = 4096; i < 3 * 4096; i += 7)
                 bytes[i] = char(i * 31);
             writeFile(f, bytes);
         }},
        {"folder in place of the file", [](const fs::path& f) { fs::create_directories(f); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::TempDir d;
        const fs::path f = d / Store::kFileName;
        c.spoil(f);
        const bool isFolder = fs::is_directory(f);
        const std::string before = isFolder ? "" : readFile(f);
        log.clear();

        auto s = Store::open(f, log);
        EXPECT_EQ(errorLines(), 1);
        EXPECT_TRUE(log.contains("corrupt or unreadable", LogLevel::Error));
        EXPECT_TRUE(log.contains(".corrupt-1"));
        const fs::path aside = f.string() + ".corrupt-1";
        ASSERT_TRUE(fs::exists(aside));
        if (!isFolder)
            EXPECT_EQ(readFile(aside), before);
        EXPECT_EQ(s->file(), f);
        s->setInt("fresh", 1);
        EXPECT_EQ(s->getInt("fresh"), 1);
        EXPECT_FALSE(s->hasKey("key1"));
        s.reset();
        EXPECT_EQ(integrityCheck(f), "ok");

        // A second bad file does not overwrite the first one kept aside.
        writeFile(f, std::string(8192, 'y'));
        fs::remove(f.string() + "-wal");
        Store::open(f, log);
        EXPECT_TRUE(fs::exists(f.string() + ".corrupt-2"));
        if (!isFolder)
            EXPECT_EQ(readFile(aside), before);
    }
}

TEST_F(StoreTest, FailedWriteIsLoggedAndTheGameGoesOn) {
    auto s = Store::open(file(), log, 10);
    s->setInt("before", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    s->setInt("before", 2);
    EXPECT_TRUE(log.contains("could not write \"before\"", LogLevel::Error));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // The read shows what the file holds, not the write that failed.
    EXPECT_EQ(s->getInt("before"), 1);
    sqlite3_close(other);

    s->setInt("after", 3);
    EXPECT_EQ(s->getInt("after"), 3);
    EXPECT_EQ(s->getInt("before"), 1);
}

TEST_F(StoreTest, InUseFileIsNotMistakenForCorrupt) {
    { open()->setInt("kept", 1); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    auto s = Store::open(file(), log, 10);
    EXPECT_TRUE(log.contains("is in use", LogLevel::Error));
    EXPECT_FALSE(fs::exists(file().string() + ".corrupt-1"));
    s->setInt("x", 1); // works, in memory
    EXPECT_EQ(s->getInt("x"), 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s.reset();
    EXPECT_EQ(open()->getInt("kept"), 1);
}

// A child writes increasing values and acknowledges each write that returned; the parent
// kills it at random moments and checks every acknowledged write is on disk.
TEST_F(StoreTest, NoAcknowledgedWriteIsLostToSigkill) {
    const char* env = std::getenv("TARVELO_STORE_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 40;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);

    int acked = 0; // highest acknowledged value so far
    int writesSeen = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log childLog;
            childLog.setEcho(false);
            auto s = Store::open(file(), childLog);
            for (int i = s->getInt("counter") + 1;; ++i) {
                s->setString("k" + std::to_string(i), std::to_string(i));
                s->setInt("counter", i);
                if (write(fds[1], &i, sizeof i) != sizeof i)
                    _exit(3);
            }
        }
        close(fds[1]);
        const int before = acked;
        // Most kills land among the writes, after the child's first one; the rest may catch
        // it still opening (or creating) the file.
        if (rng() % 4 != 0)
            for (int v; read(fds[0], &v, sizeof v) == sizeof v;) {
                acked = std::max(acked, v);
                ++writesSeen;
                break;
            }
        usleep(useconds_t(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited";
        for (int v; read(fds[0], &v, sizeof v) == sizeof v;) {
            acked = std::max(acked, v);
            ++writesSeen;
        }
        close(fds[0]);

        if (fs::exists(file()))
            ASSERT_EQ(integrityCheck(file()), "ok") << "after kill " << k;
        log.clear();
        auto s = open();
        ASSERT_EQ(errorLines(), 0) << "after kill " << k;
        ASSERT_GE(s->getInt("counter"), acked) << "after kill " << k;
        for (int v = before + 1; v <= acked; ++v)
            ASSERT_EQ(s->getString("k" + std::to_string(v)), std::to_string(v))
                << "after kill " << k;
    }
    EXPECT_GT(writesSeen, kills) << "the children barely wrote anything";
}
