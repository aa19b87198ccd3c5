/*
 * Plays chains of replays side by side: each chain gets a forked child, which hands its results
 * back as text files in a scratch folder named after the parent's pid. The parent keeps up to
 * `jobs` children going, waits for whichever ends next and looks up its pid to find the chain, so
 * the results keep the order of the input. Text files are believed only after an exit status of 0;
 * otherwise the child's stderr log is turned into a fault. A lone chain with one job skips the
 * forking.
 */
#include "tools/levelcheck/ReplayProcesses.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace levelcheck {

namespace {

// `ok` is what tells a file that could not be opened from an empty one, since the text is empty
// for both.
std::string readFile(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = bool(in);
    return text.str();
}

} // namespace

namespace {

// A chain of one plan is a level alone, in a world of its own.
std::vector<ReplayResult> runHere(const std::vector<ReplayPlan>& chain) {
    if (chain.size() == 1)
        return {replayLevel(chain.front())};
    return playChain(chain);
}

// Keeps the last 2000 characters of the log, as a crash is explained at its end: a log of 5000
// becomes "..." and its tail.
std::string crashText(int status, const std::string& log) {
    return std::string("the replay crashed (") +
           (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(WEXITSTATUS(status))) +
           "): " + (log.size() > 2000 ? "..." + log.substr(log.size() - 2000) : log);
}

} // namespace

std::vector<std::vector<ReplayResult>> runChains(const std::vector<std::vector<ReplayPlan>>& chains,
                                                 int jobs) {
    std::vector<std::vector<ReplayResult>> results(chains.size());
    // Several chains are forked even with one job, so that each still has a process to itself.
    if (jobs <= 1 && chains.size() <= 1) {
        for (size_t i = 0; i < chains.size(); ++i)
            results[i] = runHere(chains[i]);
        return results;
    }
    auto scratch =
        std::filesystem::temp_directory_path() / ("levelcheck-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::map<pid_t, size_t> running;
    size_t next = 0;
    auto outFile = [&](size_t i, size_t k) {
        return scratch / ("replay-" + std::to_string(i) + "-" + std::to_string(k) + ".txt");
    };
    auto errFile = [&](size_t i) { return scratch / ("replay-" + std::to_string(i) + ".log"); };
    while (next < chains.size() || !running.empty()) {
        while (next < chains.size() && int(running.size()) < std::max(1, jobs)) {
            // Output still buffered at the fork would be copied into the child and written a
            // second time by the child's own flush.
            std::fflush(nullptr);
            pid_t pid = ::fork();
            if (pid == 0) {
                int log = ::open(errFile(next).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (log >= 0)
                    ::dup2(log, 2);
                std::vector<ReplayResult> done = runHere(chains[next]);
                for (size_t k = 0; k < done.size(); ++k)
                    std::ofstream(outFile(next, k), std::ios::binary) << serialize(done[k]);
                // _exit runs no exit handlers or static destructors inherited from the parent, and
                // does not flush stdio either, hence the flush by hand.
                std::fflush(nullptr);
                ::_exit(0);
            }
            // Sized before the outcome is known, so that a level without a result file has an
            // entry to take its fault.
            results[next].resize(chains[next].size());
            if (pid < 0) {
                for (auto& r : results[next])
                    r.faults.push_back("the replay process could not start");
                ++next;
                continue;
            }
            running[pid] = next++;
        }
        int status = 0;
        pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0)
            break;
        auto it = running.find(done);
        if (it == running.end())
            continue;
        size_t i = it->second;
        running.erase(it);
        const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // A child writes nothing until its whole chain is played, so a crash on the third level
        // gives all three levels the same fault.
        for (size_t k = 0; k < results[i].size(); ++k) {
            bool ok = false;
            std::string text = readFile(outFile(i, k), ok);
            if (exited && ok) {
                results[i][k] = deserialize(text);
                continue;
            }
            bool logged = false;
            results[i][k].faults.push_back(crashText(status, readFile(errFile(i), logged)));
        }
    }
    std::error_code ec;
    // The overload with an error code does not throw on a failed clean-up, which would lose the
    // results.
    std::filesystem::remove_all(scratch, ec);
    return results;
}

std::vector<ReplayResult> runReplays(const std::vector<ReplayPlan>& plans, int jobs) {
    std::vector<std::vector<ReplayPlan>> chains;
    for (const ReplayPlan& p : plans)
        chains.push_back({p});
    std::vector<ReplayResult> results;
    for (auto& one : runChains(chains, jobs))
        results.push_back(std::move(one.front()));
    return results;
}

} // namespace levelcheck
