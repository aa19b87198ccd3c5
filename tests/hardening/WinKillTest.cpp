// A win is one outcome: SIGKILL at any moment from the last tap to the win panel leaves the
// level advance and its coins both stored or neither. The same check, held to the writer
// the game had before (the level at the win, the coins when the flying coin lands), sees
// half states, which shows it can.
#include "tests/engine/support/KillHarness.h"
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/LevelOneWin.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace fs = std::filesystem;
using hardentest::Progress;

namespace {

// The coins of one win: 200 to 1000 for the time left, plus a bonus of 60 to 99.
constexpr int kLeastWin = 260, kMostWin = 1099;

/// Messages from the player to the test, over a pipe.
enum class Event : int { LastTap, WinPanel };

void send(int fd, Event e, Progress p = {}) {
    const int msg[3] = {int(e), p.level, p.coins};
    if (write(fd, msg, sizeof msg) != sizeof msg)
        _exit(3);
}

bool receive(enginetest::KilledChild& child, Event& e, Progress& p) {
    int msg[3];
    if (!child.read(msg))
        return false;
    e = Event(msg[0]);
    p = {msg[1], msg[2]};
    return true;
}

Progress stored(const fs::path& file, std::string* error = nullptr) {
    engine::Log log;
    log.setEcho(false);
    auto store = engine::Store::open(file, log);
    if (error && !log.lines().empty())
        *error = log.lines()[0].text;
    return {store->getInt("LevelNumber"), store->getInt("coin")};
}

/// One win, played in this process. With `split`, the store is written as the game did
/// before: the level at the win and the coins when the flying coin lands. A second
/// connection takes the coins of the win back out in the frame of the win and puts them
/// in when the counter shows them.
void playOneWin(const fs::path& file, int fd, bool split) {
    Progress before;
    hardentest::WinWatch watch;
    watch.lastTap = [&](Progress p) {
        before = p;
        send(fd, Event::LastTap, p);
    };
    engine::Log quiet;
    quiet.setEcho(false);
    std::unique_ptr<engine::Store> writer;
    bool won = false, landed = false;
    int z = 0;
    if (split) {
        writer = engine::Store::open(file, quiet);
        watch.frame = [&](const hardentest::FrameView& f) {
            if (f.won && !won) {
                won = true;
                z = f.coinsStored - before.coins;
                writer->setInt("coin", before.coins);
            }
            if (won && !landed && f.coinsShown == before.coins + z) {
                landed = true;
                writer->setInt("coin", before.coins + z);
            }
        };
    }
    if (!hardentest::playLevelOne(file, watch).won)
        _exit(4); // no win: nothing to test
    send(fd, Event::WinPanel);
    _exit(0);
}

struct Outcome {
    int neither = 0, both = 0, bad = 0, kills = 0;
    std::string firstBad; // a half state, or a finished win that is not all there
};

Outcome killAcrossWins(int kills, bool split) {
    enginetest::KillSeed seed;
    Outcome out;
    // The first run is not killed: it measures how long a win takes here.
    double window = 0;
    for (int k = 0; k <= kills; ++k) {
        enginetest::TempDir dir;
        const fs::path file = dir / engine::Store::kFileName;
        {
            // A first-run store, at the first level or past the chest's levels.
            engine::Log log;
            log.setEcho(false);
            auto store = engine::Store::open(file, log);
            store->setInt("LevelNumber", k % 3 == 2 ? 30 : 0);
            store->setInt("coin", 200);
        }
        enginetest::KilledChild child([&](int fd) { playOneWin(file, fd, split); });
        if (!child.started()) {
            ADD_FAILURE() << "pipe or fork";
            return out;
        }
        Event e;
        Progress before;
        if (!receive(child, e, before) || e != Event::LastTap) {
            ADD_FAILURE() << "the player never reached the last tap";
            return out; // the child goes with its object
        }
        const auto tapped = std::chrono::steady_clock::now();
        if (k > 0) {
            // Kill k lands at a random moment of the k-th of `kills` equal slices of the
            // window, so the kills spread over the whole win however few they are.
            std::uniform_real_distribution<double> at(0, 1);
            usleep(useconds_t((k - 1 + at(seed.rng)) / kills * window * 1e6));
            child.kill();
        }
        const int status = child.wait();
        Progress ignored;
        const bool finished = receive(child, e, ignored);
        if (k == 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the level was not won, status " << status;
            window =
                1.2 *
                std::chrono::duration<double>(std::chrono::steady_clock::now() - tapped).count();
            continue;
        }
        ++out.kills;
        std::string error;
        const Progress found = stored(file, &error);
        EXPECT_EQ(error, "") << "kill " << k;
        const int gained = found.coins - before.coins;
        if (found == before && !finished)
            ++out.neither;
        else if (found.level == before.level + 1 && gained >= kLeastWin && gained <= kMostWin)
            ++out.both;
        else if (!out.bad++)
            out.firstBad = "kill " + std::to_string(k) + " (" + seed.replay() + "): level " +
                           std::to_string(before.level) + " -> " + std::to_string(found.level) +
                           ", coins " + std::to_string(before.coins) + " -> " +
                           std::to_string(found.coins);
    }
    return out;
}

} // namespace

/// The series' figures, for the record of a soak run.
void report(const char* writer, const Outcome& o) {
    std::printf("WinKill (%s): %d kills: %d both stored, %d neither, %d half or wrong\n", writer,
                o.kills, o.both, o.neither, o.bad);
}

TEST(WinKill, AKillAnywhereInTheWinLeavesBothOrNeither) {
    const Outcome o = killAcrossWins(enginetest::killsFromEnv(12), false);
    report("one outcome", o);
    EXPECT_EQ(o.bad, 0) << o.firstBad;
    EXPECT_GT(o.both, 0) << "no kill came after the win was stored";
}

TEST(WinKill, TheSplitWriterFailsTheSameCheck) {
    const Outcome o = killAcrossWins(enginetest::killsFromEnv(12), true);
    report("split writer", o);
    EXPECT_GT(o.bad, 0) << "no half state in " << o.kills << " kills: the check sees nothing";
}
