#pragma once

// The one harness of the SIGKILL tests: a child process that reports over a pipe and is
// killed at a moment the test picks, the count of kills and the seed of those moments.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <random>
#include <source_location>
#include <string>

namespace enginetest {

/// Kills per test: TARVELO_KILLS (the soak strength) when set, else the everyday count.
inline int killsFromEnv(int everyday) {
    const char* env = std::getenv("TARVELO_KILLS");
    return env ? std::max(1, std::atoi(env)) : everyday;
}

/// The generator of a test's kill moments, seeded from TARVELO_KILL_SEED when set, else
/// from a fresh seed. The seed is printed, and kept in the test's failure messages (under
/// the line that made the generator), as the variable that replays the same moments.
class KillSeed {
public:
    explicit KillSeed(std::source_location where = std::source_location::current())
        : m_seed(fromEnv()), m_trace(where.file_name(), int(where.line()), replay()), rng(m_seed) {
        std::cout << "kill moments: " << replay() << " replays them" << std::endl;
    }
    /// "TARVELO_KILL_SEED=N".
    std::string replay() const { return "TARVELO_KILL_SEED=" + std::to_string(m_seed); }

private:
    static unsigned fromEnv() {
        const char* env = std::getenv("TARVELO_KILL_SEED");
        return env ? unsigned(std::strtoul(env, nullptr, 10)) : std::random_device{}();
    }
    unsigned m_seed;
    ::testing::ScopedTrace m_trace;

public:
    std::mt19937 rng;
};

/// A forked child that runs `body` with the write end of a pipe and then exits 0. The
/// parent reads the other end, kills the child when it likes, and reaps it: at the latest
/// when the object goes. A child whose body throws or fails an assertion exits at once
/// (never running on into the rest of the test, nor the test's destructors on the parent's
/// files), and the parent reports that failure at the line that made the child.
class KilledChild {
public:
    /// Exit codes of a child whose body threw, or failed an assertion.
    static constexpr int kThrew = 101;
    static constexpr int kFailed = 102;

    explicit KilledChild(const std::function<void(int fd)>& body,
                         std::source_location where = std::source_location::current())
        : m_where(where) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            _exit(runChild(body, fds[1]));
        }
        close(fds[1]);
        if (m_pid < 0)
            close(fds[0]);
        else
            m_fd = fds[0];
    }
    ~KilledChild() {
        if (m_pid > 0 && !m_reaped)
            kill();
        if (m_fd >= 0)
            close(m_fd);
    }
    KilledChild(const KilledChild&) = delete;
    KilledChild& operator=(const KilledChild&) = delete;

    /// False when the pipe or the fork failed: then there is no child to read or kill.
    bool started() const { return m_pid > 0; }

    /// Reads one whole message; false at the end of the pipe.
    template <class T> bool read(T& message) {
        return m_fd >= 0 && ::read(m_fd, &message, sizeof message) == ssize_t(sizeof message);
    }

    /// SIGKILLs the child (never kill(-1): only a started child) and reaps it; the wait status.
    int kill() {
        if (m_pid > 0 && !m_reaped)
            ::kill(m_pid, SIGKILL);
        return wait();
    }

    /// Waits for the child's end; the wait status.
    int wait() {
        if (m_pid > 0 && !m_reaped) {
            waitpid(m_pid, &m_status, 0);
            m_reaped = true;
            reportFailure();
        }
        return m_status;
    }

    /// Whether the wait status says the kill ended it.
    static bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

private:
    static int runChild(const std::function<void(int fd)>& body, int fd) {
        // The child's own failures are caught here, told on stderr and turned into its exit
        // code; the parent's test never sees them otherwise.
        ::testing::TestPartResultArray failures;
        using Catcher = ::testing::ScopedFakeTestPartResultReporter;
        Catcher others(Catcher::INTERCEPT_ALL_THREADS, &failures);
        Catcher mine(Catcher::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        try {
            body(fd);
        } catch (const std::exception& e) {
            std::cerr << "killed child threw: " << e.what() << std::endl;
            return kThrew;
        } catch (...) {
            std::cerr << "killed child threw" << std::endl;
            return kThrew;
        }
        bool failed = false;
        for (int i = 0; i < failures.size(); ++i) {
            const auto& part = failures.GetTestPartResult(i);
            if (!part.failed())
                continue;
            failed = true;
            std::cerr << "killed child: " << (part.file_name() ? part.file_name() : "?") << ":"
                      << part.line_number() << ": " << part.message() << std::endl;
        }
        return failed ? kFailed : 0;
    }

    void reportFailure() const {
        if (!WIFEXITED(m_status))
            return;
        if (WEXITSTATUS(m_status) == kThrew)
            ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
                << "the killed child threw (its message is above)";
        else if (WEXITSTATUS(m_status) == kFailed)
            ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
                << "the killed child failed an assertion (above)";
    }

    std::source_location m_where;
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = -1;
    bool m_reaped = false;
};

} // namespace enginetest
