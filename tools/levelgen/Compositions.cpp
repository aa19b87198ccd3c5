/*
 * Draws the figures that composed boards are laid as. Each family is a function that adds pieces
 * (planks with the points where screws may go) and wishes for free holes to a shared sketch, and
 * compose finds one by name, runs it and scatters small shapes after it. Nothing here tests
 * whether pieces overlap, leave the board or crowd each other: the layout that reads the sketch
 * does that, refusing pieces and moving them to other depths. It takes pieces in order and stops
 * at the wanted count, so a family puts the parts that make its figure recognisable first. Random
 * draws come from one generator, so adding, dropping or reordering a draw changes what a given
 * seed makes after it.
 */
#include "tools/levelgen/Compositions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace levelgen {

using engine::Vec2;

namespace pieces {

namespace {

constexpr float kBarWidth = 0.8f;
constexpr float kEnd = 0.45f; ///< wood beyond an end opening
// Radius of an opening and the wood kept round it. Their sum, 0.36, fits within a bar's half width
// of 0.4 and within kEnd, so a bar can take an opening at either end.
constexpr float kOpening = 0.3f, kRim = 0.06f;

// Rounds to hundredths of a degree: atan2(1, 2) is 0.46365 radians, which comes out as 26.57.
float degrees(float radians) {
    return std::round(radians * 180 / std::numbers::pi_v<float> * 100) / 100;
}

// The mean of the corners, which is the centre of area for a triangle or a regular shape but not
// for every outline. An empty list gives the origin.
Vec2 centroid(const std::vector<Vec2>& points) {
    Vec2 c{0, 0};
    for (Vec2 p : points)
        c = c + p * (1.f / float(points.size()));
    return c;
}

} // namespace

// The points a and b are the end screws, not the ends of the wood, which runs kEnd further each
// way. From (0, 0) to (3, 4) the plank is 5.9 long, centred at (1.5, 2) and turned 53.13 degrees.
// Bars given the same end point share one hole there, and must then lie on different depths since
// their wood overlaps.
Piece bar(Vec2 a, Vec2 b, int depth, bool middle) {
    Piece out;
    content::PlankDesc& p = out.plank;
    const Vec2 d = b - a;
    p.size = {d.length() + 2 * kEnd, kBarWidth};
    p.cornerRadius = 0.39f;
    p.position = (a + b) * 0.5f;
    p.rotation = degrees(std::atan2(d.y, d.x));
    p.depth = depth;
    out.anchors = {a, b};
    // The middle comes after the ends because the layout keeps points in order and drops a new one
    // closer than kTargetGap to those before. On a bar with new ends it therefore counts from a
    // screw distance of about 2.9.
    if (middle)
        out.anchors.push_back(p.position);
    return out;
}

// Takes the corners of a convex outline in any order and sorts them by angle round their mean,
// counter-clockwise with y up. Corners must be distinct and none may lie straight between its
// neighbours, or a length below becomes zero and is divided by. The outline is stored relative to
// the centre, while the screw points stay in board coordinates.
Piece polygon(std::vector<Vec2> corners, int depth) {
    Piece out;
    const Vec2 c = centroid(corners);
    std::sort(corners.begin(), corners.end(), [&](Vec2 u, Vec2 v) {
        return std::atan2(u.y - c.y, u.x - c.x) < std::atan2(v.y - c.y, v.x - c.x);
    });
    content::PlankDesc& p = out.plank;
    p.polygonOutline = true;
    p.position = c;
    p.depth = depth;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 v = corners[i], prev = corners[(i + n - 1) % n], next = corners[(i + 1) % n];
        Vec2 u1 = prev - v, u2 = next - v;
        u1 = u1 * (1 / u1.length());
        u2 = u2 * (1 / u2.length());
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. Half the angle sets how far in the screw point goes, since a point on
        // the bisector is inset times sin(half) away from both edges. A right angle gives 0.36 /
        // 0.707 + 0.05, about 0.56; a 60 degree corner gives 0.36 / 0.5 + 0.05 = 0.77.
        const float half = std::acos(std::clamp(u1.x * u2.x + u1.y * u2.y, -1.f, 1.f)) / 2;
        // Deep enough inside the corner for an opening and its rim.
        const float inset = (kOpening + kRim) / std::sin(half) + 0.05f;
        Vec2 bisector = u1 + u2;
        bisector = bisector * (1 / bisector.length());
        out.anchors.push_back(v + bisector * inset);
        p.polygon.push_back(v - c);
    }
    return out;
}

