// The areas a changed frame draws again.
#include "engine/render/DirtyAreas.h"

#include <gtest/gtest.h>

using engine::Rect;

namespace {

// Areas that overlap count twice, so for non-empty ones the sum is never less than the surface
// they cover.
float total(const std::vector<Rect>& rs) {
    float sum = 0;
    for (auto& r : rs)
        sum += r.w * r.h;
    return sum;
}

// True only if a single area holds r whole; two areas that cover it between them do not count. An
// intersection equal to r means that nothing was cut off.
bool covers(const std::vector<Rect>& rs, const Rect& r) {
    for (auto& a : rs)
        if (a.intersect(r) == r)
            return true;
    return false;
}

TEST(RenderDirtyAreas, FarApartStaySeparateNearTogetherJoinAndEveryChangeIsCovered) {
    struct Case {
        const char* name;
        std::vector<Rect> in;
        size_t areas;
    };
    // The area that one more pass is weighed against. The side by side pair joins to 201 x 100 =
    // 20,100, only 100 more than apart, so one pass wins; opposite corners would join to 1000 x
    // 1800.
    const float pass = 100.f * 100.f;
    const Case cases[] = {
        {"two planks at opposite corners", {{0, 0, 100, 100}, {900, 1700, 100, 100}}, 2},
        {"a plank's old and new place, overlapping", {{0, 0, 100, 100}, {20, 10, 100, 100}}, 1},
        {"side by side, cheaper as one pass", {{0, 0, 100, 100}, {101, 0, 100, 100}}, 1},
        {"empty ones are nothing to draw", {{0, 0, 0, 50}, {5, 5, 10, -1}}, 0},
        {"a cluster and a far one", {{0, 0, 50, 50}, {40, 40, 50, 50}, {1000, 1800, 30, 30}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Rect> out = engine::mergeAreas(c.in, pass, 4);
        EXPECT_EQ(out.size(), c.areas);
        for (const Rect& r : c.in)
            if (!r.empty())
                EXPECT_TRUE(covers(out, r));
    }
}

TEST(RenderDirtyAreas, ManyScatteredChangesJoinDownToTheMostPassesAtTheLeastArea) {
    std::vector<Rect> in;
    for (int i = 0; i < 12; ++i) // a row of twelve small changes across the screen
        in.push_back({float(i) * 90.f, 500.f + float(i % 2) * 700.f, 20, 20});
    // With a pass weighed at only 10, no two of these are worth joining, so it is the limit of
    // four that forces them together.
    const std::vector<Rect> out = engine::mergeAreas(in, 10.f, 4);
    ASSERT_EQ(out.size(), 4u);
    for (const Rect& r : in)
        EXPECT_TRUE(covers(out, r));
    // The union of everything would be most of the screen; the four areas are far less.
    EXPECT_LT(total(out), 0.5f * 1010.f * 720.f);
}

} // namespace
