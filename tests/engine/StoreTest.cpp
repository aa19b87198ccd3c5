#include "engine/store/Store.h"
#include "engine/core/Log.h"
#include "tests/engine/support/KillHarness.h"
#include "tests/engine/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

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

/// PRAGMA integrity_check's verdict on the file, opened as the game opens it: read-write, so
/// that a journal a killed writer left behind is recovered first. It never creates the file.
std::string integrityCheck(const fs::path& p) {
    sqlite3* db = nullptr;
    std::string out = "cannot open";
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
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

void acknowledge(int fd, int value) {
    if (write(fd, &value, sizeof value) != sizeof value)
        _exit(3);
}

/// A child's whole life: writes increasing values into the store file, each as a key of its
/// own and as "counter", and acknowledges each value on ackFd.
using Writer = void (*)(const fs::path& file, int ackFd);

/// As the game writes: a value is acknowledged once both writes have returned.
void writeThenAcknowledge(const fs::path& file, int ackFd) {
    Log log;
    log.setEcho(false);
    auto s = Store::open(file, log);
    for (int i = s->getInt("counter") + 1;; ++i) {
        s->setString("k" + std::to_string(i), std::to_string(i));
        s->setInt("counter", i);
        acknowledge(ackFd, i);
    }
}

/// A faulty writer: it acknowledges each value before writing it.
void acknowledgeThenWrite(const fs::path& file, int ackFd) {
    Log log;
    log.setEcho(false);
    auto s = Store::open(file, log);
    for (int i = s->getInt("counter") + 1;; ++i) {
        acknowledge(ackFd, i);
        s->setString("k" + std::to_string(i), std::to_string(i));
        s->setInt("counter", i);
    }
}

/// The first error line of a log, or empty.
std::string firstError(const Log& log) {
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error)
            return l.text;
    return {};
}

/// What the game's next start finds after a kill: empty if the file is sound and holds
/// every value from `from` + 1 to `acked`, else what is wrong.
std::string nextStartFinds(const fs::path& file, int from, int acked) {
    const std::string check = integrityCheck(file);
    if (check != "ok")
        return "integrity check: " + check;
    Log log;
    log.setEcho(false);
    auto s = Store::open(file, log);
    if (std::string error = firstError(log); !error.empty())
        return "the store logged: " + error;
    if (s->getInt("counter") < acked)
        return "acknowledged value " + std::to_string(acked) + " lost: counter is " +
               std::to_string(s->getInt("counter"));
    for (int v = from + 1; v <= acked; ++v)
        if (s->getString("k" + std::to_string(v)) != std::to_string(v))
            return "acknowledged value " + std::to_string(v) + " lost: its key is missing";
    return {};
}

struct KillRun {
    std::string fault;     // the first thing found wrong, "kill N: ...", or empty
    int acks = 0;          // acknowledgements seen over all kills
    int creationKills = 0; // kills that came before the child's first write returned
};

/// Runs `writer` in a child again and again on one file, SIGKILLs each child at a random
/// moment and looks at the file as the game's next start would. Every eighth child starts
/// without a file, so that some kills land while the file is being created. Stops at the
/// first fault.
KillRun killRepeatedly(const fs::path& file, Writer writer, int kills, std::mt19937& rng) {
    std::uniform_int_distribution<int> delayUs(0, 3000);
    KillRun run;
    int acked = 0; // highest value acknowledged on the current file
    for (int k = 0; k < kills && run.fault.empty(); ++k) {
        auto fail = [&](const std::string& what) {
            run.fault = "kill " + std::to_string(k) + ": " + what;
        };
        const bool fresh = k % 8 == 0;
        if (fresh) {
            for (const char* side : {"", "-wal", "-shm", "-journal"})
                fs::remove(file.string() + side);
            acked = 0;
        }
        const bool existed = fs::exists(file);
        enginetest::KilledChild child([&](int fd) { writer(file, fd); });
        if (!child.started()) {
            fail("pipe or fork");
            break;
        }
        const int before = acked;
        int acksNow = 0;
        // Fresh children and every fourth other one may be caught opening or creating the
        // file; the rest are killed among their writes, after the first one.
        if (int v; !fresh && k % 4 != 3 && child.read(v)) {
            acked = std::max(acked, v);
            ++acksNow;
        }
        usleep(useconds_t(delayUs(rng)));
        const int status = child.kill();
        for (int v; child.read(v); ++acksNow)
            acked = std::max(acked, v);
        run.acks += acksNow;
        if (!enginetest::KilledChild::killed(status))
            fail("the child ended by itself, status " + std::to_string(status));
        else if (!existed && acksNow == 0) {
            // Killed while creating the file: there may be no file yet, or one the next
            // start opens as it is, with nothing set aside as corrupt.
            ++run.creationKills;
            if (fs::exists(file))
                if (std::string found = nextStartFinds(file, 0, 0); !found.empty())
                    fail("killed while creating the file: " + found);
        } else if (!fs::exists(file))
            fail("the file is gone");
        else if (std::string found = nextStartFinds(file, before, acked); !found.empty())
            fail(found);
    }
    return run;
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

    EXPECT_FALSE(s->setInt("before", 2));
    EXPECT_TRUE(log.contains("could not write \"before\"", LogLevel::Error));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // The run goes on with what it set; the file still holds the last write that worked.
    EXPECT_EQ(s->getInt("before"), 2);
    sqlite3_close(other);

    s->setInt("after", 3);
    EXPECT_EQ(s->getInt("after"), 3);
    EXPECT_EQ(s->getInt("before"), 2);
    s.reset();
    EXPECT_EQ(open()->getInt("before"), 2) << "the failed write went with the next one";
}

// A win refused by the disk (here: another process holding the file) is not lost once the
// disk takes writes again: it goes with the next write, whole, or at the next checkpoint.
TEST_F(StoreTest, WhatTheDiskRefusedIsWrittenOnceItCanBe) {
    struct Case {
        const char* what;
        std::function<void(Store&)> then; // after the file is free again
    };
    const Case cases[] = {
        {"with the next write", [](Store& s) { EXPECT_TRUE(s.setInt("DemoTaps", 1)); }},
        {"at the checkpoint of leaving the game", [](Store& s) { s.focusChanged(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file());
        auto s = Store::open(file(), log, 10);
        s->commit(Store::Batch().setInt("LevelNumber", 4).setInt("coin", 100));
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(s->commit(Store::Batch().setInt("LevelNumber", 5).setInt("coin", 400)));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        c.then(*s);
        // Read by another connection while this one is open: on disk, not in this run alone.
        auto again = open();
        EXPECT_EQ(again->getInt("LevelNumber"), 5);
        EXPECT_EQ(again->getInt("coin"), 400);
    }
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

// A child writes and acknowledges increasing values; the parent kills it at random moments
// and checks that the game's next start finds every acknowledged write in a sound file.
TEST_F(StoreTest, NoAcknowledgedWriteIsLostToSigkill) {
    enginetest::KillSeed seed;
    KillRun run =
        killRepeatedly(file(), writeThenAcknowledge, enginetest::killsFromEnv(40), seed.rng);
    EXPECT_EQ(run.fault, "") << run.acks << " writes acknowledged, " << run.creationKills
                             << " kills while creating the file";
}

// The negative control: the same check, against a writer that acknowledges too early.
TEST_F(StoreTest, TheSigkillCheckCatchesAWriterThatAcknowledgesEarly) {
    enginetest::KillSeed seed;
    KillRun run = killRepeatedly(file(), acknowledgeThenWrite, 20, seed.rng);
    EXPECT_THAT(run.fault, testing::HasSubstr("acknowledged value"));
}