// The radius reaches to the corners, not the sides, and angle is where the first corner points: a
// quarter turn puts it at the top.
Piece regular(Vec2 centre, float radius, int sides, float angle, int depth) {
    std::vector<Vec2> corners;
    for (int i = 0; i < sides; ++i) {
        const float a = angle + 2 * std::numbers::pi_v<float> * float(i) / float(sides);
        corners.push_back(centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    return polygon(corners, depth);
}

// An upright rectangle with a screw point kEnd in from both sides at each corner. On a 1.9 square
// the points are 1.0 apart and 1.41 across, all under kTargetGap, so at most one of them becomes a
// new hole; a 1.7 by 2.4 plate has them 1.5 apart vertically and can take two.
Piece plate(Vec2 centre, Vec2 size, int depth) {
    Piece out;
    content::PlankDesc& p = out.plank;
    p.size = size;
    p.cornerRadius = 0.3f;
    p.position = centre;
    p.depth = depth;
    const Vec2 h{size.x / 2 - kEnd, size.y / 2 - kEnd};
    out.anchors = {centre + Vec2{-h.x, -h.y}, centre + Vec2{h.x, -h.y}, centre + Vec2{h.x, h.y},
                   centre + Vec2{-h.x, h.y}};
    return out;
}

} // namespace pieces

namespace {

using namespace pieces;
constexpr float kPi = std::numbers::pi_v<float>;

// What a family draws with: the draw's random numbers and the request.
struct Pen {
    // A reference to the caller's generator, so draws made here carry on into whatever the caller
    // does next with it.
    std::mt19937& random;
    int planks, depths;
    bool polygons;
    Sketch sketch;

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool chance(float p) { return uniform(0, 1) < p; }
    // Wraps any k into 0 to depths - 1, negatives included: with 3 depths, 4 becomes 1 and -1
    // becomes 2. Needs depths of at least 1. With few depths two pieces meant to differ can land
    // on the same one, as depth(0) and depth(2) do with two; the layout then looks for another
    // depth.
    int depth(int k) const { return ((k % depths) + depths) % depths; }
    void add(Piece p) { sketch.pieces.push_back(std::move(p)); }
    void spot(Vec2 p) { sketch.freeSpots.push_back(p); }
    bool full() const { return int(sketch.pieces.size()) >= planks; }
    /// A small shape: a triangle, square or hexagon when polygons are asked for, else a plate.
    Piece knob(Vec2 at, int d, float size = 0.95f) {
        // The plate draws nothing from the generator while a polygon does, so switching polygons
        // also changes the later draws of the same seed.
        if (!polygons)
            return plate(at, {size * 1.9f, size * 1.9f}, d);
        // Four side counts, equally likely, pentagons included. A triangle gets the larger radius
        // because its sides pass much nearer its centre: at size 0.95 they are 0.64 away, against
        // 0.77 for the square.
        const int sides[] = {3, 4, 5, 6};
        const int s = sides[pick(4)];
        return regular(at, size * (s == 3 ? 1.35f : 1.15f), s, kPi / 2, d);
    }
};

// A rectangle of four bars that share their corner screws, braced and nested as the count
// asks, with a shape in the middle.
void frame(Pen& pen) {
    const float w = pen.uniform(2.7f, 3.6f), yb = pen.uniform(-5.f, -3.6f),
                yt = pen.uniform(2.6f, 4.f);
    const Vec2 a{-w, yb}, b{w, yb}, c{w, yt}, d{-w, yt};
    // Horizontals on one depth and uprights on the next, so they can overlap at the corners where
    // they share a hole. With these four first, a count of 4 gives the plain rectangle when all of
    // them fit.
    pen.add(bar(a, b, pen.depth(0), true));
    pen.add(bar(d, c, pen.depth(0), true));
    pen.add(bar(a, d, pen.depth(1), true));
    pen.add(bar(b, c, pen.depth(1), true));
    const float ym = (yb + yt) / 2;
    if (pen.chance(0.5f)) {
        pen.add(bar(a, c, pen.depth(2)));
        pen.add(bar(b, d, pen.depth(3)));
    }
    // The inner rectangle stands 1.5 in from the outer one, just over kTargetGap, so the short
    // ties added below can keep a screw at both ends.
    const float w2 = w - 1.5f, yb2 = yb + 1.5f, yt2 = yt - 1.5f;
    const Vec2 a2{-w2, yb2}, b2{w2, yb2}, c2{w2, yt2}, d2{-w2, yt2};
    pen.add(bar(a2, b2, pen.depth(2)));
    pen.add(bar(d2, c2, pen.depth(2)));
    pen.add(bar(a2, d2, pen.depth(3)));
    pen.add(bar(b2, c2, pen.depth(3)));
    pen.add(pen.knob({0, ym}, pen.depth(1), 0.8f));
    pen.add(bar({-w, ym}, {-w2, ym}, pen.depth(2)));
    pen.add(bar({w2, ym}, {w, ym}, pen.depth(2)));
    pen.add(bar({0, yt}, {0, yt2}, pen.depth(3)));
    pen.add(bar({0, yb}, {0, yb2}, pen.depth(3)));
    for (float x : {-w / 2, w / 2, 0.f})
        pen.spot({x, std::min(yt + 1.4f, 5.f)});
    pen.spot({-w + 0.75f, ym + 1.f});
    pen.spot({w - 0.75f, ym - 1.f});
}

// Bars laid one above the other, each tied to the next by a short upright on another depth.
void stack(Pen& pen) {
    // One column makes 13 pieces, seven bars and six uprights; larger counts get two narrower
    // columns.
    const int columns = pen.planks > 12 ? 2 : 1;
    for (int col = 0; col < columns; ++col) {
        const float cx = columns == 1 ? pen.uniform(-0.6f, 0.6f) : (col ? 2.f : -2.f);
        float half = columns == 1 ? pen.uniform(2.6f, 3.4f) : 1.6f;
        Vec2 prevL, prevR;
        for (int k = 0; k < 7; ++k) {
            // Rows 1.5 apart run from -4.8 up to 4.2, which leaves the two screws of an upright
            // further apart than kTargetGap.
            const float y = -4.8f + 1.5f * float(k);
            const float shift = columns == 1 ? pen.uniform(-0.5f, 0.5f) : 0;
            const Vec2 l{cx - half + shift, y}, r{cx + half + shift, y};
            pen.add(bar(l, r, pen.depth(0), half > 2.4f));
            // Ties alternate sides, left for odd k and right for even, and join the end screws of
            // neighbouring bars, so an upright leans when the rows are shifted or narrower.
            if (k > 0)
                pen.add(k % 2 ? bar(prevL, l, pen.depth(1)) : bar(prevR, r, pen.depth(1)));
            prevL = l;
            prevR = r;
            // Never below 0.8, which keeps a bar's end screws at least 1.6 apart.
            half = std::max(0.8f, half - pen.uniform(0.2f, 0.5f));
        }
    }
    pen.spot({3.6f, 4.4f});
    pen.spot({-3.6f, 4.4f});
    pen.spot({0, 5});
}

// A deck across the board on pillars, braced by triangles where they meet.
void bridge(Pen& pen) {
    const float deck = pen.uniform(0.f, 2.5f), w = 3.6f;
    pen.add(bar({-w, deck}, {-0.2f, deck}, pen.depth(0)));
    pen.add(bar({0.2f, deck}, {w, deck}, pen.depth(0)));
    const float pillars[] = {-w, w, -1.2f, 1.2f};
    for (float x : pillars)
        pen.add(bar({x, deck}, {x, -5.f}, pen.depth(1), true));
    for (float x : {-w, w}) {
        // Points the brace inward: +1 from the left pillar, -1 from the right one.
        const float s = x < 0 ? 1.f : -1.f;
        if (pen.polygons)
            pen.add(polygon({{x, deck - 0.2f}, {x + s * 1.9f, deck - 0.2f}, {x, deck - 2.1f}},
                            pen.depth(2)));
        else
            pen.add(bar({x, deck - 1.6f}, {x + s * 1.6f, deck}, pen.depth(2)));
    }
    // An arch of slanted bars under the deck's middle, and a rail above it.
    pen.add(bar({-1.2f, -2.f}, {0, -0.6f}, pen.depth(2)));
    pen.add(bar({0, -0.6f}, {1.2f, -2.f}, pen.depth(3)));
    pen.add(bar({-2.4f, deck + 1.5f}, {2.4f, deck + 1.5f}, pen.depth(1), true));
    pen.add(bar({-2.4f, deck}, {-2.4f, deck + 1.5f}, pen.depth(2)));
    pen.add(bar({2.4f, deck}, {2.4f, deck + 1.5f}, pen.depth(2)));
    pen.add(bar({-w, -3.5f}, {-1.2f, -3.5f}, pen.depth(2)));
    pen.add(bar({1.2f, -3.5f}, {w, -3.5f}, pen.depth(2)));
    pen.add(pen.knob({0, deck + 3.f}, pen.depth(0)));
    pen.spot({0, -4.6f});
    pen.spot({-2.4f, -1.8f});
    pen.spot({2.4f, -1.8f});
    pen.spot({-3.4f, 4.8f});
    pen.spot({3.4f, 4.8f});
}

// Treads rising to one side, each on a riser that shares its screw.
void stairs(Pen& pen) {
    // The whole figure is drawn once in terms of sx, which flips it to rise the other way.
    const bool right = pen.chance(0.5f);
    const float sx = right ? 1.f : -1.f, rise = pen.uniform(1.45f, 1.6f);
    const float run = pen.uniform(1.25f, 1.5f);
    Vec2 at{-sx * 3.6f, -5.f};
    // The run decides the number of treads: from -3.6 a run of 1.25 gives six before x passes 3.7,
    // and 1.5 gives five. The cap of seven is just a bound. A run below 1.45 brings a tread's ends
    // within kTargetGap, so the layout will not open new holes at both.
    for (int k = 0; k < 7 && std::abs(at.x) <= 3.7f; ++k) {
        const Vec2 next{at.x + sx * run, at.y + rise};
        pen.add(bar(at, {next.x, at.y}, pen.depth(0)));
        pen.add(bar({next.x, at.y}, next, pen.depth(1)));
        at = next;
    }
    // A rail along the stairs and the shapes left on the treads.
    const Vec2 foot{-sx * 3.6f, -3.5f};
    // Two rails parallel to the slope, 1.5 above it. The first spans steps 0 to 2 and the second 3
    // to 5, leaving one step open between them so that they do not meet on their shared depth.
    pen.add(bar(foot, foot + Vec2{sx * 2.f * run, 2.f * rise}, pen.depth(2)));
    pen.add(bar(foot + Vec2{sx * 3.f * run, 3.f * rise}, foot + Vec2{sx * 5.f * run, 5.f * rise},
                pen.depth(2)));
    for (int k = 1; k < 6; k += 2)
        pen.add(pen.knob({-sx * 3.6f + sx * run * (float(k) + 0.5f), -5.f + rise * float(k) + 1.f},
                         pen.depth(3), 0.6f));
    pen.spot({sx * 3.4f, -4.8f});
    pen.spot({sx * 2.f, -4.8f});
    pen.spot({-sx * 3.4f, 4.6f});
    pen.spot({sx * 0.5f, -3.2f});
}

// A house: walls, floor and a roof, a door and windows, a chimney.
void house(Pen& pen) {
    const float w = pen.uniform(2.6f, 3.4f), floor = pen.uniform(-5.f, -4.f),
                eaves = pen.uniform(0.4f, 1.6f);
    // The cap keeps the ridge under the highest place a hole may take, 5.05.
    const float top = std::min(eaves + pen.uniform(2.2f, 3.2f), 4.8f);
    pen.add(bar({-w, floor}, {w, floor}, pen.depth(0), true));
    pen.add(bar({-w, floor}, {-w, eaves}, pen.depth(1), true));
    pen.add(bar({w, floor}, {w, eaves}, pen.depth(1), true));
    if (pen.polygons)
        pen.add(
            polygon({{-w - 0.3f, eaves - 0.3f}, {w + 0.3f, eaves - 0.3f}, {0, top}}, pen.depth(2)));
    else {
        // The two slopes meet at the ridge screw, so they need different depths. Their feet reuse
        // the walls' top screws, whereas the triangular roof has its screw points inset and
        // overhangs the walls.
        pen.add(bar({-w, eaves}, {0, top}, pen.depth(2)));
        pen.add(bar({0, top}, {w, eaves}, pen.depth(3)));
    }
    pen.add(plate({0, floor + 1.3f}, {1.7f, 2.4f}, pen.depth(2))); // the door
    pen.add(plate({-w / 2 - 0.3f, eaves - 1.6f}, {1.6f, 1.6f}, pen.depth(3)));
    pen.add(plate({w / 2 + 0.3f, eaves - 1.6f}, {1.6f, 1.6f}, pen.depth(3)));
    // The chimney's end points are at most 1.4 apart, less than kTargetGap, so both cannot become
    // new holes.
    pen.add(bar({w / 2, top - 1.f}, {w / 2, std::min(top + 0.4f, 5.f)}, pen.depth(0)));
    pen.add(bar({-w, eaves}, {w, eaves}, pen.depth(0)));
    pen.add(bar({-w, floor + 2.4f}, {-1.3f, floor + 2.4f}, pen.depth(1)));
    pen.add(bar({1.3f, floor + 2.4f}, {w, floor + 2.4f}, pen.depth(1)));
    pen.add(pen.knob({-w + 0.2f, top + 0.1f}, pen.depth(1), 0.6f));
    pen.spot({-w / 2, floor + 1.1f});
    pen.spot({w / 2 + 0.3f, floor + 1.1f});
    pen.spot({-3.5f, 4.8f});
    pen.spot({3.5f, 4.8f});
    pen.spot({0, floor + 3.4f});
}

// A tree: a trunk on its ground, tiers of boughs narrowing to the top, fruit beside them.
void tree(Pen& pen) {
    const float x0 = pen.uniform(-0.4f, 0.4f);
    pen.add(bar({x0, -5.f}, {x0, -2.9f}, pen.depth(0)));
    pen.add(bar({x0 - 2.2f, -5.f}, {x0 + 2.2f, -5.f}, pen.depth(1)));
    // Tiers start at -2.5, -0.05 and 2.4 with half widths 3.4, 2.6 and 1.8. Each is 2 high and the
    // step is 2.45, so 0.45 stays free between one tip and the next base.
    float y = -2.5f, half = 3.4f;
    for (int tier = 0; tier < 3; ++tier) {
        const float top = y + 2.f;
        if (pen.polygons)
            pen.add(polygon({{x0 - half, y}, {x0 + half, y}, {x0, top}}, pen.depth(1 + tier)));
        else {
            // The feet are drawn in by 0.4 because the bar's wood continues 0.45 past its screw.
            pen.add(bar({x0 - half + 0.4f, y}, {x0, top}, pen.depth(1 + tier)));
            pen.add(bar({x0, top}, {x0 + half - 0.4f, y}, pen.depth(2 + tier)));
        }
        y += 2.45f;
        half -= 0.8f;
    }
    for (float s : {-1.f, 1.f}) {
        pen.add(bar({x0 + s * 1.5f, -3.6f}, {x0 + s * 3.3f, -2.6f}, pen.depth(2)));
        pen.add(pen.knob({x0 + s * 3.f, 1.2f}, pen.depth(3), 0.55f));
        pen.add(pen.knob({x0 + s * 2.6f, 3.6f}, pen.depth(0), 0.55f));
    }
    pen.spot({x0 - 3.f, -4.4f});
    pen.spot({x0 + 3.f, -4.4f});
    pen.spot({-3.5f, 4.9f});
    pen.spot({3.5f, 4.9f});
    pen.spot({x0, 5.f});
}

// A ring of bars around a hub, corner screws shared; spokes to the hub when the count asks.
void ring(Pen& pen) {
    // A ring of n sides makes 2n + 1 pieces: 11, 13 or 17 with 5, 6 or 8 sides. The remainder of a
    // larger count has to come from the shapes compose adds.
    const int sides = pen.planks >= 12 ? 8 : pen.planks >= 8 ? 6 : 5;
    const Vec2 c{pen.uniform(-0.3f, 0.3f), pen.uniform(-1.f, 0.6f)};
    const float r = std::min(3.7f, 5.f - c.y - 0.2f), turn = pen.uniform(0, kPi);
    std::vector<Vec2> v;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2 * kPi * float(i) / float(sides);
        v.push_back(c + Vec2{std::cos(a) * r, std::sin(a) * r * 1.15f});
    }
    // Neighbours alternate between two depths because they overlap at their shared corner. With
    // five sides the last bar and the first both ask for depth 0, so the layout must find the last
    // one another place.
    for (int i = 0; i < sides; ++i)
        pen.add(bar(v[size_t(i)], v[size_t((i + 1) % sides)], pen.depth(i % 2)));
    pen.add(pen.knob(c, pen.depth(2), 0.9f));
    // Spokes run from a corner screw inward and stop at 42 percent of the way out from the centre,
    // leaving the middle to the hub.
    for (int i = 0; i < sides; ++i)
        pen.add(bar(v[size_t(i)], c + (v[size_t(i)] - c) * 0.42f, pen.depth(2 + i % 2)));
    for (int i = 0; i < sides; i += 2)
        pen.spot(c + (v[size_t(i)] - c) * 0.5f + (v[size_t(i + 1) % v.size()] - c) * 0.5f);
    pen.spot({-3.6f, 5.f});
    pen.spot({3.6f, 5.f});
}

// Spokes that all hang on one screw in the middle, their rims held apart.
void wheel(Pen& pen) {
    const Vec2 c{0, pen.uniform(-0.8f, 0.4f)};
    // Spokes on one screw lie on depths of their own.
    const int spokes = std::max(2, pen.depths);
    const float turn = pen.uniform(0, kPi);
    for (int i = 0; i < spokes; ++i) {
        const float a = turn + 2 * kPi * float(i) / float(spokes);
        const float len = i % 2 ? 2.4f : 3.5f;
        pen.add(bar(c, c + Vec2{std::cos(a) * len, std::sin(a) * len * 1.2f}, pen.depth(i)));
    }
    for (int i = 0; i < spokes; ++i) {
        // The half step puts each shape midway between two spokes.
        const float a = turn + 2 * kPi * (float(i) + 0.5f) / float(spokes);
        pen.add(pen.knob(c + Vec2{std::cos(a) * 2.6f, std::sin(a) * 3.f}, pen.depth(i + 1), 0.6f));
    }
    for (float x : {-3.6f, 3.6f}) {
        pen.add(bar({x, -5.f}, {x, -3.f}, pen.depth(0)));
        pen.add(bar({x, 3.5f}, {x, 5.f}, pen.depth(1)));
    }
    pen.spot({0, -5.f});
    pen.spot({-2.f, 5.f});
    pen.spot({2.f, 5.f});
    pen.spot({-3.6f, 0.5f});
    pen.spot({3.6f, 0.5f});
}

// A figure on the left drawn on a lattice, its mirror on the right, a spine between them.
void mirror(Pen& pen) {
    const float xs[] = {-3.6f, -2.1f, -0.75f};
    const float y0 = -5.f, dy = 1.6f;
    auto point = [&](int c, int r) { return Vec2{xs[c], y0 + dy * float(r)}; };
    std::vector<Piece> left;
    // Two more than half the count, as some pieces will not fit: 10 planks ask for 7 on the left,
    // which makes 14 with their mirrors and 15 with the spine.
    const int half = (pen.planks + 1) / 2 + 2;
    // Rejected draws add nothing, so the limit on tries is what guarantees an end; the left side
    // may then hold fewer than half.
    for (int tries = 0; int(left.size()) < half && tries < 80; ++tries) {
        const int c = pen.pick(3), r = pen.pick(7);
        const int kind = pen.pick(pen.polygons ? 4 : 3);
        const int dc = pen.pick(3) - 1, dr = pen.pick(3) - 1;
        const int d = pen.depth(int(left.size()));
        // A shape fills the cell up and right of its lattice point, so it needs a further column
        // and row. In the last ones the draw falls through and becomes a bar, as for kind 2.
        if (kind == 3 && c < 2 && r < 6) {
            left.push_back(pen.knob((point(c, r) + point(c + 1, r + 1)) * 0.5f, d, 0.6f));
            continue;
        }
        // Kind 0 stays in its row and kind 1 in its column; other kinds may change both. A zero
        // row step becomes 1 except for kind 0, so a bar of no length can arise there alone, when
        // dc is 0, and is rejected below.
        const int c2 = c + (kind == 1 ? 0 : dc), r2 = r + (kind == 0 ? 0 : dr == 0 ? 1 : dr);
        if (c2 < 0 || c2 > 2 || r2 < 0 || r2 > 6 || (c2 == c && r2 == r))
            continue;
        left.push_back(bar(point(c, r), point(c2, r2), d));
    }
    for (const Piece& p : left) {
        pen.add(p);
        Piece m = p;
        m.plank.position.x = -m.plank.position.x;
        // Mirroring left to right turns a bar at 30 degrees into one at 150. A polygon carries its
        // direction in its corners, which are flipped themselves, so it needs no turn.
        m.plank.rotation = m.plank.polygonOutline ? 0 : 180 - m.plank.rotation;
        for (Vec2& q : m.plank.polygon)
            q.x = -q.x;
        // Flipping x reverses the way the corners run; reversing the list restores the
        // counter-clockwise order polygon() gave them.
        std::reverse(m.plank.polygon.begin(), m.plank.polygon.end());
        for (Vec2& q : m.anchors)
            q.x = -q.x;
        // The twin directly follows its original, so stopping at the wanted count splits at most
        // one pair.
        pen.add(m);
    }
    pen.add(bar({0, -5.f}, {0, pen.uniform(-1.f, 4.f)}, pen.depth(pen.pick(4))));
    pen.spot({0, 5.f});
    pen.spot({-1.8f, 5.f});
    pen.spot({1.8f, 5.f});
}

// Bars crossing as a fence's lattice, each diamond's crossing on two depths.
void weave(Pen& pen) {
    const float step = pen.uniform(2.2f, 2.6f);
    const float y0 = -5.f, y1 = pen.uniform(1.f, 3.f);
    const int n = 4;
    for (int i = 0; i < n; ++i) {
        const float x = -3.6f + float(i) * step;
        // Stops at the board's edge: a step of 2.2 gives three crossings and 2.6 gives two, so n
        // is an upper bound. Neighbouring cells share their edge points; tiny rounding differences
        // do not matter, as the layout treats points within 0.05 as one hole.
        if (x + step > 3.8f)
            break;
        pen.add(bar({x, y0}, {x + step, y1}, pen.depth(0)));
        pen.add(bar({x + step, y0}, {x, y1}, pen.depth(1)));
    }
    pen.add(bar({-3.6f, y1}, {3.6f, y1}, pen.depth(2), true));
    pen.add(bar({-3.6f, y0}, {3.6f, y0}, pen.depth(2), true));
    const float ym = (y0 + y1) / 2;
    // These centres are the crossings themselves, so each shape lies over the two bars that meet
    // there.
    for (float x = -3.6f + step / 2; x < 3.6f; x += step)
        pen.add(pen.knob({x, ym}, pen.depth(3), 0.5f));
    pen.add(bar({-3.6f, y1 + 1.5f}, {-1.f, y1 + 1.5f}, pen.depth(0)));
    pen.add(bar({1.f, y1 + 1.5f}, {3.6f, y1 + 1.5f}, pen.depth(0)));
    pen.spot({0, 5.f});
    pen.spot({-2.4f, 5.f});
    pen.spot({2.4f, 5.f});
    pen.spot({-3.6f, ym});
    pen.spot({3.6f, ym});
}

// Uprights of many heights on a ground bar, some capped: a town's skyline.
void skyline(Pen& pen) {
    const float ground = pen.uniform(-5.f, -4.4f);
    std::vector<float> xs;
    for (float x = -3.6f; x <= 3.65f; x += 1.45f)
        xs.push_back(x);
    pen.add(bar({xs.front(), ground}, {xs.back(), ground}, pen.depth(0)));
    std::vector<float> heights;
    for (float x : xs) {
        const float h = ground + pen.uniform(3.f, 8.f);
        // Capped at 4 to leave room for the shape placed 1 above each upright.
        heights.push_back(std::min(h, 4.f));
        pen.add(bar({x, ground}, {x, heights.back()}, pen.depth(1), heights.back() - ground > 5));
    }
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // The lower of the two heights, so the link shares the top screw of the shorter upright
        // and crosses the taller one lower down.
        const float y = std::min(heights[i], heights[i + 1]);
        pen.add(bar({xs[i], y}, {xs[i + 1], y}, pen.depth(2)));
    }
    for (size_t i = 0; i < xs.size(); ++i)
        pen.add(pen.knob({xs[i], std::min(heights[i] + 1.f, 5.f)}, pen.depth(3), 0.55f));
    // Starts at 1 where the links above start at 0, so the two sets tie alternate gaps and
    // together join the whole row.
    for (size_t i = 1; i + 1 < xs.size(); i += 2)
        pen.add(bar({xs[i], ground + 1.5f}, {xs[i + 1], ground + 1.5f}, pen.depth(2)));
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        pen.spot({(xs[i] + xs[i + 1]) / 2, ground + 0.9f});
}

