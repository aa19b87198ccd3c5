/*
 * Writes search results as JSON text, one level a line under a head line, and reads them back.
 * Each toJson has a reader that mirrors it key by key, so a field added to a struct must go into
 * both; one left out of toJson is also invisible to sameResult, which compares the JSON. The
 * readers use at(), which throws on a missing key, and load turns such an exception into an empty
 * cache and a reason.
 */
#include "tools/levelcheck/SearchCache.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace levelcheck {

namespace {

using nlohmann::json;

// JSON has no NaN: an angle that may rest anywhere is kept as null.
json angles(const std::vector<float>& degrees) {
    // Starts as an array, so that a list without angles is written as [] and not as null.
    json out = json::array();
    for (float d : degrees)
        out.push_back(std::isnan(d) ? json(nullptr) : json(d));
    return out;
}

std::vector<float> anglesFrom(const json& j) {
    std::vector<float> out;
    // Undoes angles(): {90, NaN} is written as [90.0, null] and read back as the same two values,
    // since a float widened to a double keeps its value.
    for (const auto& d : j)
        out.push_back(d.is_null() ? std::numeric_limits<float>::quiet_NaN() : d.get<float>());
    return out;
}

json toJson(const Solution& s) {
    json moves = json::array();
    // A move is kept by position as [from, to]: from hole 0 to hole 3 is [0, 3]. A negative
    // target, for a screw that leaves the board, is kept as it is.
    for (const Move& m : s.moves)
        moves.push_back({m.from, m.to});
    json drops = json::array();
    for (const BoardModel::Drop& d : s.dropped)
        drops.push_back({{"planks", d.planks},
                         {"hang", angles(d.hangDegrees)},
                         {"cover", d.cover},
                         {"caught", d.caught},
                         {"caughtHang", angles(d.caughtDegrees)}});
    return {{"found", s.found},       {"moves", moves},           {"brokenAfter", s.brokenAfter},
            {"dropped", drops},       {"states", s.states},       {"exhaustive", s.exhaustive},
            {"shortest", s.shortest}, {"branching", s.branching}, {"deadEnds", s.deadEnds}};
}

Solution solutionFrom(const json& j) {
    Solution s;
    s.found = j.at("found");
    for (const auto& m : j.at("moves"))
        s.moves.push_back({m.at(0), m.at(1)});
    s.brokenAfter = j.at("brokenAfter").get<std::vector<int>>();
    for (const auto& d : j.at("dropped")) {
        BoardModel::Drop drop;
        drop.planks = d.at("planks").get<std::vector<int>>();
        drop.hangDegrees = anglesFrom(d.at("hang"));
        drop.cover = d.at("cover");
        drop.caught = d.at("caught").get<std::vector<int>>();
        drop.caughtDegrees = anglesFrom(d.at("caughtHang"));
        s.dropped.push_back(std::move(drop));
    }
    s.states = j.at("states");
    s.exhaustive = j.at("exhaustive");
    s.shortest = j.at("shortest");
    s.branching = j.at("branching");
    s.deadEnds = j.at("deadEnds");
    return s;
}

json toJson(const Difficulty& d) {
    return {{"moves", d.moves},
            {"deadEnds", d.deadEnds},
            {"firstMoves", d.firstMoves},
            {"winningFirst", d.winningFirst},
            {"firstKnown", d.firstKnown},
            {"restarts", d.restarts},
            {"restartsCapped", d.restartsCapped},
            {"score", d.score}};
}

Difficulty difficultyFrom(const json& j) {
    Difficulty d;
    d.moves = j.at("moves");
    d.deadEnds = j.at("deadEnds");
    d.firstMoves = j.at("firstMoves");
    d.winningFirst = j.at("winningFirst");
    d.firstKnown = j.at("firstKnown");
    d.restarts = j.at("restarts");
    d.restartsCapped = j.at("restartsCapped");
    d.score = j.at("score");
    return d;
}

json toJson(const SearchResult& r) {
    json lines = json::array();
    for (const BombLine& l : r.bombLines)
        lines.push_back(
            {{"bomb", l.bomb}, {"solution", toJson(l.solution)}, {"moveNames", l.moveNames}});
    // A fault is kept as [field, message] and read back by position in resultFrom, so the order of
    // the two must stay the same on both sides.
    json faults = json::array();
    for (const SearchFault& f : r.faults)
        faults.push_back({f.field, f.message});
    return {{"solution", toJson(r.solution)},
            {"moveNames", r.moveNames},
            {"difficulty", toJson(r.difficulty)},
            {"bombLines", lines},
            {"faults", faults}};
}

SearchResult resultFrom(const json& j) {
    SearchResult r;
    r.solution = solutionFrom(j.at("solution"));
    r.moveNames = j.at("moveNames").get<std::vector<std::string>>();
    r.difficulty = difficultyFrom(j.at("difficulty"));
    for (const auto& l : j.at("bombLines"))
        r.bombLines.push_back({l.at("bomb"), solutionFrom(l.at("solution")),
                               l.at("moveNames").get<std::vector<std::string>>()});
    for (const auto& f : j.at("faults"))
        r.faults.push_back({f.at(0), f.at(1)});
    return r;
}

} // namespace

