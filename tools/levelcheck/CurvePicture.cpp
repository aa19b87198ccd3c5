/*
 * Draws the checked levels as a bar chart of scores, with rows of marks beneath it, and saves it
 * as a PNG. A first pass over the scores fixes the vertical scale, and the number of levels and
 * mechanics fixes the size of the surface. Background, grid, bars and marks are then painted in
 * that order, each over the last, all through one rectangle helper. The marks come from a table
 * that pairs a colour with a test on the level description.
 */
#include "tools/levelcheck/CurvePicture.h"

#include "engine/render/PngFile.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace levelcheck {

namespace {

constexpr int kColumn = 6; // pixels per level
constexpr int kPlot = 360; // height of the score plot
constexpr int kRow = 14;   // height of a mechanic's row
constexpr int kMargin = 12;

// One row of marks: its colour and the test that puts a level in it. The place in the table is the
// row's place in the picture, top to bottom.
struct Mechanic {
    Uint8 r, g, b;
    std::function<bool(const content::LevelDesc&)> uses;
};

// A plank held by a single screw swings as it lifts.
bool swings(const content::LevelDesc& l) {
    for (const auto& p : l.planks) {
        // Counts the screws that sit in this plank's openings when the level starts. Openings h1
        // and h2 with a screw in h1 alone give 1, so the plank swings; screws in both give 2.
        int held = 0;
        for (const auto& id : p.openings)
            for (const auto& s : l.screws)
                held += s.hole == id ? 1 : 0;
        if (held == 1)
            return true;
    }
    return false;
}

const std::array<Mechanic, 5> kMechanics = {{
    {214, 170, 60, [](const auto& l) { return l.key.has_value(); }}, // the lock
    {120, 170, 90,
     [](const auto& l) {
         // Some plank differing from the first is enough to show two depths. With no planks the
         // test is not called, so the first is not read.
         return std::any_of(l.planks.begin(), l.planks.end(),
                            [&](const auto& p) { return p.depth != l.planks[0].depth; });
     }},                                                               // depth and order
    {90, 150, 210, swings},                                            // swinging planks
    {200, 80, 80, [](const auto& l) { return !l.fakeHoles.empty(); }}, // fake holes
    {160, 110, 200,
     [](const auto& l) {
         return std::any_of(l.planks.begin(), l.planks.end(),
                            [](const auto& p) { return p.polygonOutline; });
     }}, // polygons
}};

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGB(s->format, r, g, b));
}

} // namespace

bool drawCurve(const CheckReport& report, const std::filesystem::path& file, std::string& error) {
    const int levels = int(report.levels.size());
    // Starting at 1 keeps the scale above zero when no level has a score: it then rounds up to
    // 100. A best score of 234 gives 300.
    double top = 1;
    for (const auto& r : report.levels)
        top = std::max(top, r.score);
    top = std::ceil(top / 100) * 100;
    const int width = 2 * kMargin + levels * kColumn;
    const int rows = int(kMechanics.size());
    const int height = 3 * kMargin + kPlot + rows * kRow;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    fill(s, 0, 0, width, height, 250, 247, 240);
    // Grid: a line every 100 of score, a column every 10 levels.
    for (int v = 0; v <= int(top); v += 100)
        fill(s, kMargin, kMargin + kPlot - int(kPlot * v / top), levels * kColumn, 1, 215, 210,
             200);
    // Level n is column n - 1, and half a column more centres the line on its bar. Each 50th line
    // is darker.
    for (int n = 10; n <= levels; n += 10)
        fill(s, kMargin + (n - 1) * kColumn + kColumn / 2, kMargin, 1,
             kPlot + 2 * kMargin / 3 + rows * kRow, n % 50 ? 225 : 170, n % 50 ? 220 : 165,
             n % 50 ? 210 : 160);
    for (int i = 0; i < levels; ++i) {
        const LevelReport& r = report.levels[size_t(i)];
        const int x = kMargin + i * kColumn;
        // Rows of pixels count downwards, so a taller bar starts at a smaller y. A score of 150 on
        // a scale of 300 takes 180 of the 360 pixels and starts at 192.
        const int y = kMargin + kPlot - int(kPlot * r.score / top);
        // The first 40 columns get a lighter bar colour.
        const bool hand = i < 40;
        fill(s, x + 1, y, kColumn - 2, kMargin + kPlot - y, hand ? 196 : 150, hand ? 150 : 120,
             hand ? 100 : 90);
        if (!r.level)
            continue;
        for (int m = 0; m < rows; ++m)
            if (kMechanics[size_t(m)].uses(*r.level))
                fill(s, x + 1, 2 * kMargin + kPlot + m * kRow + 2, kColumn - 2, kRow - 4,
                     kMechanics[size_t(m)].r, kMechanics[size_t(m)].g, kMechanics[size_t(m)].b);
    }
    // The result is kept so that the surface is freed whether or not the file was written.
    const bool ok = engine::savePngFile(s, file.string(), error);
    SDL_FreeSurface(s);
    return ok;
}

} // namespace levelcheck