// A chain of bars, each hung on the one before by a shared screw, zigzagging down.
void chain(Pen& pen) {
    const int strands = pen.planks > 10 ? 2 : 1;
    for (int s = 0; s < strands; ++s) {
        Vec2 at{strands == 1 ? pen.uniform(-1.f, 1.f) : (s ? 1.9f : -1.9f), 4.6f};
        const float reach = strands == 1 ? 3.f : 1.6f;
        // Each link drops 1.3 to 1.9, so the way from 4.6 to below -4.5 takes five links at the
        // fastest and about seven at the slowest; the height ends the loop, not the nine.
        for (int k = 0; k < 9 && at.y > -4.5f; ++k) {
            const float dx = (k % 2 ? -1.f : 1.f) * pen.uniform(1.f, reach);
            Vec2 next{std::clamp(at.x + dx, -3.7f, 3.7f), at.y - pen.uniform(1.3f, 1.9f)};
            // Only the last link is shortened by this: from -4.4 a drop of 1.9 would reach -6.3
            // and is held at -5.
            next.y = std::max(next.y, -5.f);
            pen.add(bar(at, next, pen.depth(k)));
            at = next;
        }
    }
    for (float x : {-3.4f, 3.4f})
        pen.add(pen.knob({x, -4.4f}, pen.depth(0), 0.7f));
    pen.add(bar({-1.f, -5.f}, {1.f, -5.f}, pen.depth(2)));
    pen.spot({-3.6f, 4.8f});
    pen.spot({3.6f, 4.8f});
    pen.spot({0, -3.6f});
    pen.spot({-3.6f, 0});
    pen.spot({3.6f, 0});
}

