/*
 * Measures how alike boards look by turning each into bitmaps of its planks and holes and counting
 * shared cells. boardPrint samples a level once and stores the map with its mirrored and shifted
 * copies; likeness lays the first board's plain map over every copy of the second and keeps the
 * best score. runLikeness does so for each pair of levels in a run. The check for repeated
 * families uses no maps, only the levels' family names and their distance in the list.
 */
#include "tools/levelcheck/Sameness.h"

#include "tools/levelcheck/Geometry.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>

namespace levelcheck {

namespace {

// The grid: quarter units over the board.
constexpr float kCell = 0.25f, kLeft = -5.f, kBottom = -7.f;
// 40 columns of 0.25 span x from -5 to 5, and 56 rows span y from -7 to 7. The mirror in moved()
// swaps columns end for end, which is a mirror about x = 0 only while the grid is centred there.
constexpr int kCols = 40, kRows = 56;
constexpr int kShift = 4;          ///< cells each way: one unit
constexpr int kShiftStep = 2;      ///< half a unit
// More than half a cell's diagonal (about 0.18), so a hole anywhere on the grid marks at least one
// cell.
constexpr float kHoleMark = 0.45f; ///< a hole marks the cells this near its centre

// Rounds up to whole words; 2240 cells fill exactly 35.
size_t words() {
    return size_t(kCols * kRows + 63) / 64;
}

// Cells are stored row by row: column 3 of row 2 is cell 83, so bit 19 of word 1. Cells off the
// grid are dropped, which lets moved() push a map over the edge without checks of its own.
void set(std::vector<std::uint64_t>& bits, int c, int r) {
    if (c < 0 || c >= kCols || r < 0 || r >= kRows)
        return;
    const size_t i = size_t(r * kCols + c);
    bits[i / 64] |= std::uint64_t(1) << (i % 64);
}

bool get(const std::vector<std::uint64_t>& bits, int c, int r) {
    if (c < 0 || c >= kCols || r < 0 || r >= kRows)
        return false;
    const size_t i = size_t(r * kCols + c);
    return (bits[i / 64] >> (i % 64)) & 1;
}

// The map moved by whole cells, mirrored about the board's middle first when asked.
std::vector<std::uint64_t> moved(const std::vector<std::uint64_t>& bits, bool mirror, int dc,
                                 int dr) {
    // The mirror comes before the shift: column 0 mirrors to 39, and a shift of -4 then puts it at
    // 35, while +4 pushes it off the grid.
    std::vector<std::uint64_t> out(words(), 0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (get(bits, c, r))
                set(out, (mirror ? kCols - 1 - c : c) + dc, r + dr);
    return out;
}

// Returns the cells set in both maps and those set in at least one: 0110 and 0011 give 1 and 3.
// The maps must have the same number of words.
std::pair<int, int> overlap(const std::vector<std::uint64_t>& a,
                            const std::vector<std::uint64_t>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += std::popcount(a[i] & b[i]);
        either += std::popcount(a[i] | b[i]);
    }
    return {both, either};
}

} // namespace

BoardPrint boardPrint(const content::LevelDesc& level) {
    BoardPrint::Maps as{std::vector<std::uint64_t>(words(), 0),
                        std::vector<std::uint64_t>(words(), 0)};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            // The centre of the cell; cell (0, 0) is sampled at (-4.875, -6.875).
            const engine::Vec2 at{kLeft + (float(c) + 0.5f) * kCell,
                                  kBottom + (float(r) + 0.5f) * kCell};
            if (std::any_of(level.planks.begin(), level.planks.end(),
                            [&](const auto& q) { return plankDistance(q, at) < 0; }))
                set(as.planks, c, r);
            if (std::any_of(level.holes.begin(), level.holes.end(),
                            [&](const auto& h) { return (h.position - at).length() < kHoleMark; }))
                set(as.holes, c, r);
        }
    BoardPrint p;
    // The plain board must come first, because likeness takes the front variant as its base. The
    // loop then skips that case: five shifts each way, plain and mirrored, make 50 variants in
    // all.
    p.variants.push_back(as);
    for (bool mirror : {false, true})
        for (int dc = -kShift; dc <= kShift; dc += kShiftStep)
            for (int dr = -kShift; dr <= kShift; dr += kShiftStep)
                if (mirror || dc || dr)
                    p.variants.push_back({moved(as.planks, mirror, dc, dr),
                                          moved(as.holes, mirror, dc, dr), mirror,
                                          float(dc) * kCell, float(dr) * kCell});
    return p;
}

Likeness likeness(const BoardPrint& a, const BoardPrint& b) {
    Likeness best;
    const BoardPrint::Maps& base = a.variants.front();
    for (const BoardPrint::Maps& v : b.variants) {
        const auto [pb, pe] = overlap(base.planks, v.planks);
        const auto [hb, he] = overlap(base.holes, v.holes);
        // Both maps are pooled into one ratio, so the one with more cells weighs more: 300 of 400
        // plank cells and 20 of 40 hole cells give 320 / 440, about 0.73. Two boards with nothing
        // on them count as the same.
        const double s = pe + he ? double(pb + hb) / double(pe + he) : 1;
        // On a tie the earlier variant stays, so an unmoved match is preferred to a shifted or
        // mirrored one.
        if (s > best.sameness)
            best = {s, v.mirrored, v.dx, v.dy};
    }
    return best;
}

RunLikeness runLikeness(const std::vector<content::LevelDesc>& levels) {
    std::vector<BoardPrint> prints;
    for (const auto& l : levels)
        prints.push_back(boardPrint(l));
    RunLikeness out;
    for (size_t j = 1; j < levels.size(); ++j) {
        // A level gets one fault, for the first earlier level it nearly copies. The inner loop
        // still runs on, since the closest pair may come later.
        bool named = false;
        for (size_t i = 0; i < j; ++i) {
            const Likeness k = likeness(prints[i], prints[j]);
            if (k.sameness > out.closest.sameness) {
                out.closest = k;
                out.a = levels[i].file;
                out.b = levels[j].file;
            }
            if (k.sameness < kNearCopy || named)
                continue;
            named = true;
            char text[200];
            std::snprintf(text, sizeof text, "is a near copy of %s: sameness %.2f%s",
                          levels[i].file.c_str(), k.sameness, k.mirrored ? " after a mirror" : "");
            out.nearCopies.push_back(
                {levels[j].file, "level " + std::to_string(levels[j].number), "", text});
        }
    }
    return out;
}

std::vector<content::LevelError> familyRepeats(const std::vector<content::LevelDesc>& levels) {
    std::vector<content::LevelError> out;
    std::map<std::string, size_t> last;
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& f = levels[i].family;
        if (f.empty())
            continue;
        // With a window of 8, a family at positions 0 and 7 is a fault, at 0 and 8 it is not.
        if (auto it = last.find(f); it != last.end() && i - it->second < kFamilyWindow)
            out.push_back({levels[i].file, "level " + std::to_string(levels[i].number), "family",
                           "\"" + f + "\" again " + std::to_string(i - it->second) +
                               " levels after " + levels[it->second].file + " (at least " +
                               std::to_string(kFamilyWindow) + ")"});
        // Updated after a fault too, so the distance is counted from the latest use: positions 0,
        // 5 and 10 give two faults.
        last[f] = i;
    }
    return out;
}

} // namespace levelcheck
