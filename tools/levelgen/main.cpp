// levelgen: makes the levels of a plan from a seed, keeping each only when the level
// checker proves it: the model's win, its replays in the game under every timing, the view
// check; then sets `RewardTime` by the rule from the reference replay.
#include "tools/levelcheck/Checker.h"
#include "tools/levelcheck/Jobs.h"
#include "tools/levelcheck/LevelChecks.h"
#include "tools/levelcheck/PlayerScore.h"
#include "tools/levelcheck/Sameness.h"
#include "tools/levelgen/Arrange.h"
#include "tools/levelgen/Compositions.h"
#include "tools/levelgen/Plan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace {

constexpr const char* kUsage =
    "usage: levelgen [--seed S] [--candidates K] [--jobs N] [--only A-B] [--no-replay]\n"
    "                PLAN LEVELS_DIR\n"
    "       levelgen --arrange FROM [--jobs N] LEVELS_DIR\n"
    "       levelgen --survey PLANKS[:FREE[:SWING]] [--candidates K] [--jobs N]";

using Plan = std::vector<levelgen::PlanEntry>;

struct Candidate {
    std::string json;
    double score = 0;
    int moves = 0;
};

std::string fileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.json", number);
    return name;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every candidate of a level that the checker's own checks and the model's search pass,
// nearest the plan's score first.
std::vector<Candidate> candidates(const levelgen::PlanEntry& e, unsigned seed, int count) {
    // `count` seeds, and more while none has passed, up to eight times as many.
    std::vector<Candidate> out;
    for (int k = 0; k < count || (out.empty() && k < 8 * count); ++k) {
        unsigned s = seed * 1000003u + unsigned(e.target.number) * 7919u + unsigned(k);
        auto board = levelgen::generateBoard(e.target, s);
        if (!board)
            continue;
        std::string json = levelgen::levelJson(*board);
        auto parsed = content::parseLevel(json, fileName(e.target.number), e.target.number);
        if (!parsed.level || !levelcheck::checkLevel(*parsed.level).empty())
            continue;
        levelcheck::BoardModel model(*parsed.level);
        levelcheck::Solution solution = levelcheck::solve(model, 20000);
        if (!solution.found)
            continue;
        // Judged by the player model, as the checker judges the shipped levels.
        const levelcheck::ModelScore judged = levelcheck::modelScore(*parsed.level, solution.moves);
        out.push_back({json, judged.score, int(solution.moves.size())});
    }
    std::stable_sort(out.begin(), out.end(), [&](const Candidate& a, const Candidate& b) {
        return std::abs(a.score - e.score) < std::abs(b.score - e.score);
    });
    return out;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

double scoreOf(const content::LevelDesc& level) {
    levelcheck::BoardModel model(level);
    levelcheck::Solution s = levelcheck::solve(model);
    return s.found ? levelcheck::measure(model, s).score : 0;
}

// Numbers the level files 1, 2, ... in their order, closing the gaps a plan's left-out
// levels leave.
void closeGaps(const std::filesystem::path& dir) {
    std::vector<std::pair<int, std::filesystem::path>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        int n = 0;
        if (std::sscanf(name.c_str(), "level_%d.json", &n) == 1 && n > 0)
            files.push_back({n, entry.path()});
    }
    std::sort(files.begin(), files.end());
    for (size_t k = 0; k < files.size(); ++k)
        if (files[k].first != int(k) + 1) {
            std::filesystem::rename(files[k].second, dir / fileName(int(k) + 1));
            std::printf("level %d: was level %d, before a gap\n", int(k) + 1, files[k].first);
        }
}

// Every level's score, the searches on `jobs` threads.
std::vector<double> scoresOf(const std::vector<content::LevelDesc>& levels, int jobs) {
    std::vector<double> scores(levels.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int k = 0; k < jobs; ++k)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < scores.size();)
                scores[i] = scoreOf(levels[i]);
        });
    for (auto& t : pool)
        t.join();
    return scores;
}