// Shapes laid as tiles of a floor: hexagons or squares side by side, on alternating depths.
void mosaic(Pen& pen) {
    const float r = 1.05f;
    // Spacing for tiles on the same depth: columns are 1.995 apart, and a hexagon is 1.82 wide and
    // a plate 1.9, so both leave more than the 0.08 the layout demands. Rows are 1.73 apart, less
    // than a plate's height, so plates of neighbouring rows overlap and need different depths.
    const float dx = r * 1.9f, dy = r * 1.65f;
    int k = 0;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 4; ++col) {
            const float x = -2.9f + float(col) * dx + (row % 2 ? dx / 2 : 0);
            const float y = -4.4f + float(row) * dy;
            // Drops the fourth tile of each row, which leaves 18.
            if (x > 3.f || y > 4.4f)
                continue;
            if (pen.polygons)
                pen.add(regular({x, y}, r, 6, kPi / 6, pen.depth(k++ + row)));
            else
                pen.add(plate({x, y}, {1.9f, 1.9f}, pen.depth(k++ + row)));
        }
    // Since the layout stops at the wanted count, unshuffled tiles would fill the floor from the
    // bottom. The shapes compose adds come later and stay behind the tiles.
    std::shuffle(pen.sketch.pieces.begin(), pen.sketch.pieces.end(), pen.random);
    pen.spot({-3.7f, 5.f});
    pen.spot({3.7f, 5.f});
    pen.spot({0, 5.f});
}

