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
#include <sstream>
#include <thread>

namespace {

constexpr const char* kUsage =
    "usage: levelgen [--seed S] [--candidates K] [--jobs N] [--only A-B] [--no-replay]\n"
    "                PLAN LEVELS_DIR\n"
    "       levelgen --arrange FROM [--jobs N] LEVELS_DIR\n"
    "       levelgen --survey PLANKS[:FREE[:SWING]] [--candidates K] [--jobs N]";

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

// Puts the levels from number `from` on in a spike-free order by their scores, after the
// levels before it, which stay where they are.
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

int arrange(const std::filesystem::path& dir, int from, int jobs) {
    closeGaps(dir);
    content::LevelSet set = content::loadLevelDirectory(dir);
    if (!set.ok() || from < 2 || from > int(set.levels.size())) {
        std::cerr << "levelgen: cannot arrange " << dir << " from level " << from << "\n";
        return 1;
    }
    std::vector<double> scores(set.levels.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int k = 0; k < jobs; ++k)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < scores.size();)
                scores[i] = scoreOf(set.levels[i]);
        });
    for (auto& t : pool)
        t.join();
    // A fixed level whose ten next levels reach into the arranged ones sets their floor.
    const size_t fixed = size_t(from - 1);
    double floor = 0;
    for (size_t i = fixed > 10 ? fixed - 10 : 0; i < fixed; ++i) {
        double after = 0;
        for (size_t j = i + 1; j < fixed; ++j)
            after = std::max(after, scores[j]);
        if (scores[i] > after)
            floor = std::max(floor, scores[i]);
    }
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

