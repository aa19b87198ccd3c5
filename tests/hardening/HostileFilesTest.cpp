// Whole-game runs with files that are not what they should be: each gets one clear line and
// the fallback the file already has, and the run neither aborts nor waits.
#include "tests/engine/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, so a missing output file shows up as a line
// not found.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Runs tarvelo headless in `dir` with the options; its exit status, or -1 when it had to be
/// stopped (a hang) or died of a signal.
int runGame(const enginetest::TempDir& dir, const std::string& options) {
    // The run starts inside `dir`, so relative names in the options, `data` and the two output
    // files all belong to that case. KILL cannot be caught, so even a game stuck in a blocking
    // open ends after 60 seconds.
    const std::string command = "cd '" + dir.path().string() + "' && timeout -s KILL 60 '" +
                                TARVELO_BINARY_DIR "/app/tarvelo' --headless --data-dir data " +
                                options + " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    // A run stopped by the time limit comes back through the shell as 128 + 9 = 137.
    return WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
}

TEST(HostileFiles, EachGetsOneLineAndItsFallback) {
    // `prepare` fills the folder before the run and `after` looks at it afterwards; either may be
    // null. `line` is searched for as plain text anywhere in the error output, so it may be part
    // of a line or span several.
    struct Case {
        const char* name;
        std::function<void(const enginetest::TempDir&)> prepare;
        const char* options;
        int status;
        const char* line;
        const char* absent = nullptr; // a line start that must not appear
        std::function<void(const enginetest::TempDir&)> after = nullptr;
    };
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here:
    // a game that opens it without checking its type hangs until the time limit. The `data` folder
    // is needed for `data/device-id` and does no harm to the other pipes.
    auto fifo = [](const char* name) {
        return [name](const enginetest::TempDir& dir) {
            std::filesystem::create_directories(dir / "data");
            ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0);
        };
    };
    // The text is captured by value because the returned function runs later, in the loop over the
    // cases. The oversized case passes 2 << 20 = 2097152 spaces, twice the 1048576 bytes allowed.
    auto levels = [](std::string level) {
        return [level](const enginetest::TempDir& dir) {
            std::filesystem::create_directories(dir / "levels");
            std::ofstream(dir / "levels/level_01.json") << level;
            std::ofstream(dir / "config.json") << R"({"LevelsDir": "levels"})";
        };
    };
    // The first shipped level with its plank wider than a float can hold.
    std::string huge = readFile(TARVELO_SOURCE_DIR "/content/levels/level_01.json");
    const auto size = huge.find("\"size\": [");
    // Without this check a missing match would go unnoticed: `npos` + 9 wraps round to 8, and the
    // replacement would land near the start of the file.
    ASSERT_NE(size, std::string::npos);
    // The 9 skips `"size": [` and the 3 covers "5.2", so a shipped width of another length breaks
    // this edit. 1e39 fits a double but exceeds the largest float, about 3.4e38.
    huge.replace(size + 9, 3, "1e39"); // [5.2, 1.0] becomes [1e39, 1.0]
    // In the newline case JSON turns the escape in the key into a real line break. The log must
    // print it as a backslash and an n, or the rest of the key would pass for an error line of its
    // own.
    auto config = [](std::string text) {
        return
            [text](const enginetest::TempDir& dir) { std::ofstream(dir / "config.json") << text; };
    };
    // About 2.3 MB of valid JSON. The game lists the keys in one log line, which makes this the
    // case that tests the cutting of long lines below. The list is in text order, so k10 follows
    // k1.
    std::string manyKeys = "{";
    for (int i = 0; i < 200000; ++i)
        manyKeys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    manyKeys += "}";
    // The expected status is 0 where a config or device-id falls back, 1 for faulty level files or
    // a failed screenshot, and 2 for a script that cannot be read.
    const Case cases[] = {
        {"endless config", nullptr, "--config /dev/zero", 0,
         "[error] Config: cannot read /dev/zero: it is a device, not a regular file; using the "
         "built-in defaults"},
        {"pipe as config", fifo("config.json"), "--config config.json", 0,
         "[error] Config: cannot read config.json: it is a named pipe, not a regular file"},
        {"pipe as device-id", fifo("data/device-id"), "", 0,
         "/data/device-id is a named pipe, not a regular file; a new "
         "identifier replaces it",
         nullptr,
         [](const enginetest::TempDir& dir) {
             // The pipe must have been replaced, not written into.
             EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data/device-id"));
             EXPECT_EQ(readFile(dir / "data/device-id").size(), 33u) << "32 hex digits, newline";
         }},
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
        {"oversized level file", levels(std::string(2u << 20, ' ')), "--config config.json", 1,
         "level_01.json: level 1: cannot be read: it is larger than the 1048576 bytes allowed"},
        {"newline in a config key", config(R"({"AppName\n[error] injected line": 1})"),
         "--config config.json", 0, "AppName\\n[error] injected line=1", "\n[error] injected"},
        {"config values of the wrong kind",
         config(R"({"HttpTimeoutMs": "x", "HttpMaxBodyBytes": -5})"), "--config config.json", 0,
         "[warning] Config: \"HttpTimeoutMs\" is \"x\", not a whole number from 1 to 3600000; "
         "using the default 30000\n[warning] Config: \"HttpMaxBodyBytes\" is -5, not a whole "
         "number from 1024 to 67108864; using the default 8388608"},
        {"200,000 config keys", config(manyKeys), "--config config.json", 0,
         "[info] Config: k0=1, k1=1, k10=1, k100=1, "
         "k1000=1"},
        {"screenshot to a full device",
         [](const enginetest::TempDir& dir) {
             std::ofstream(dir / "run.script") << "wait 0.1\nscreenshot /dev/full\n";
         },
         "--script run.script", 1,
         "[error] Render: cannot write screenshot \"/dev/full\": is a device, not a regular file\n"
         "script line 2: screenshot: could not save /dev/full"},
        {"pipe as a level file",
         [&](const enginetest::TempDir& dir) {
             // Levels 1 and 3 are good, so the count of 1 fault belongs to the pipe alone.
             levels(readFile(TARVELO_SOURCE_DIR "/content/levels/level_01.json"))(dir);
             std::ofstream(dir / "levels/level_03.json")
                 << readFile(TARVELO_SOURCE_DIR "/content/levels/level_03.json");
             ASSERT_EQ(::mkfifo((dir / "levels/level_02.json").c_str(), 0600), 0);
         },
         "--config config.json", 1,
         "[error] Level file fault: level_02.json: level 2: cannot be read: it is a named pipe, "
         "not a regular file\ntarvelo: not starting: the level files have 1 fault\n",
         "tarvelo: level_"},
        {"two level files of one number",
         [&](const enginetest::TempDir& dir) {
             // Both names give the number 1. The second file holds a valid level, so the shared
             // number is the one fault to report.
             levels(readFile(TARVELO_SOURCE_DIR "/content/levels/level_01.json"))(dir);
             std::ofstream(dir / "levels/level_1.json")
                 << readFile(TARVELO_SOURCE_DIR "/content/levels/level_02.json");
         },
         "--config config.json", 1,
         "[error] Level file fault: level_1.json: level 1: another file has this number: "
         "level_01.json\ntarvelo: not starting: the level files have 1 fault\n",
         "tarvelo: level_"},
        {"plank of 1e39", levels(huge), "--config config.json", 1,
         "level_01.json: level 1: planks[0].outline.size: must be [x, y]: a number is beyond the "
         "range of a float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file or output of an earlier one can satisfy a check.
        enginetest::TempDir dir;
        // Calling an empty `std::function` throws, and the endless config needs no preparation.
        if (c.prepare)
            c.prepare(dir);
        EXPECT_EQ(runGame(dir, c.options), c.status);
        const std::string err = readFile(dir / "stderr.txt");
        EXPECT_NE(err.find(c.line), std::string::npos) << err.substr(0, 10000);
        if (c.after)
            c.after(dir);
        if (c.absent)
            EXPECT_EQ(err.find(c.absent), std::string::npos) << err.substr(0, 10000);
        // However long the text from outside, a line is cut with a marker.
        std::istringstream lines(err);
        // Up to 4096 bytes a line may stand as it is; from 4097 to 4160 it must carry the marker,
        // for which the 64 extra bytes leave room; anything longer fails.
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 4096 + 64)
                ADD_FAILURE() << "a line of " << line.size() << " bytes: " << line.substr(0, 200);
            else if (line.size() > 4096)
                EXPECT_NE(line.find("more bytes left out]"), std::string::npos) << line;
    }
}

} // namespace
