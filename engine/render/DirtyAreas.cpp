#include "engine/render/DirtyAreas.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

float areaOf(const Rect& r) {
    return r.w * r.h;
}

// What joining i and j adds to the cost of drawing them: negative when the join saves.
float joinCost(const std::vector<Rect>& rs, size_t i, size_t j, float passCost) {
    return areaOf(unite(rs[i], rs[j])) - areaOf(rs[i]) - areaOf(rs[j]) - passCost;
}

} // namespace

Rect unite(const Rect& a, const Rect& b) {
    const float l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const float r = std::max(a.right(), b.right()), bottom = std::max(a.bottom(), b.bottom());
    return {l, t, r - l, bottom - t};
}

std::vector<Rect> mergeAreas(std::vector<Rect> areas, float passCost, size_t maxAreas) {
    // One pass that joins each rectangle into the first it pays to join: most frames have
    // a few clusters, and this keeps the cost linear in the changes.
    std::vector<Rect> out;
    for (const Rect& r : areas) {
        if (r.empty())
            continue;
        out.push_back(r);
        for (bool joined = true; joined && out.size() > 1;) {
            joined = false;
            for (size_t i = 0; i + 1 < out.size(); ++i)
                if (joinCost(out, i, out.size() - 1, passCost) <= 0) {
                    out[i] = unite(out[i], out.back());
                    out.pop_back();
                    std::swap(out[i], out.back()); // the grown one may now join others
                    joined = true;
                    break;
                }
        }
    }
    // Then the joins that add least, down to the most passes worth making.
    maxAreas = std::max<size_t>(maxAreas, 1);
    while (out.size() > maxAreas) {
        float best = std::numeric_limits<float>::infinity();
        size_t bi = 0, bj = 1;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (float c = joinCost(out, i, j, passCost); c < best) {
                    best = c;
                    bi = i;
                    bj = j;
                }
        out[bi] = unite(out[bi], out[bj]);
        out.erase(out.begin() + std::ptrdiff_t(bj));
    }
    return out;
}

} // namespace engine
