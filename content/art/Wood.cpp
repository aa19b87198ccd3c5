/*
 * Paints a wood grain pixel by pixel: wavy sine rings, fine streaks and a few dark knots that bend
 * the rings around them. One seeded generator feeds both noise lattices and then the knots, so
 * adding or reordering draws changes the picture for every seed.
 */
#include "content/art/Wood.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content::art {

namespace {

/// Smooth value noise over a wrapping lattice.
class Noise {
public:
    Noise(engine::Random& r, int n) : m_n(n), m_v(size_t(n * n)) {
        for (auto& v : m_v)
            v = r.range(0.f, 1.f);
    }
    float at(float x, float y) const {
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - float(x0), fy = y - float(y0);
        auto v = [&](int i, int j) {
            // The double remainder also wraps negative indices: with n 8, -1 becomes 7.
            return m_v[size_t(((j % m_n + m_n) % m_n) * m_n + ((i % m_n + m_n) % m_n))];
        };
        // Eases the fraction with zero slope at both ends, so the lattice cells show no creases.
        auto s = [](float t) { return t * t * (3 - 2 * t); };
        float a = engine::lerp(v(x0, y0), v(x0 + 1, y0), s(fx));
        float b = engine::lerp(v(x0, y0 + 1), v(x0 + 1, y0 + 1), s(fx));
        return engine::lerp(a, b, s(fy));
    }

private:
    int m_n;
    std::vector<float> m_v;
};

} // namespace

std::shared_ptr<engine::Sprite> makeWoodTexture(uint32_t seed, int width, int height) {
    engine::Random rnd(seed);
    Noise coarse(rnd, 8), fine(rnd, 32);
    auto tex = engine::Sprite::make(width, height);
    struct Knot {
        float x, y, r;
    };
    std::vector<Knot> knots;
    for (int i = 0, n = rnd.range(1, 3); i < n; ++i)
        knots.push_back({rnd.range(0.1f, 0.9f) * float(width),
                         rnd.range(0.2f, 0.8f) * float(height), rnd.range(4.f, 9.f)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float u = float(x) / float(width), v = float(y) / float(height);
            float warp = coarse.at(u * 3, v * 4) * 2.5f;
            for (auto& k : knots) {
                // The bulge reaches three times further along the grain than across it, so rings
                // sweep around a knot.
                float dx = (float(x) - k.x) / (k.r * 3), dy = (float(y) - k.y) / k.r;
                warp += 1.5f * std::exp(-(dx * dx + dy * dy));
            }
            // Nine rings down the height; a warp of 1 shifts them by one whole ring.
            float ring = std::sin((v * 9 + warp) * engine::kPi * 2);
            float grain = fine.at(u * 64, v * 8);
            // Before knots, light stays between 0.755 and 0.965.
            float light = 0.86f + 0.07f * ring + 0.07f * (grain - 0.5f);
            for (auto& k : knots) {
                // Scaling the vertical distance flattens the knot; darkening is 0.25 at its centre
                // and fades to none at its edge.
                float d = std::hypot(float(x) - k.x, (float(y) - k.y) * 1.4f);
                if (d < k.r)
                    light -= 0.25f * (1 - d / k.r);
            }
            light = std::clamp(light, 0.f, 1.f);
            uint8_t* p = tex->pixel(x, y);
            // Green and blue are scaled down for a warm tint: light 0.86 gives 219, 203, 184.
            p[0] = uint8_t(255 * light);
            p[1] = uint8_t(255 * light * 0.93f);
            p[2] = uint8_t(255 * light * 0.84f);
            p[3] = 255;
        }
    return tex;
}

} // namespace content::art
