// Progress (level number and coins) written by the level screen's win sequence survives
// SIGKILL at any moment; a naive in-place writer, held to the same check, does not.
#include "tests/engine/support/KillHarness.h"
#include "tests/engine/support/TempDir.h"

#include "content/LevelScene.h"
#include "content/level/LevelFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/Store.h"
#include "game/Game_Manager.h"
#include "game/Levelinfo.h"
#include "game/Tutorial.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Progress {
    int level = 0;
    int coins = 0;
    bool operator==(const Progress&) const = default;
};

struct KillReport {
    int lost = 0;      // kills after which acknowledged progress was missing
    int acks = 0;      // acknowledgements seen over all kills
    std::string first; // the first loss, described
};

/// Forks `child`, which acknowledges each saved Progress on the pipe it is given, kills it
/// at a random moment once it is under way, and compares what `readBack` finds with the
/// last acknowledged Progress. Progress only grows, so less than acknowledged is a loss.
KillReport killRepeatedly(int kills, const std::function<void(int ackFd)>& child,
                          const std::function<Progress()>& readBack) {
    enginetest::KillSeed seed;
    std::uniform_int_distribution<int> delayUs(0, 20000);
    KillReport report;
    Progress acked = readBack();
    for (int k = 0; k < kills; ++k) {
        enginetest::KilledChild process(child);
        if (!process.started()) {
            ADD_FAILURE() << "pipe or fork";
            break;
        }
        // Most kills come once the child has saved something; some land in its start-up.
        if (seed.rng() % 5 != 0) {
            if (Progress p; process.read(p)) {
                acked = p;
                ++report.acks;
            }
        }
        usleep(useconds_t(delayUs(seed.rng)));
        const int status = process.kill();
        EXPECT_TRUE(enginetest::KilledChild::killed(status))
            << "the child ended by itself, status " << status;
        for (Progress p; process.read(p); ++report.acks)
            acked = p;
        Progress found = readBack();
        if (found.level < acked.level || found.coins < acked.coins) {
            if (!report.lost++)
                report.first = "kill " + std::to_string(k) + " (" + seed.replay() +
                               "): acknowledged level " + std::to_string(acked.level) + ", coins " +
                               std::to_string(acked.coins) + "; found level " +
                               std::to_string(found.level) + ", coins " +
                               std::to_string(found.coins);
        }
        acked = found; // where the next child starts
    }
    return report;
}

void acknowledge(int fd, Progress p) {
    if (write(fd, &p, sizeof p) != sizeof p)
        _exit(3);
}

/// Plays level after level through the real level scene: when every plank is down the
/// level screen's win sequence advances "LevelNumber" and flies the reward into "coin".
void playWins(const fs::path& file, int ackFd) {
    engine::World world(std::make_unique<engine::ManualClock>());
    auto* clock = static_cast<engine::ManualClock*>(&world.clock());
    world.log().setEcho(false);
    world.addSubsystem(std::make_unique<engine::Input>());
    world.addSubsystem(std::make_unique<engine::PhysicsWorld>(world));
    engine::Store& store = world.addSubsystem(engine::Store::open(file, world.log()));
    auto levels = content::loadLevelDirectory(content::defaultLevelDirectory()).levels;
    world.registerScene(content::kLevelScene,
                        [levels](engine::World& w) { content::buildLevelScene(w, levels); });
    for (;;) {
        world.loadSceneNow(content::kLevelScene);
        world.frame();
        if (auto* overlay = world.find("TutorialOverlay"))
            overlay->get<Tutorial>()->T_2();
        const Progress before{store.getInt("LevelNumber"), store.getInt("coin")};
        // What the floor does as each plank breaks, all at once.
        store.setInt("DestroiedObject", Game_Manager::instance->levelinfo->WoondenPieces);
        for (int frame = 0; frame < 60 * 15 && store.getInt("coin") == before.coins; ++frame) {
            clock->advance(1.0 / 60);
            world.frame();
        }
        const Progress after{store.getInt("LevelNumber"), store.getInt("coin")};
        if (after.level != before.level + 1 || after.coins <= before.coins)
            _exit(4); // the win sequence did not run: nothing to test
        acknowledge(ackFd, after);
    }
}

/// The same progress as a flat file rewritten in place, as a careless save would do.
Progress readFlat(const fs::path& file);

void writeInPlace(const fs::path& file, int ackFd) {
    for (Progress p = readFlat(file);; p.level += 1, p.coins += 250) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string level = "LevelNumber=" + std::to_string(p.level) + "\n";
        std::string coins = "coin=" + std::to_string(p.coins) + "\n";
        if (fd < 0 || ::write(fd, level.data(), level.size()) < 0 ||
            ::write(fd, coins.data(), coins.size()) < 0)
            _exit(3);
        ::close(fd);
        acknowledge(ackFd, p);
    }
}

Progress readFlat(const fs::path& file) {
    Progress p;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("LevelNumber=", 0) == 0)
            p.level = std::atoi(line.c_str() + 12);
        else if (line.rfind("coin=", 0) == 0)
            p.coins = std::atoi(line.c_str() + 5);
    }
    return p;
}

} // namespace

TEST(StoreKill, WinPathProgressSurvivesEveryKill) {
    enginetest::TempDir dir;
    const fs::path file = dir / "settings.sqlite";
    std::string corrupt;
    auto report = killRepeatedly(
        enginetest::killsFromEnv(25), [&](int fd) { playWins(file, fd); },
        [&] {
            engine::Log log;
            log.setEcho(false);
            auto store = engine::Store::open(file, log);
            for (auto& line : log.lines())
                if (corrupt.empty() && line.level == engine::LogLevel::Error)
                    corrupt = line.text;
            return Progress{store->getInt("LevelNumber"), store->getInt("coin")};
        });
    EXPECT_EQ(report.lost, 0) << report.first;
    EXPECT_EQ(corrupt, "");
    EXPECT_GT(report.acks, 0) << "no win was ever saved";
}

// The negative control: without a journal, a kill between the truncation and the last
// write leaves less than was acknowledged, and the check above must see it.
TEST(StoreKill, AnInPlaceWriterFailsTheSameCheck) {
    enginetest::TempDir dir;
    const fs::path file = dir / "progress.txt";
    auto report = killRepeatedly(
        enginetest::killsFromEnv(25), [&](int fd) { writeInPlace(file, fd); },
        [&] { return readFlat(file); });
    EXPECT_GT(report.lost, 0) << "the check saw no loss in " << report.acks << " writes";
}
