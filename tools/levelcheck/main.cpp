// levelcheck: checks, solves and replays every level of a folder; exits 1 on any fault.
#include "tools/levelcheck/Checker.h"
#include "tools/levelcheck/CurvePicture.h"
#include "tools/levelcheck/Explain.h"
#include "tools/levelcheck/LevelChecks.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Turns the command line into one CheckOptions, then either explains a single level or checks a
// whole folder. The list parsers reject malformed text by returning false, and main answers that
// with the usage text. The folder path checks first and prints the report, and only then rewrites
// reward times and draws the curve, since both are made from that report. The exit code is 0 for
// success, 1 for faults, a level that cannot be explained or a curve that cannot be written, and 2
// for a bad command line.
constexpr const char* kUsage =
    "usage: levelcheck [--jobs N] [--no-replay] [--scripts DIR] [--trace LEVEL]\n"
    "                  [--max-states N] [--timings all|reference|sample[:SEED]|N,...]\n"
    "                  [--chains N]\n"
    "                  [--only N[-M],...] [--sample-levels K[:SEED] [--sampled-only]]\n"
    "                  [--curve FILE.png] [--write-reward-times]\n"
    "                  [--design-faults] [--curve-from N] [--tiers]\n"
    "                  [--explain FILE \"SCREW HOLE, ...\"] [LEVELS_DIR]";

// An unset, zero, negative or non-numeric cap falls through to the hardware count, because atoi
// gives 0 for text that is no number.
int defaultJobs() {
    // A shared machine caps its parallel jobs the same way the test script does.
    if (const char* cap = std::getenv("TARVELO_JOBS"); cap && std::atoi(cap) > 0)
        return std::atoi(cap);
    // hardware_concurrency may return 0 when the count is unknown, so at least one job is kept.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// "all", "reference", "sample[:SEED]" (the reference and two more, picked by the seed, or by
// the clock so that each run tries others; the seed is printed to repeat a run) or
// positions in the full list.
bool parseTimings(const std::string& text, std::vector<levelcheck::Timing>& out) {
    if (text == "all") {
        out = levelcheck::allTimings();
    } else if (text == "reference") {
        out = {levelcheck::allTimings().front()};
    } else if (text == "sample" || text.starts_with("sample:")) {
        unsigned seed = 0;
        // "sample:" is seven characters long, so only a longer text carries a seed; a bare
        // "sample:" takes the clock's, as "sample" does.
        if (text.size() > 7) {
            char* end = nullptr;
            seed = unsigned(std::strtoul(text.c_str() + 7, &end, 10));
            // Anything left after the digits, as in "sample:4x", makes the whole option invalid.
            if (*end)
                return false;
        } else {
            // The remainder keeps a clock seed between 0 and 99999, short enough to retype.
            seed = unsigned(std::chrono::system_clock::now().time_since_epoch().count() % 100000);
        }
        out = levelcheck::sampleTimings(seed, 2);
        std::cout << "timings: sample:" << seed << " (";
        for (size_t i = 0; i < out.size(); ++i)
            std::cout << (i ? "; " : "") << out[i].name();
        std::cout << ")\n";
    } else {
        // Positions in the full list, "0,7": to repeat one that failed.
        const std::vector<levelcheck::Timing> all = levelcheck::allTimings();
        out.clear();
        std::stringstream list(text);
        for (std::string item; std::getline(list, item, ',');) {
            char* end = nullptr;
            unsigned long i = std::strtoul(item.c_str(), &end, 10);
            // An empty item, as in "0,,7", needs its own test: strtoul would read it as a valid 0.
            // A negative number wraps to a huge one and fails the range test.
            if (item.empty() || *end || i >= all.size())
                return false;
            out.push_back(all[i]);
        }
    }
    return true;
}

// "3,7-9": level numbers.
bool parseLevelList(const std::string& text, std::vector<int>& out) {
    // "3,7-9" appends 3, 7, 8 and 9. Numbers are added to what `out` already holds, so a second
    // --only extends the first, and duplicates stay.
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        char* end = nullptr;
        long first = std::strtol(item.c_str(), &end, 10);
        long last = first;
        // The second strtol moves `end` past the range, so the test below sees what follows it.
        // "7-" reads its last number as 0 and fails as smaller than the first.
        if (*end == '-')
            last = std::strtol(end + 1, &end, 10);
        // The upper limit also bounds the loop below, so a mistyped range cannot fill memory.
        if (item.empty() || *end || first < 1 || last < first || last > 100000)
            return false;
        for (long n = first; n <= last; ++n)
            out.push_back(int(n));
    }
    // An empty text yields no items and counts as an error, not as "every level".
    return !out.empty();
}

// "K" or "K:SEED": the tutorials and K levels more, picked by the seed or by the clock.
bool parseSample(const std::string& text, levelcheck::CheckOptions& options) {
    char* end = nullptr;
    options.replaySample = int(std::strtol(text.c_str(), &end, 10));
    // Text without leading digits reads as 0 and is turned down here along with zero and negative
    // counts.
    if (options.replaySample < 1)
        return false;
    // "5:42" gives five levels and seed 42; "5:" gives seed 0, not the clock's.
    if (*end == ':')
        options.sampleSeed = unsigned(std::strtoul(end + 1, &end, 10));
    else
        options.sampleSeed =
            unsigned(std::chrono::system_clock::now().time_since_epoch().count() % 100000);
    // One test serves both forms: `end` stands after the seed if there was one, else after the
    // count, so "5x" and "5:4x" both fail.
    if (*end)
        return false;
    // Printed as K:SEED, the form the option takes, so the line can be pasted back to repeat a
    // run.
    std::cout << "levels: sample " << options.replaySample << ":" << options.sampleSeed << "\n";
    return true;
}

