/*
 * Runs each replay plan in a forked child process and gathers the results in the order of the
 * plans, whichever child ends first. A child writes its serialized result to a text file and its
 * stderr to a log, both named by the plan's index in a scratch folder that carries this process's
 * id. The parent reaps one child at a time, reads its file back, and starts the next plan in the
 * freed slot. A single plan with one job skips all this and is played in place.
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

std::string readFile(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = bool(in);
    return text.str();
}

} // namespace

std::vector<ReplayResult> runReplays(const std::vector<ReplayPlan>& plans, int jobs) {
    std::vector<ReplayResult> results(plans.size());
    if (jobs <= 1 && plans.size() <= 1) {
        for (size_t i = 0; i < plans.size(); ++i)
            results[i] = replayLevel(plans[i]);
        return results;
    }
    auto scratch =
        std::filesystem::temp_directory_path() / ("levelcheck-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::map<pid_t, size_t> running;
    size_t next = 0;
    auto outFile = [&](size_t i) { return scratch / ("replay-" + std::to_string(i) + ".txt"); };
    auto errFile = [&](size_t i) { return scratch / ("replay-" + std::to_string(i) + ".log"); };
    while (next < plans.size() || !running.empty()) {
        while (next < plans.size() && int(running.size()) < std::max(1, jobs)) {
            // Output still buffered at the fork would be copied into the child and written twice.
            std::fflush(nullptr);
            pid_t pid = ::fork();
            if (pid == 0) {
                int log = ::open(errFile(next).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (log >= 0)
                    ::dup2(log, 2);
                std::string text = serialize(replayLevel(plans[next]));
                std::ofstream(outFile(next), std::ios::binary) << text;
                // _exit runs no exit handlers or static destructors inherited from the parent, and
                // flushes nothing, so stdio is flushed by hand first.
                std::fflush(nullptr);
                ::_exit(0);
            }
            if (pid < 0) {
                results[next].faults.push_back("the replay process could not start");
                ++next;
                continue;
            }
            running[pid] = next++;
        }
        int status = 0;
        pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0)
            break;
        // waitpid(-1) reaps any child of this process; one that is not in the map belongs to no
        // replay and is passed over.
        auto it = running.find(done);
        if (it == running.end())
            continue;
        size_t i = it->second;
        running.erase(it);
        bool ok = false;
        std::string text = readFile(outFile(i), ok);
        // The file counts only after a clean exit, as a child that died may have left half of it.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok) {
            results[i] = deserialize(text);
        } else {
            bool logged = false;
            std::string log = readFile(errFile(i), logged);
            if (log.size() > 2000)
                log = "..." + log.substr(log.size() - 2000);
            results[i].faults.push_back(std::string("the replay crashed (") +
                                        (WIFSIGNALED(status)
                                             ? "signal " + std::to_string(WTERMSIG(status))
                                             : "status " + std::to_string(WEXITSTATUS(status))) +
                                        "): " + log);
        }
    }
    // The error_code overload does not throw, so a folder that cannot be removed does not cost the
    // results.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return results;
}

} // namespace levelcheck