// The least score of the levels arranged after the first `fixed`: a fixed level whose ten
// next levels reach into the arranged ones sets it.
double floorOf(const std::vector<double>& scores, size_t fixed) {
    double floor = 0;
    for (size_t i = fixed > 10 ? fixed - 10 : 0; i < fixed; ++i) {
        double after = 0;
        for (size_t j = i + 1; j < fixed; ++j)
            after = std::max(after, scores[j]);
        if (scores[i] > after)
            floor = std::max(floor, scores[i]);
    }
    return floor;
}

// Puts the levels from number `from` on in a spike-free order by their scores, after the
// levels before it, which stay where they are.
int arrange(const std::filesystem::path& dir, int from, int jobs) {
    closeGaps(dir);
    content::LevelSet set = content::loadLevelDirectory(dir);
    if (!set.ok() || from < 2 || from > int(set.levels.size())) {
        std::cerr << "levelgen: cannot arrange " << dir << " from level " << from << "\n";
        return 1;
    }
    const std::vector<double> scores = scoresOf(set.levels, jobs);
    const size_t fixed = size_t(from - 1);
    const double floor = floorOf(scores, fixed);
    std::vector<double> rest(scores.begin() + long(fixed), scores.end());
    std::vector<std::string> families, before;
    for (size_t i = fixed; i < set.levels.size(); ++i)
        families.push_back(set.levels[i].family);
    for (size_t i = fixed > levelcheck::kFamilyWindow ? fixed - levelcheck::kFamilyWindow : 0;
         i < fixed; ++i)
        before.push_back(set.levels[i].family);
    std::vector<size_t> order =
        levelgen::repairOrder(levelgen::spreadFamilies(levelgen::spikeFreeOrder(rest, floor),
                                                       families, before, levelcheck::kFamilyWindow),
                              rest, families, before, floor, levelcheck::kFamilyWindow);
    std::vector<std::string> texts;
    for (size_t k : order)
        texts.push_back(readText(dir / set.levels[fixed + k].file));
    for (size_t k = 0; k < order.size(); ++k)
        std::filesystem::remove(dir / set.levels[fixed + k].file);
    for (size_t k = 0; k < order.size(); ++k) {
        const int number = int(fixed + k) + 1;
        writeText(dir / fileName(number), texts[k]);
        std::printf("level %d: was level %d, score %.1f\n", number, int(fixed + order[k]) + 1,
                    rest[order[k]]);
    }
    return 0;
}

// One family's line of the survey: of `count` seeds at the target's size, how many lay a
// board, pass the checker's own checks and are won by the model, with the commonest fault.
std::string surveyFamily(const levelgen::Target& t, int count) {
    int laid = 0, clean = 0, won = 0;
    std::map<std::string, int> faults;
    for (int s = 0; s < count; ++s) {
        auto board = levelgen::generateBoard(t, unsigned(s) * 7919u + 1);
        if (!board)
            continue;
        ++laid;
        auto parsed = content::parseLevel(levelgen::levelJson(*board), "x.json", 100);
        if (!parsed.level) {
            ++faults[parsed.errors.front().message.substr(0, 40)];
            continue;
        }
        auto f = levelcheck::checkLevel(*parsed.level);
        if (!f.empty()) {
            ++faults[f.front().message.substr(0, 40)];
            continue;
        }
        ++clean;
        levelcheck::BoardModel model(*parsed.level);
        won += levelcheck::solve(model, 20000).found ? 1 : 0;
    }
    std::string worst;
    int most = 0;
    for (const auto& [m, n] : faults)
        if (n > most)
            most = n, worst = m;
    char text[200];
    std::snprintf(text, sizeof text, "%-8s laid %3d  clean %3d  won %3d  %s", t.family.c_str(),
                  laid, clean, won, worst.c_str());
    return text;
}

// How each family fares at a size ("PLANKS:FREE:SWING"), a line each.
int survey(const std::string& size, int count, int jobs) {
    int planks = 8, free = 4;
    double swing = 0.15;
    std::sscanf(size.c_str(), "%d:%d:%lf", &planks, &free, &swing);
    const auto& names = levelgen::families();
    std::vector<std::string> lines(names.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int k = 0; k < jobs; ++k)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < names.size();) {
                levelgen::Target t;
                t.number = 100;
                t.planks = planks;
                t.depths = 4;
                t.freeHoles = free;
                t.swing = swing;
                t.polygons = true;
                t.family = names[i];
                lines[i] = surveyFamily(t, count);
            }
        });
    for (auto& t : pool)
        t.join();
    for (const auto& l : lines)
        std::puts(l.c_str());
    return 0;
}

