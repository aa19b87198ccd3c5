/*
 * Runs the game as a child process and follows it through pipes. The constructor forks and
 * executes it, sendScript feeds its input, and readUntil and wait both collect its standard error
 * through readSome into m_err. wait also reaps the process and resets the pid and descriptors to
 * -1, so the destructor waits only for a game nobody has waited for.
 */
#include "tests/hardening/support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hardentest {

GameProcess::GameProcess(const std::filesystem::path& dir, const std::vector<std::string>& options,
                         bool scriptOnStdin) {
    int err[2], in[2] = {-1, -1};
    // Close-on-exec leaves the game only the copies made by dup2. If it inherited the write end of
    // its own input, it would never see that input end.
    if (pipe2(err, O_CLOEXEC) != 0)
        return;
    if (scriptOnStdin && pipe2(in, O_CLOEXEC) != 0) {
        close(err[0]);
        close(err[1]);
        return;
    }
    std::vector<std::string> args = {"tarvelo", "--headless", "--data-dir", "data", "--seed", "1"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // These pointers reach into args, which must not change from here on; execv needs the closing
    // null.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(err[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(scriptOnStdin ? in[0] : null, STDIN_FILENO);
        if (chdir(dir.c_str()) == 0)
            execv(TARVELO_BINARY_DIR "/app/tarvelo", argv.data());
        // Reached only if chdir or execv failed, which wait then returns as 127.
        _exit(127);
    }
    // While the parent held this write end, reading would not reach an end after the game exits.
    close(err[1]);
    m_errFd = err[0];
    if (scriptOnStdin) {
        close(in[0]);
        m_inFd = in[1];
    }
}

GameProcess::~GameProcess() {
    if (m_pid > 0)
        wait();
}

void GameProcess::sendScript(const std::string& script) {
    // A write may take only part of the script, so the loop goes on from what was accepted. An
    // empty script just closes the pipe, and a second call finds -1 and does nothing.
    for (size_t done = 0; m_inFd >= 0 && done < script.size();) {
        const ssize_t n = write(m_inFd, script.data() + done, script.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    if (m_inFd >= 0)
        close(m_inFd);
    m_inFd = -1;
}

namespace {

/// A run that shows nothing for this long is a hang.
constexpr auto kPatience = std::chrono::minutes(1);

} // namespace

bool GameProcess::readSome(std::chrono::steady_clock::time_point deadline) {
    char chunk[4096];
    while (m_errFd >= 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{m_errFd, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop look at the deadline again while the game is
        // silent.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = read(m_errFd, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        m_err.append(chunk, size_t(n));
        return true;
    }
    return false;
}

bool GameProcess::readUntil(const std::string& marker) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The search covers all text read so far, so a marker split over two reads is found and one
    // that came earlier returns at once.
    while (m_err.find(marker) == std::string::npos)
        if (!readSome(deadline))
            return false;
    return true;
}

int GameProcess::wait(bool endScript) {
    if (m_pid <= 0)
        return -1;
    if (endScript)
        sendScript("");
    // Read as it runs: a full pipe would hold the game up.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (readSome(deadline)) {
    }
    // readSome returns false both at the end and past the deadline; the clock tells which, and
    // only a late game is killed.
    if (std::chrono::steady_clock::now() >= deadline)
        kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    close(m_errFd);
    m_errFd = -1;
    // Closes an input pipe that was left open because endScript was false.
    sendScript("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace hardentest
