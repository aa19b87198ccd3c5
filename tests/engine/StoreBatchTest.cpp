// Several keys as one outcome: a batch reaches the file whole or not at all, and what it
// set is read back for the run either way.
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace engine;

namespace {

class StoreBatch : public ::testing::Test {
protected:
    StoreBatch() { log.setEcho(false); }
    std::filesystem::path file() const { return dir / Store::kFileName; }
    int linesAbout(const std::string& key) const {
        int n = 0;
        for (auto& l : log.lines())
            n += l.text.find("could not write \"" + key + "\"") != std::string::npos;
        return n;
    }
    enginetest::TempDir dir;
    Log log;
};

/// Another process's write transaction on the file, as long as it lives.
class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &m_db);
        held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldFile() {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool held = false;

private:
    sqlite3* m_db = nullptr;
};

} // namespace

TEST_F(StoreBatch, CommitsEveryKeyTogether) {
    {
        auto s = Store::open(file(), log);
        s->setInt("coin", 200);
        Store::Batch win;
        win.setInt("LevelNumber", 1).setInt("coin", 1260).setString("note", "won");
        EXPECT_TRUE(s->commit(win));
        EXPECT_EQ(s->getInt("coin"), 1260);
        EXPECT_TRUE(s->commit(Store::Batch{}));
    }
    auto s = Store::open(file(), log);
    EXPECT_EQ(s->getInt("LevelNumber"), 1);
    EXPECT_EQ(s->getInt("coin"), 1260);
    EXPECT_EQ(s->getString("note"), "won");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreBatch, AFailedBatchLeavesTheFileAsItWasAndKeepsItsValuesForTheRun) {
    auto s = Store::open(file(), log, 10);
    s->setInt("LevelNumber", 4);
    s->setInt("coin", 500);
    {
        HeldFile other(file());
        ASSERT_TRUE(other.held);
        Store::Batch win;
        win.setInt("LevelNumber", 5).setInt("coin", 1500);
        EXPECT_FALSE(s->commit(win));
        EXPECT_EQ(s->getInt("LevelNumber"), 5);
        EXPECT_EQ(s->getInt("coin"), 1500);
        EXPECT_EQ(linesAbout("LevelNumber"), 1);
        EXPECT_EQ(linesAbout("coin"), 1);

        // Failing again, as a key written every frame would, adds no line.
        EXPECT_FALSE(s->commit(win));
        EXPECT_FALSE(s->setInt("coin", 1501));
        EXPECT_EQ(linesAbout("coin"), 1);
    }
    {
        auto fresh = Store::open(file(), log);
        EXPECT_EQ(fresh->getInt("LevelNumber"), 4) << "half a batch reached the file";
        EXPECT_EQ(fresh->getInt("coin"), 500);
    }
    // The listing (print-settings) shows this run's values too.
    const std::vector<std::pair<std::string, std::string>> listed = {{"LevelNumber", "5"},
                                                                     {"coin", "1501"}};
    EXPECT_EQ(s->all(), listed);
    // Once a key is written again, its next failure is news.
    EXPECT_TRUE(s->setInt("coin", 1502));
    HeldFile other(file());
    EXPECT_FALSE(s->setInt("coin", 1503));
    EXPECT_EQ(linesAbout("coin"), 2);
    EXPECT_EQ(linesAbout("LevelNumber"), 1);
}