// How each family fares at a size: of `count` seeds, how many lay a board, pass the checker's
// own checks and are won by the model, with the commonest fault.
int survey(const std::string& spec, int count, int jobs) {
    int planks = 8, free = 4;
    double swing = 0.15;
    std::sscanf(spec.c_str(), "%d:%d:%lf", &planks, &free, &swing);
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
                std::snprintf(text, sizeof text, "%-8s laid %3d  clean %3d  won %3d  %s",
                              names[i].c_str(), laid, clean, won, worst.c_str());
                lines[i] = text;
            }
        });
    for (auto& t : pool)
        t.join();
    for (const auto& l : lines)
        std::puts(l.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    int count = 40, jobs = std::min(6, levelcheck::defaultJobs()), first = 1, last = 1 << 30,
        arrangeFrom = 0;
    std::string surveySpec;
    bool replay = true;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--candidates" && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc &&
                 std::sscanf(argv[++i], "%d-%d", &first, &last) >= 1)
            last = std::max(first, last == 1 << 30 ? first : last);
        else if (arg == "--no-replay")
            replay = false;
        else if (arg == "--survey" && i + 1 < argc)
            surveySpec = argv[++i];
        else if (arg == "--arrange" && i + 1 < argc)
            arrangeFrom = std::atoi(argv[++i]);
        else if (!arg.starts_with("--"))
            paths.push_back(arg);
        else {
            std::cerr << kUsage << "\n";
            return 2;
        }
    }
    if (!surveySpec.empty())
        return survey(surveySpec, count, jobs);
    if (arrangeFrom && paths.size() == 1)
        return arrange(paths[0], arrangeFrom, jobs);
    if (paths.size() != 2) {
        std::cerr << kUsage << "\n";
        return 2;
    }
    std::string error;
    auto plan = levelgen::parsePlan(readText(paths[0]), error);
    if (!plan) {
        std::cerr << "levelgen: " << paths[0] << ": " << error << "\n";
        return 2;
    }
    std::erase_if(*plan,
                  [&](const auto& e) { return e.target.number < first || e.target.number > last; });
    const std::filesystem::path dir = paths[1];

    // The candidates of every level, the searches on `jobs` threads.
    std::vector<std::vector<Candidate>> found(plan->size());
    {
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int k = 0; k < jobs; ++k)
            pool.emplace_back([&] {
                for (size_t i; (i = next++) < plan->size();)
                    found[i] = candidates((*plan)[i], seed, count);
            });
        for (auto& t : pool)
            t.join();
    }
    std::map<int, size_t> tried; // level number -> candidate in use
    std::vector<int> pending;
    // A level no candidate passed is named and left out; the others go on to their proof.
    bool missing = false;
    // No board twice: a candidate as alike as a near copy to a level of the folder, or to one
    // made before it here, gives way to the next.
    std::vector<levelcheck::BoardPrint> made;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const bool planned = std::any_of(plan->begin(), plan->end(), [&](const auto& e) {
            return fileName(e.target.number) == name;
        });
        if (name.starts_with("level_") && !planned)
            if (auto l = content::parseLevel(readText(entry.path()), name, 1); l.level)
                made.push_back(levelcheck::boardPrint(*l.level));
    }
    for (size_t i = 0; i < plan->size(); ++i) {
        std::erase_if(found[i], [&](const Candidate& c) {
            auto l = content::parseLevel(c.json, "x.json", (*plan)[i].target.number);
            const levelcheck::BoardPrint print = levelcheck::boardPrint(*l.level);
            return std::any_of(made.begin(), made.end(), [&](const auto& m) {
                return levelcheck::likeness(m, print).sameness >= levelcheck::kNearCopy;
            });
        });
        if (!found[i].empty())
            if (auto l = content::parseLevel(found[i].front().json, "x.json", 1); l.level)
                made.push_back(levelcheck::boardPrint(*l.level));
    }
    for (size_t i = 0; i < plan->size(); ++i) {
        const int n = (*plan)[i].target.number;
        if (found[i].empty()) {
            std::cerr << "levelgen: level " << n << ": no candidate passed the model\n";
            missing = true;
            continue;
        }
        writeText(dir / fileName(n), found[i].front().json);
        tried[n] = 0;
        pending.push_back(n);
        std::printf("level %d: score %.1f (plan %.1f), %d moves\n", n, found[i].front().score,
                    (*plan)[i].score, found[i].front().moves);
    }
    if (!replay)
        return missing ? 1 : 0;

    // The proof, and the next candidate for each level it fails, until each passes.
    while (!pending.empty()) {
        levelcheck::CheckOptions options;
        options.dir = dir;
        options.jobs = jobs;
        options.only = pending;
        levelcheck::CheckReport report = levelcheck::checkFolder(options);
        std::vector<int> failed;
        for (int n : pending) {
            // By file name: a plan with a gap before it leaves the file another number in the
            // folder, where the game plays it (--arrange numbers them without gaps).
            auto entry = std::find_if(report.levels.begin(), report.levels.end(),
                                      [&](const auto& l) { return l.file == fileName(n); });
            if (entry == report.levels.end()) {
                std::cerr << "levelgen: " << fileName(n) << " is gone from the folder\n";
                return 1;
            }
            const levelcheck::LevelReport& r = *entry;
            bool ok = r.replay && r.replay->won;
            for (const auto& f : r.faults)
                if (f.field != "levelinfo.RewardTime") {
                    std::printf("level %d candidate %zu: %s\n", n, tried[n], f.text().c_str());
                    ok = false;
                }
            if (ok) {
                double time = levelcheck::rewardTimeFor(r.replay->seconds, r.solution.moves.size());
                writeText(dir / fileName(n),
                          levelcheck::withRewardTime(readText(dir / fileName(n)), time));
                continue;
            }
            size_t i = size_t(std::find_if(plan->begin(), plan->end(),
                                           [&](const auto& e) { return e.target.number == n; }) -
                              plan->begin());
            if (++tried[n] >= found[i].size()) {
                // Every candidate failed: four times as many seeds, beyond those tried.
                std::vector<Candidate> more = candidates((*plan)[i], seed, count * 4);
                std::erase_if(more, [&](const Candidate& c) {
                    return std::any_of(found[i].begin(), found[i].end(),
                                       [&](const Candidate& f) { return f.json == c.json; });
                });
                if (more.empty()) {
                    std::cerr << "levelgen: level " << n << ": no candidate passed the proof\n";
                    return 1;
                }
                found[i].insert(found[i].end(), more.begin(), more.end());
            }
            writeText(dir / fileName(n), found[i][tried[n]].json);
            failed.push_back(n);
        }
        pending = failed;
    }
    std::puts(missing ? "every level made proven; some levels missing" : "every level proven");
    return missing ? 1 : 0;
}
