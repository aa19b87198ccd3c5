#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace hardentest {

/// The tarvelo executable running headless in a folder of the test, its standard error
/// (and, when asked, its standard input) on pipes, so that a test can follow it as it runs.
class GameProcess final {
public:
    /// Starts `tarvelo --headless --data-dir data --seed 1` plus `options` in `dir`; with
    /// `scriptOnStdin` the script is read from the pipe that write() and closeInput() feed.
    GameProcess(const std::filesystem::path& dir, const std::vector<std::string>& options,
                bool scriptOnStdin = false);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    /// Feeds the script and ends it.
    void sendScript(const std::string& script);
    /// Reads standard error until `marker` has come (true) or it ends (false).
    bool readUntil(const std::string& marker);
    /// Everything read from standard error so far.
    const std::string& err() const { return m_err; }
    /// Ends the script (unless `endScript` is false: a writer that holds the pipe open), reads
    /// standard error to its end and waits for the exit: the exit status, or -1 when it died
    /// of a signal or ran on past a minute (then it is killed).
    int wait(bool endScript = true);

private:
    /// Reads what standard error has; false at its end or past the deadline.
    bool readSome(std::chrono::steady_clock::time_point deadline);

    pid_t m_pid = -1;
    int m_errFd = -1;
    int m_inFd = -1;
    std::string m_err;
};

} // namespace hardentest
