// The whole game, headless on a script far longer than anyone waits for: SIGTERM or SIGINT
// ends it as quitting does, with the store closed cleanly and the status naming the signal.
#include "../engine/support/TempDir.h"

#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

/// tarvelo headless in `dir` on run.script, its standard error on a pipe.
struct Game {
    pid_t pid = -1;
    int err = -1;
};

Game start(const enginetest::TempDir& dir) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (chdir(dir.path().c_str()) == 0)
            execl(TARVELO_BINARY_DIR "/app/tarvelo", "tarvelo", "--headless", "--data-dir", "data",
                  "--seed", "1", "--script", "run.script", nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    return {pid, fds[0]};
}

/// Reads the game's standard error until `marker` has come, or to its end.
std::string readUntil(int fd, const std::string& marker, std::string text = "") {
    char chunk[4096];
    while (text.find(marker) == std::string::npos) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, size_t(n));
    }
    return text;
}

/// The exit status; a run still going after a minute is a hang: killed, -1.
int waitFor(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(StopSignalRun, EndsTheRunAsQuittingDoes) {
    struct Case {
        int signal;
        int status;
        const char* line;
    };
    for (const Case& c : {Case{SIGTERM, 143, "[info] SIGTERM received: quitting"},
                          Case{SIGINT, 130, "[info] SIGINT received: quitting"}}) {
        SCOPED_TRACE(c.line);
        enginetest::TempDir dir;
        // Days of play at 60 frames a second: only the signal ends it in time.
        std::ofstream(dir / "run.script")
            << "wait 4\nscreenshot shot.png\nwait 86400\nwait 86400\n";
        Game game = start(dir);
        ASSERT_GT(game.pid, 0);
        std::string err = readUntil(game.err, "Render: screenshot");
        ASSERT_NE(err.find("Render: screenshot"), std::string::npos) << err;
        kill(game.pid, c.signal);
        EXPECT_EQ(waitFor(game.pid), c.status);
        err = readUntil(game.err, "\n\n", err); // to its end
        close(game.err);
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        // Closed as at a quit: the journal was checkpointed into the file and removed.
        const fs::path store = dir / "data" / engine::Store::kFileName;
        EXPECT_TRUE(fs::exists(store));
        EXPECT_FALSE(fs::exists(store.string() + "-wal"));
    }
}