// Bricks in rows, each row one shorter and set on the joints of the row below.
void pyramid(Pen& pen) {
    const float brick = pen.uniform(1.45f, 1.8f);
    int rows = 0;
    // Rows hold 5, 4, 3, 2 and 1 bricks, so the count ends the loop after five.
    for (int count = 5; count > 0 && rows < 7; --count, ++rows) {
        const float y = -5.f + 1.5f * float(rows);
        const float x0 = -brick * float(count) / 2;
        for (int i = 0; i < count; ++i) {
            // Wide bricks overrun the board: at 1.8 the lowest row would reach 4.5, so its outer
            // two are left out and three remain.
            if (std::abs(x0 + brick * float(i + 1)) > 3.8f ||
                std::abs(x0 + brick * float(i)) > 3.8f)
                continue;
            // Bricks in a row share their end screws, so i in the depth puts neighbours on
            // different depths, and rows shifts the pattern from one row to the next.
            pen.add(bar({x0 + brick * float(i), y}, {x0 + brick * float(i + 1), y},
                        pen.depth(i + rows)));
        }
        // The row below starts half a brick further left, so this joins the left end points of
        // both rows.
        if (rows > 0)
            pen.add(bar({x0, y}, {x0 - brick / 2, y - 1.5f}, pen.depth(rows + 1)));
    }
    pen.add(pen.knob({0, -5.f + 1.5f * float(rows) + 0.3f}, pen.depth(1), 0.7f));
    pen.spot({-3.6f, 4.8f});
    pen.spot({3.6f, 4.8f});
    pen.spot({-3.6f, -1.f});
    pen.spot({3.6f, -1.f});
}

