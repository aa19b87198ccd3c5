// The playable check: the real program, headless, from the splash through a won first level.

#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// Runs the built program as a separate process through a scripted first level, then judges it by
// its exit status, printed settings and screenshots. settingsIn() splits each printed line at its
// first '=' and skips lines without one; for a repeated key the last line wins. The program starts
// inside a fresh temporary directory, so its relative data directory is new and its output files
// land there.
std::map<std::string, std::string> settingsIn(const std::string& printed) {
    std::map<std::string, std::string> out;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
    return out;
}

TEST(Playable, FirstRunWinsTheFirstLevel) {
    const std::filesystem::path program = TARVELO_BINARY_DIR "/app/tarvelo";
    const std::filesystem::path script = TARVELO_SOURCE_DIR "/tests/scripts/level1.script";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the tarvelo target first";
    enginetest::TempDir dir;
    // The cd acts only in the child shell, and the single quotes keep paths with spaces in one
    // piece. The two SDL drivers need neither a display nor a sound device.
    const std::string command = "cd '" + dir.path().string() + "' && SDL_VIDEODRIVER=offscreen " +
                                "SDL_AUDIODRIVER=dummy '" + program.string() +
                                "' --headless --seed 7 --data-dir data --config '" +
                                TARVELO_SOURCE_DIR "/config/tarvelo.json' --script '" +
                                script.string() + "' > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    std::ifstream outFile(dir / "out.txt"), errFile(dir / "err.txt");
    std::stringstream out, err;
    out << outFile.rdbuf();
    err << errFile.rdbuf();
    ASSERT_EQ(status, 0) << out.str() << err.str();

    auto settings = settingsIn(out.str());
    // A setting that was not printed reads as an empty string here and fails the comparison.
    EXPECT_EQ(settings["LevelNumber"], "1");
    EXPECT_EQ(settings["AdCounter"], "1");
    EXPECT_EQ(settings["isOnce"], "1");
    // 200 to start with, and a win at the top tier: 1000 plus a bonus of 60 to 99.
    const int coins = std::stoi(settings["coin"]);
    EXPECT_GE(coins, 1260) << out.str();
    EXPECT_LE(coins, 1299) << out.str();
    for (const char* shot : {"menu.png", "hud.png", "win.png"})
        EXPECT_GT(std::filesystem::file_size(dir / shot), 1000u) << shot;
}

} // namespace
