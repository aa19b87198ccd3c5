// Every small file the game writes, on a disk that fills up (writes fail with ENOSPC, through
// libfiu): each writer says so in one line and the file it wrote before is still whole.
#include "tests/engine/support/TempDir.h"
#include "tests/hardening/support/Children.h"
#include "tests/hardening/support/FaultProcess.h"

#include "engine/audio/ClipFiles.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/render/PngFile.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/notifications/NotificationCenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildDir = "TARVELO_FULL_DISK_DIR";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every file under `dir` with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = readFile(e.path());
    return files;
}

} // namespace

// The writers, run by the test below in a process of its own with libfiu's wrappers
// preloaded.
void hardentest::smallFilesWriter() {
    const char* env = std::getenv(kChildDir);
    ASSERT_TRUE(env) << "started without " << kChildDir;
    const fs::path dir = env;
    engine::Log log;
    log.setEcho(false);
    auto now = [] { return 0.0; };
    sdk::notifications::NotificationCenter reminders(dir, log, now);
    reminders.initialize(false);
    ASSERT_GT(reminders.schedule("Tarvelo", "first", 3 * 3600), 0);
    sdk::analytics::AnalyticsSdk analytics(dir, log);
    analytics.logEvent("first");
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    std::string shotError;
    ASSERT_TRUE(engine::savePngFile(picture, (dir / "shot.png").string(), shotError));
    fs::create_directories(dir / "sound-cache");
    engine::ClipFiles clips(dir / "sound-cache");
    engine::synth::Track tune(0.2f, false);
    tune.add({0, 0.1f, 440, 0, 0.5f, engine::synth::Wave::Square, {}});
    const auto before = filesUnder(dir);
    ASSERT_TRUE(log.lines().empty()) << log.lines()[0].text;

    hardentest::failWithNoSpace(false);
    const int second = reminders.schedule("Tarvelo", "second", 3 * 3600);
    analytics.logEvent("second");
    const bool shot = engine::savePngFile(picture, (dir / "shot.png").string(), shotError);
    clips.make(tune, "Tune");
    hardentest::stopFailing();
    SDL_FreeSurface(picture);

    EXPECT_EQ(second, -1);
    EXPECT_FALSE(shot);
    EXPECT_EQ(shotError, "cannot be written: No space left on device");
    ASSERT_EQ(clips.problems().size(), 1u);
    EXPECT_NE(clips.problems()[0].find("No space left on device"), std::string::npos);
    // One line for each writer that logs, and every file as it was, no side file beside it.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text,
              "Notifications: notifications-pending.json cannot be written: No space left on "
              "device; the list kept there is unchanged");
    EXPECT_EQ(log.lines()[1].text, "Analytics SDK: could not append to analytics-events.jsonl: "
                                   "it cannot be written: No space left on device");
    EXPECT_EQ(filesUnder(dir), before);

    // The next start finds the reminder kept before the disk filled.
    sdk::notifications::NotificationCenter next(dir, log, now);
    next.initialize(false);
    ASSERT_EQ(next.pending().size(), 1u);
    EXPECT_EQ(next.pending()[0].text, "first");
}

TEST(SmallFilesFullDisk, EachWriterKeepsItsEarlierFileAndSaysSo) {
    if (const std::string why = hardentest::fiuMissing(); !why.empty())
        GTEST_SKIP() << why;
    enginetest::TempDir dir;
    const bool passed = hardentest::runChild("SmallFilesWriter",
                                             {std::string(kChildDir) + "=" + dir.path().string()},
                                             true, dir / "writer.txt");
    EXPECT_TRUE(passed) << readFile(dir / "writer.txt");
    EXPECT_NE(readFile(dir / "writer.txt").find("[  PASSED  ] 1 test"), std::string::npos)
        << "the writers did not run";
}
