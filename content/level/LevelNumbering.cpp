/*
 * Gives level files their numbers by name and reports where the run from 1 breaks. listLevelFiles
 * collects matching names from the folder and hands them to numberLevelFiles, which parses each
 * number, sorts, and walks the result once for repeats and gaps. Both add to the caller's fault
 * list and still return the files that have a usable number.
 */
#include "content/level/LevelNumbering.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace content {

namespace {

/// Far past any run of levels, and short enough that no count of them overflows.
constexpr int kMaxLevelNumber = 99999;

std::optional<int> numberInName(std::string_view name) {
    constexpr std::string_view prefix = "level_", suffix = ".json";
    // The length must exceed prefix and suffix together, so "level_.json" is refused for having no
    // digit.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    long long number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // The value sticks at one past the limit, so a name with any count of digits cannot
        // overflow. The caller sees 100000 and reports it as too large.
        number = std::min<long long>(number * 10 + (c - '0'), kMaxLevelNumber + 1LL);
    }
    return int(number);
}

std::string levels(int first, int last) {
    return first == last ? "level " + std::to_string(first)
                         : "levels " + std::to_string(first) + " to " + std::to_string(last);
}

} // namespace

std::vector<NumberedLevelFile> numberLevelFiles(const std::vector<std::filesystem::path>& files,
                                                std::vector<LevelError>& faults) {
    std::vector<NumberedLevelFile> numbered;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const std::optional<int> number = numberInName(name);
        if (!number)
            faults.push_back({name, "no level", "", "a level file is named level_<number>.json"});
        else if (*number == 0)
            faults.push_back({name, "level 0", "", "level numbers start at 1"});
        else if (*number > kMaxLevelNumber)
            faults.push_back(
                {name, "no level", "",
                 "the number is past the last one allowed, " + std::to_string(kMaxLevelNumber)});
        else
            numbered.push_back({path, *number});
    }
    // By number, and within one number by name, so the fault names the same file each time.
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
        return a.number != b.number ? a.number < b.number : a.path.filename() < b.path.filename();
    });
    int expected = 1;
    for (size_t i = 0; i < numbered.size(); ++i) {
        const NumberedLevelFile& f = numbered[i];
        const std::string name = f.path.filename().string();
        // Sorting put equal numbers side by side, so looking at the previous file is enough. Three
        // files numbered 4 give two faults, and `expected` stays at 5.
        if (i > 0 && numbered[i - 1].number == f.number) {
            faults.push_back(
                {name, levels(f.number, f.number), "",
                 "another file has this number: " + numbered[i - 1].path.filename().string()});
            continue;
        }
        // With files 1, 2 and 5, `expected` is 3 when 5 comes up: the fault names levels 3 to 4,
        // and counting goes on from 6, so one gap is reported once.
        if (f.number > expected)
            faults.push_back({name, levels(expected, f.number - 1), "",
                              "missing before it: level numbers run from 1 without a gap"});
        expected = f.number + 1;
    }
    return numbered;
}

std::vector<NumberedLevelFile> listLevelFiles(const std::filesystem::path& dir,
                                              std::vector<LevelError>& faults) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error code forms are used so that a missing or unreadable folder ends the loop and
    // becomes a fault instead of an exception.
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Every level_*.json counts, whatever it is: a pipe or a folder of that name left out
        // would renumber the levels after it. Reading it refuses it without opening it.
        std::string name = it->path().filename().string();
        if (name.starts_with("level_") && name.ends_with(".json"))
            files.push_back(it->path());
    }
    if (ec) {
        faults.push_back(
            {dir.filename().string(), "all levels", "", "cannot read the folder: " + ec.message()});
        // A listing that broke off halfway is dropped, since numbering it would report gaps that
        // may not exist.
        return {};
    }
    if (files.empty())
        faults.push_back({dir.filename().string(), "all levels", "", "no level_*.json files"});
    return numberLevelFiles(files, faults);
}

} // namespace content
