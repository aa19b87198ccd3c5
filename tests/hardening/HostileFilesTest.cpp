// Whole-game runs with files that are not what they should be: each gets one clear line and
// the fallback the file already has, and the run neither aborts nor waits.
#include "../engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs tarvelo headless in `dir` with the options; its exit status, or -1 when it had to be
/// stopped (a hang) or died of a signal.
int runGame(const enginetest::TempDir& dir, const std::string& options) {
    const std::string command = "cd '" + dir.path().string() + "' && timeout -s KILL 60 '" +
                                TARVELO_BINARY_DIR "/app/tarvelo' --headless --data-dir data " +
                                options + " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
}

TEST(HostileFiles, EachGetsOneLineAndItsFallback) {
    struct Case {
        const char* name;
        std::function<void(const enginetest::TempDir&)> prepare;
        const char* options;
        int status;
        const char* line;
    };
    auto fifo = [](const char* name) {
        return [name](const enginetest::TempDir& dir) {
            std::filesystem::create_directories(dir / "data");
            ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
        };
    };
    const Case cases[] = {
        {"endless config", nullptr, "--config /dev/zero", 0,
         "[error] Config: cannot read /dev/zero: it is a device, not a regular file; using the "
         "built-in defaults"},
        {"pipe as config", fifo("config.json"), "--config config.json", 0,
         "[error] Config: cannot read config.json: it is a named pipe, not a regular file"},
        {"pipe as device-id", fifo("data/device-id"), "", 0,
         "/data/device-id is a named pipe, not a regular file; a new "
         "identifier replaces it"},
        {"garbage device-id",
         [](const enginetest::TempDir& dir) {
             std::filesystem::create_directories(dir / "data");
             std::ofstream(dir / "data/device-id") << "not an identifier\n";
         },
         "", 0,
         "/data/device-id does not hold 32 hex digits; a new "
         "identifier replaces it"},
        {"pipe as script", fifo("run.script"), "--script run.script", 2,
         "cannot read the script run.script: it is a named pipe, not a regular file"},
        {"oversized level file",
         [](const enginetest::TempDir& dir) {
             std::filesystem::create_directories(dir / "levels");
             std::ofstream(dir / "levels/level_01.json") << std::string(2u << 20, ' ');
             std::ofstream(dir / "config.json") << R"({"LevelsDir": "levels"})";
         },
         "--config config.json", 1,
         "level_01.json: level 1: cannot be read: it is larger than the 1048576 bytes allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::TempDir dir;
        if (c.prepare)
            c.prepare(dir);
        EXPECT_EQ(runGame(dir, c.options), c.status);
        const std::string err = readFile(dir / "stderr.txt");
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

} // namespace