// A rocket: a body, its nose, fins, windows and the flame's stand.
void rocket(Pen& pen) {
    const float x0 = pen.uniform(-0.8f, 0.8f);
    pen.add(bar({x0 - 1.f, -3.2f}, {x0 - 1.f, 2.4f}, pen.depth(0), true));
    pen.add(bar({x0 + 1.f, -3.2f}, {x0 + 1.f, 2.4f}, pen.depth(0), true));
    if (pen.polygons)
        pen.add(polygon({{x0 - 1.5f, 2.f}, {x0 + 1.5f, 2.f}, {x0, 4.9f}}, pen.depth(1)));
    else {
        pen.add(bar({x0 - 1.f, 2.4f}, {x0, 4.2f}, pen.depth(1)));
        pen.add(bar({x0, 4.2f}, {x0 + 1.f, 2.4f}, pen.depth(2)));
    }
    for (float s : {-1.f, 1.f}) {
        // The mirrored fin needs no reordering of its corners, since polygon() sorts them itself.
        if (pen.polygons)
            pen.add(
                polygon({{x0 + s * 0.7f, -1.4f}, {x0 + s * 0.7f, -3.6f}, {x0 + s * 2.7f, -4.2f}},
                        pen.depth(2)));
        else
            pen.add(bar({x0 + s * 1.f, -1.6f}, {x0 + s * 2.6f, -3.8f}, pen.depth(2)));
    }
    pen.add(pen.knob({x0, 0.5f}, pen.depth(3), 0.6f));
    pen.add(pen.knob({x0, -1.5f}, pen.depth(3), 0.6f));
    pen.add(bar({x0 - 1.f, -3.2f}, {x0 + 1.f, -3.2f}, pen.depth(1)));
    pen.add(bar({x0 - 2.2f, -5.f}, {x0 + 2.2f, -5.f}, pen.depth(0)));
    // The lower point lies on the ground bar, which did not list it: the layout gives any plank
    // covering a new hole an opening there. The upper point is 1.0 from the body's feet, so with
    // holes at those feet it is too close to become one.
    pen.add(bar({x0, -3.2f}, {x0, -5.f}, pen.depth(2)));
    for (float s : {-1.f, 1.f}) {
        pen.add(pen.knob({x0 + s * 3.f, 3.6f}, pen.depth(1), 0.45f));
        pen.add(pen.knob({x0 + s * 3.2f, 0.5f}, pen.depth(2), 0.45f));
    }
    pen.spot({x0 - 3.f, -1.f});
    pen.spot({x0 + 3.f, -1.f});
    pen.spot({x0 - 2.8f, 5.f});
    pen.spot({x0 + 2.8f, 5.f});
}