// Each level whose reference replay won gets the rule's `RewardTime` in its file; under the
// design rules, each level solved gets the player model's.
void rewriteRewardTimes(const levelcheck::CheckReport& report, const std::filesystem::path& dir) {
    for (const auto& r : report.levels) {
        // The model's time takes precedence over a replay's; a level not solved under the design
        // rules still falls back to its won replay.
        const bool model = report.designFaults && r.solution.found;
        if (!model && (!r.replay || !r.replay->won))
            continue;
        std::ifstream in(dir / r.file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // The same path is opened for writing below, which truncates it, so the whole text must be
        // in memory and the reader closed first.
        in.close();
        const double time =
            model ? levelcheck::modelRewardTime(r.model)
                  : levelcheck::rewardTimeFor(r.replay->seconds, r.solution.moves.size());
        // The temporary stream closes at the end of this statement, so each file is written out
        // before the next level. Binary mode on both sides leaves line endings untouched.
        std::ofstream(dir / r.file, std::ios::binary)
            << levelcheck::withRewardTime(text.str(), time);
        std::cout << r.file << ": RewardTime " << time << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    levelcheck::CheckOptions options;
    options.dir = content::defaultLevelDirectory();
    options.jobs = defaultJobs();
    std::string explainLevel, explainMoves, curve;
    bool writeRewardTimes = false;
    // An option's value is tested in its own condition, so a missing or out-of-range one matches
    // no branch and ends as an unknown option: "--jobs 0" reports "--jobs".
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.jobs = std::atoi(argv[++i]);
        } else if (arg == "--trace" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.traceLevel = std::atoi(argv[++i]);
            options.trace = &std::cout;
        } else if (arg == "--explain" && i + 2 < argc) {
            explainLevel = argv[++i];
            explainMoves = argv[++i];
        } else if (arg == "--chains" && i + 1 < argc && std::atoi(argv[i + 1]) > 1) {
            options.chainLength = std::atoi(argv[++i]);
        } else if (arg == "--max-states" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.maxStates = size_t(std::atoi(argv[++i]));
        } else if (arg == "--timings" && i + 1 < argc) {
            // The index moves on here, so argv[i] in the message below is the rejected value, not
            // the option's name.
            if (!parseTimings(argv[++i], options.timings)) {
                std::cerr << "levelcheck: bad --timings " << argv[i] << "\n" << kUsage << "\n";
                return 2;
            }
        } else if (arg == "--only" && i + 1 < argc) {
            if (!parseLevelList(argv[++i], options.only)) {
                std::cerr << "levelcheck: bad --only " << argv[i] << "\n" << kUsage << "\n";
                return 2;
            }
        } else if (arg == "--sample-levels" && i + 1 < argc) {
            if (!parseSample(argv[++i], options)) {
                std::cerr << "levelcheck: bad --sample-levels " << argv[i] << "\n"
                          << kUsage << "\n";
                return 2;
            }
        } else if (arg == "--write-reward-times") {
            writeRewardTimes = true;
        } else if (arg == "--curve" && i + 1 < argc) {
            curve = argv[++i];
        } else if (arg == "--design-faults") {
            options.designFaults = true;
        } else if (arg == "--curve-from" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            options.curveFrom = std::atoi(argv[++i]);
        } else if (arg == "--tiers") {
            options.allPaces = true;
        } else if (arg == "--sampled-only") {
            options.sampledOnly = true;
        } else if (arg == "--no-replay") {
            options.replay = false;
        } else if (arg == "--scripts" && i + 1 < argc) {
            options.scriptsDir = argv[++i];
        } else if (arg == "--help") {
            std::cout << kUsage << "\n";
            return 0;
        } else if (!arg.starts_with("--")) {
            // The last folder given wins. A word with a single dash also lands here.
            options.dir = arg;
        } else {
            std::cerr << "levelcheck: unknown option " << arg << "\n" << kUsage << "\n";
            return 2;
        }
    }
    // Handled after the loop, so the folder may come before or after --explain on the command
    // line.
    if (!explainLevel.empty()) {
        std::ifstream in(options.dir / explainLevel, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        auto parsed = content::parseLevel(text.str(), explainLevel, 0);
        for (const auto& e : parsed.errors)
            std::cout << e.text() << "\n";
        if (!parsed.level)
            return 1;
        // The moves are explained only on a level without faults; otherwise the faults are printed
        // and the run ends with 1.
        auto faults = levelcheck::checkLevel(*parsed.level);
        for (const auto& e : faults)
            std::cout << e.text() << "\n";
        if (!faults.empty())
            return 1;
        levelcheck::explainMoves(levelcheck::BoardModel(*parsed.level), explainMoves, std::cout);
        return 0;
    }
    auto started = std::chrono::steady_clock::now();
    levelcheck::CheckReport report = levelcheck::checkFolder(options);
    levelcheck::printReport(report, std::cout);
    // Taken before the rewriting and drawing below, so the time covers only the check and the
    // printing of its report.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Runs even when the report has faults; which levels get a time is decided for each one.
    if (writeRewardTimes)
        rewriteRewardTimes(report, options.dir);
    if (!curve.empty()) {
        std::string error;
        if (!levelcheck::drawCurve(report, curve, error)) {
            std::cerr << "levelcheck: cannot write " << curve << ": " << error << "\n";
            return 1;
        }
    }
    std::cout << "checked in " << seconds << " s with " << options.jobs << " jobs\n";
    return report.ok() ? 0 : 1;
}