struct Arguments {
    unsigned seed = 1;
    int count = 40;
    int jobs = std::min(6, levelcheck::defaultJobs());
    int first = 1;
    int last = 1 << 30;
    int arrangeFrom = 0;
    std::string surveySize;
    bool replay = true;
    std::vector<std::string> paths;
};

// The command line, or nothing for an option it does not know.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            a.seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--candidates" && i + 1 < argc)
            a.count = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--jobs" && i + 1 < argc)
            a.jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc &&
                 std::sscanf(argv[++i], "%d-%d", &a.first, &a.last) >= 1)
            a.last = std::max(a.first, a.last == 1 << 30 ? a.first : a.last);
        else if (arg == "--no-replay")
            a.replay = false;
        else if (arg == "--survey" && i + 1 < argc)
            a.surveySize = argv[++i];
        else if (arg == "--arrange" && i + 1 < argc)
            a.arrangeFrom = std::atoi(argv[++i]);
        else if (!arg.starts_with("--"))
            a.paths.push_back(arg);
        else
            return std::nullopt;
    }
    return a;
}

// The candidates of every level of the plan, the searches on `jobs` threads.
std::vector<std::vector<Candidate>> candidatesOfPlan(const Plan& plan, const Arguments& a) {
    std::vector<std::vector<Candidate>> found(plan.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int k = 0; k < a.jobs; ++k)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < plan.size();)
                found[i] = candidates(plan[i], a.seed, a.count);
        });
    for (auto& t : pool)
        t.join();
    return found;
}

// No board twice: a candidate as alike as a near copy to a level of the folder, or to one
// made before it here, gives way to the next.
void dropNearCopies(const Plan& plan, const std::filesystem::path& dir,
                    std::vector<std::vector<Candidate>>& found) {
    std::vector<levelcheck::BoardPrint> made;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool planned = std::any_of(plan.begin(), plan.end(), [&](const auto& e) {
            return fileName(e.target.number) == name;
        });
        if (name.starts_with("level_") && !planned)
            if (auto l = content::parseLevel(readText(entry.path()), name, 1); l.level)
                made.push_back(levelcheck::boardPrint(*l.level));
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        std::erase_if(found[i], [&](const Candidate& c) {
            auto l = content::parseLevel(c.json, "x.json", plan[i].target.number);
            const levelcheck::BoardPrint print = levelcheck::boardPrint(*l.level);
            return std::any_of(made.begin(), made.end(), [&](const auto& m) {
                return levelcheck::likeness(m, print).sameness >= levelcheck::kNearCopy;
            });
        });
        if (!found[i].empty())
            if (auto l = content::parseLevel(found[i].front().json, "x.json", 1); l.level)
                made.push_back(levelcheck::boardPrint(*l.level));
    }
}

// The levels of a plan as they are made and proven: each one's candidates, the one in use.
struct Making {
    const Plan& plan;
    const Arguments& args;
    const std::filesystem::path dir;
    std::vector<std::vector<Candidate>> found;
    std::map<int, size_t> tried; // level number -> candidate in use
    std::vector<int> pending;
    bool missing = false; // a level that no candidate passed
};

// Writes each level's first candidate. A level no candidate passed is named and left out;
// the others go on to their proof.
void writeFirstCandidates(Making& m) {
    for (size_t i = 0; i < m.plan.size(); ++i) {
        const int n = m.plan[i].target.number;
        if (m.found[i].empty()) {
            std::cerr << "levelgen: level " << n << ": no candidate passed the model\n";
            m.missing = true;
            continue;
        }
        writeText(m.dir / fileName(n), m.found[i].front().json);
        m.tried[n] = 0;
        m.pending.push_back(n);
        std::printf("level %d: score %.1f (plan %.1f), %d moves\n", n, m.found[i].front().score,
                    m.plan[i].score, m.found[i].front().moves);
    }
}

