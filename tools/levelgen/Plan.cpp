/*
 * Reads the text of a plan into entries, line by line, checking ranges and family names on the
 * way. The first line that does not read ends the parse with its number in `error`, and the
 * entries gathered so far are dropped.
 */
#include "tools/levelgen/Plan.h"

#include "tools/levelgen/Compositions.h"

#include <algorithm>
#include <sstream>

namespace levelgen {

namespace {

bool knownFamily(const std::string& name) {
    const auto& all = families();
    return std::find(all.begin(), all.end(), name) != all.end();
}

} // namespace

std::optional<std::vector<PlanEntry>> parsePlan(const std::string& text, std::string& error) {
    std::vector<PlanEntry> out;
    std::istringstream lines(text);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNo;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        PlanEntry e;
        std::string mechanics;
        if (!(in >> e.target.number))
            continue; // blank or comment
        Target& t = e.target;
        std::string rest;
        // The family is optional: when none is left to read, the stream fails, so the read into
        // `rest` fails too and the line passes. A word after a known family is refused.
        if (!(in >> t.planks >> t.depths >> t.freeHoles >> mechanics >> e.score) ||
            ((in >> t.family) && !knownFamily(t.family)) || (in >> rest) || t.number < 1 ||
            t.planks < 1 || t.planks > 24 || t.depths < 1 || t.depths > 4 || t.freeHoles < 0) {
            error = "line " + std::to_string(lineNo) + ": " + line;
            return std::nullopt;
        }
        // The swing when no mechanic sets it. With both swing and hang listed, the later one wins.
        t.swing = 0.15;
        std::istringstream names(mechanics);
        for (std::string m; std::getline(names, m, ',');) {
            if (m == "lock")
                t.lock = true;
            else if (m == "fake")
                t.fakeHoles = true;
            else if (m == "poly")
                t.polygons = true;
            else if (m == "swing")
                t.swing = 0.7;
            else if (m == "hang")
                t.swing = 1;
            else if (m != "-") {
                error = "line " + std::to_string(lineNo) + ": no mechanic \"" + m + "\"";
                return std::nullopt;
            }
        }
        out.push_back(e);
    }
    return out;
}

} // namespace levelgen