std::string contentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // The byte is taken as unsigned, so one of 0x80 or more does not spread its sign over the high
    // bits; the product wraps modulo 2^64, as the hash needs.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

SearchCache SearchCache::load(const std::filesystem::path& path, size_t maxStates,
                              std::string& unusable) {
    SearchCache cache(maxStates);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return cache;
    // The first line names the checker and the budget; then one level a line.
    std::string line;
    try {
        // An empty file leaves an empty line here, which json::parse rejects: it ends as "cannot
        // be read", unlike a missing file, which gives no reason.
        std::getline(in, line);
        const json head = json::parse(line);
        if (head.at("checker") != checkerHash()) {
            unusable = "written by another checker";
            return cache;
        }
        if (head.at("maxStates") != maxStates) {
            unusable = "written with another state budget";
            return cache;
        }
        while (std::getline(in, line)) {
            if (line.empty())
                continue;
            const json entry = json::parse(line);
            const std::string file = entry.at("file");
            // Two lines for one file: two caches merged line by line.
            if (cache.m_entries.count(file)) {
                unusable = "keeps " + file + " twice";
                // A fresh cache, so that the entries read before this line are dropped as well:
                // the file counts as a whole or not at all.
                return SearchCache(maxStates);
            }
            cache.put(file, {entry.at("hash"), resultFrom(entry.at("result"))});
        }
    } catch (const json::exception& e) {
        unusable = std::string("cannot be read: ") + e.what();
        return SearchCache(maxStates);
    }
    return cache;
}

// The pointer leads into the map: it holds while the cache lives and is not moved or assigned to,
// and a later put for the same file changes the result it points at.
const SearchResult* SearchCache::find(const std::string& file, const std::string& hash) const {
    auto it = m_entries.find(file);
    return it != m_entries.end() && it->second.hash == hash ? &it->second.result : nullptr;
}

bool SearchCache::save(const std::filesystem::path& path, std::string& error) const {
    // All the text is made before the file is opened, since opening truncates it: if dump()
    // throws, as it does on a string that is not UTF-8, the old file is still whole.
    std::ostringstream text;
    text << json{{"checker", checkerHash()}, {"maxStates", m_maxStates}}.dump() << "\n";
    for (const auto& [file, entry] : m_entries)
        text << json{{"file", file}, {"hash", entry.hash}, {"result", toJson(entry.result)}}.dump()
             << "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text.str();
    // Closing flushes the buffer, so a write that fails this late still shows in the stream state
    // tested below.
    out.close();
    if (!out)
        error = "cannot write " + path.string();
    return bool(out);
}

bool sameResult(const SearchResult& a, const SearchResult& b) {
    // NaN never equals itself, but as JSON both sides hold null, so results with such angles can
    // still match.
    return toJson(a) == toJson(b);
}

} // namespace levelcheck