// Two rows of arcs over the board, each arc's feet shared with its neighbour's.
void arches(Pen& pen) {
    for (int row = 0; row < 2; ++row) {
        const float base = row ? 0.6f : -4.6f, rise = pen.uniform(1.6f, 2.6f);
        // Three arches, with feet at -3.6, -1.2, 1.2 and 3.6. Each is two straight bars meeting at
        // the top, on neighbouring depths because they share that screw.
        for (float x = -3.6f; x < 3.5f; x += 2.4f) {
            const Vec2 l{x, base}, r{x + 2.4f, base}, top{x + 1.2f, base + rise};
            pen.add(bar(l, top, pen.depth(row * 2)));
            pen.add(bar(top, r, pen.depth(row * 2 + 1)));
        }
        pen.add(bar({-3.6f, base}, {3.6f, base}, pen.depth(row + 2), true));
    }
    for (float x = -2.4f; x < 3.f; x += 2.4f)
        pen.add(pen.knob({x, -1.8f}, pen.depth(0), 0.6f));
    pen.spot({-2.4f, -3.f});
    pen.spot({2.4f, -3.f});
    pen.spot({0, 5.f});
    pen.spot({-3.6f, 5.f});
    pen.spot({3.6f, 5.f});
}

using Family = void (*)(Pen&);
// Built on first use and then kept. A new family needs its function and an entry here; families()
// and compose() both read this map.
const std::map<std::string, Family>& table() {
    static const std::map<std::string, Family> t = {
        {"arches", arches}, {"bridge", bridge}, {"chain", chain},     {"frame", frame},
        {"house", house},   {"mirror", mirror}, {"mosaic", mosaic},   {"pyramid", pyramid},
        {"ring", ring},     {"rocket", rocket}, {"skyline", skyline}, {"stack", stack},
        {"stairs", stairs}, {"tree", tree},     {"weave", weave},     {"wheel", wheel},
    };
    return t;
}

} // namespace