// Writes level `n`'s next candidate in place of one that failed its proof, seeking more
// when every one found has failed; false when none is left.
bool nextCandidate(Making& m, int n) {
    size_t i = size_t(std::find_if(m.plan.begin(), m.plan.end(),
                                   [&](const auto& e) { return e.target.number == n; }) -
                      m.plan.begin());
    if (++m.tried[n] >= m.found[i].size()) {
        // Every candidate failed: four times as many seeds, beyond those tried.
        std::vector<Candidate> more = candidates(m.plan[i], m.args.seed, m.args.count * 4);
        std::erase_if(more, [&](const Candidate& c) {
            return std::any_of(m.found[i].begin(), m.found[i].end(),
                               [&](const Candidate& f) { return f.json == c.json; });
        });
        if (more.empty()) {
            std::cerr << "levelgen: level " << n << ": no candidate passed the proof\n";
            return false;
        }
        m.found[i].insert(m.found[i].end(), more.begin(), more.end());
    }
    writeText(m.dir / fileName(n), m.found[i][m.tried[n]].json);
    return true;
}

// Whether the checker's report proves level `n`'s candidate; its faults are printed, and a
// proven level's `RewardTime` is set by the rule.
bool proven(Making& m, const levelcheck::LevelReport& r, int n) {
    bool ok = r.replay && r.replay->won;
    for (const auto& f : r.faults)
        if (f.field != "levelinfo.RewardTime") {
            std::printf("level %d candidate %zu: %s\n", n, m.tried[n], f.text().c_str());
            ok = false;
        }
    if (!ok)
        return false;
    double time = levelcheck::rewardTimeFor(r.replay->seconds, r.solution.moves.size());
    writeText(m.dir / fileName(n), levelcheck::withRewardTime(readText(m.dir / fileName(n)), time));
    return true;
}

// The proof, and the next candidate for each level it fails, until each passes. The exit
// status: 1 when a level is gone from the folder or no candidate of it passes.
int prove(Making& m) {
    while (!m.pending.empty()) {
        levelcheck::CheckOptions options;
        options.dir = m.dir;
        options.jobs = m.args.jobs;
        options.only = m.pending;
        levelcheck::CheckReport report = levelcheck::checkFolder(options);
        std::vector<int> failed;
        for (int n : m.pending) {
            // By file name: a plan with a gap before it leaves the file another number in the
            // folder, where the game plays it (--arrange numbers them without gaps).
            auto entry = std::find_if(report.levels.begin(), report.levels.end(),
                                      [&](const auto& l) { return l.file == fileName(n); });
            if (entry == report.levels.end()) {
                std::cerr << "levelgen: " << fileName(n) << " is gone from the folder\n";
                return 1;
            }
            if (proven(m, *entry, n))
                continue;
            if (!nextCandidate(m, n))
                return 1;
            failed.push_back(n);
        }
        m.pending = failed;
    }
    return 0;
}

// Makes the plan's levels into the folder, and proves them unless told not to.
int generate(const Arguments& a) {
    std::string error;
    auto plan = levelgen::parsePlan(readText(a.paths[0]), error);
    if (!plan) {
        std::cerr << "levelgen: " << a.paths[0] << ": " << error << "\n";
        return 2;
    }
    std::erase_if(*plan, [&](const auto& e) {
        return e.target.number < a.first || e.target.number > a.last;
    });
    Making m{*plan, a, a.paths[1], candidatesOfPlan(*plan, a), {}, {}, false};
    dropNearCopies(*plan, m.dir, m.found);
    writeFirstCandidates(m);
    if (!a.replay)
        return m.missing ? 1 : 0;
    if (const int status = prove(m); status != 0)
        return status;
    std::puts(m.missing ? "every level made proven; some levels missing" : "every level proven");
    return m.missing ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = parseArguments(argc, argv);
    if (!args) {
        std::cerr << kUsage << "\n";
        return 2;
    }
    if (!args->surveySize.empty())
        return survey(args->surveySize, args->count, args->jobs);
    if (args->arrangeFrom && args->paths.size() == 1)
        return arrange(args->paths[0], args->arrangeFrom, args->jobs);
    if (args->paths.size() != 2) {
        std::cerr << kUsage << "\n";
        return 2;
    }
    return generate(*args);
}
