/*
 * Judges a level's starting board in three separate passes and gathers what fails into one list,
 * which stays empty when the board reads well. BoardView supplies the geometry, the palette the
 * colours as drawn, and deltaE the contrast between two of them. No pass stops another, so one
 * plank can be reported several times.
 */
#include "tools/levelcheck/Readability.h"

#include "content/level/BoardLook.h"
#include "tools/levelcheck/BoardView.h"
#include "tools/levelcheck/ColourContrast.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace levelcheck {

namespace palette = content::palette;

namespace {

// Zero-based index into the level's planks: 2 and "colour" give "planks[2].colour".
std::string plankField(size_t i, const char* field) {
    return "planks[" + std::to_string(i) + "]." + field;
}

} // namespace

std::vector<content::LevelError> readabilityFaults(const content::LevelDesc& level) {
    std::vector<content::LevelError> out;
    auto fault = [&](std::string field, std::string message) {
        out.push_back({level.file, "level " + std::to_string(level.number), std::move(field),
                       std::move(message)});
    };
    const auto& planks = level.planks;
    const BoardView view(level);
    // Shared by all passes: each message is copied into a std::string before the next one
    // overwrites it, and text past 239 characters is cut.
    char text[240];
    for (size_t i = 0; i < planks.size(); ++i) {
        const float share = view.shownShareAtStart(int(i));
        if (share < kMinShownShare) {
            std::snprintf(text, sizeof text,
                          "\"%s\" shows %.0f %% of itself at the start (at least %.0f %%)",
                          planks[i].id.c_str(), 100 * double(share), 100 * double(kMinShownShare));
            fault(plankField(i, "position"), text);
        }
    }
    // The front plank takes the blame, once for each pair it fails in.
    for (auto [back, front] : view.overlaps()) {
        const double e = deltaE(palette::plankFace(planks[size_t(back)]),
                                palette::plankFace(planks[size_t(front)]));
        if (e < kMinPlankContrast) {
            std::snprintf(text, sizeof text,
                          "\"%s\" lies over \"%s\" and looks alike: a contrast of delta E %.1f (at "
                          "least %.0f)",
                          planks[size_t(front)].id.c_str(), planks[size_t(back)].id.c_str(), e,
                          kMinPlankContrast);
            fault(plankField(size_t(front), "colour"), text);
        }
    }
    // Holes filled at the start; an opening whose id is not among them shows a free hole.
    std::set<std::string> screwed;
    for (const auto& s : level.screws)
        screwed.insert(s.hole);
    for (size_t i = 0; i < planks.size(); ++i) {
        const auto& p = planks[i];
        // One free hole is enough; a plank without openings gives false and is skipped.
        const bool overFreeHole = std::any_of(p.openings.begin(), p.openings.end(),
                                              [&](const auto& id) { return !screwed.count(id); });
        if (!overFreeHole)
            continue;
        const double rim =
            deltaE(palette::shaded(p.colour, palette::kPlankOutline), palette::kBackboard);
        const double face = deltaE(palette::plankFace(p), palette::kBackboard);
        // The weaker contrast decides: rim 12 and face 30 fail at 12, and the message names the
        // rim. A tie names the face.
        if (std::min(rim, face) < kMinOpeningContrast) {
            std::snprintf(text, sizeof text,
                          "an opening of \"%s\" over a free hole looks like a free hole on the "
                          "board: its %s differs by delta E %.1f (at least %.0f)",
                          p.id.c_str(), rim < face ? "rim" : "face", std::min(rim, face),
                          kMinOpeningContrast);
            fault(plankField(i, "colour"), text);
        }
    }
    return out;
}

} // namespace levelcheck