const std::vector<std::string>& families() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // The map iterates in name order, so the list is alphabetical, and a new name shifts the
        // index of those after it.
        for (const auto& [name, f] : table())
            out.push_back(name);
        return out;
    }();
    return names;
}

std::optional<Sketch> compose(const std::string& family, int planks, int depths, bool polygons,
                              std::mt19937& random) {
    auto it = table().find(family);
    if (it == table().end())
        return std::nullopt;
    // At least one depth, since Pen::depth takes a remainder by it and pick needs a range that is
    // not empty.
    Pen pen{random, planks, std::max(1, depths), polygons, {}};
    it->second(pen);
    // Small shapes around the figure, as many as a large count may still need: stones on
    // its ground, stars in its sky; the builder keeps those that find room.
    std::vector<Vec2> room;
    // Five columns by seven rows, 35 places. The slack in the limits keeps the last column despite
    // rounding in the repeated additions.
    for (float x = -3.6f; x <= 3.65f; x += 1.8f)
        for (float y = -5.f; y <= 5.05f; y += 1.6f)
            room.push_back({x, y});
    std::shuffle(room.begin(), room.end(), random);
    // Adds one shape per wanted plank while places last, so for counts up to 35 this loop alone
    // satisfies the check below. Coming after the figure, these shapes are laid when the figure's
    // own pieces did not reach the count.
    for (size_t k = 0; k < room.size() && k < size_t(planks); ++k)
        pen.add(pen.knob(room[k], pen.pick(pen.depths), 0.6f));
    if (int(pen.sketch.pieces.size()) < planks)
        return std::nullopt;
    return pen.sketch;
}

} // namespace levelgen
