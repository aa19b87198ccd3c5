/*
 * Measures how far apart two sRGB colours are as the straight-line distance between their CIELAB
 * coordinates. Both go through toLab, which undoes the sRGB curve on each channel, mixes the
 * channels to XYZ and bends the result into Lab.
 */
#include "tools/levelcheck/ColourContrast.h"

#include <cmath>

namespace levelcheck {

namespace {

double linear(float channel) {
    const double c = channel;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Near black a straight line replaces the cube root, whose slope would grow without limit; both
// give 6/29 where they meet.
double labCurve(double t) {
    constexpr double d = 6.0 / 29;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
}

} // namespace

Lab toLab(engine::Color c) {
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    // sRGB to XYZ, over the D65 white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    // The three weights add up to 1, so white already has y = 1 and needs no division.
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE(engine::Color x, engine::Color y) {
    const Lab p = toLab(x), q = toLab(y);
    return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

} // namespace levelcheck
