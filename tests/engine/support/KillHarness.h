#pragma once

// The one harness of the SIGKILL tests: a child process that reports over a pipe and is
// killed at a moment the test picks, the count of kills and the seed of those moments.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>

namespace enginetest {

/// Kills per test: TARVELO_KILLS (the soak strength) when set, else the everyday count.
inline int killsFromEnv(int everyday) {
    const char* env = std::getenv("TARVELO_KILLS");
    return env ? std::max(1, std::atoi(env)) : everyday;
}

/// The generator of a test's kill moments, seeded from TARVELO_KILL_SEED when set, else
/// from a fresh seed. The seed is printed, and kept in the test's failure messages, as the
/// variable that replays the same moments.
class KillSeed {
public:
    KillSeed() : m_seed(fromEnv()), m_trace(__FILE__, __LINE__, replay()), rng(m_seed) {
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
/// when the object goes.
class KilledChild {
public:
    explicit KilledChild(const std::function<void(int fd)>& body) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(0);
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
        }
        return m_status;
    }

    /// Whether the wait status says the kill ended it.
    static bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = -1;
    bool m_reaped = false;
};

} // namespace enginetest
