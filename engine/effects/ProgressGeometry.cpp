/*
 * Computes which part of the unit square a bar or a radial sweep shows at a given fraction. Inputs
 * are clamped to 0–1 first. The radial fan collects the corners the sweep has passed and closes
 * with the point where its final ray leaves the square.
 */
#include "engine/effects/ProgressGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
constexpr float kTwoPi = 6.283185307179586f;
// Infinities become 0 as well as NaN, not 1.
float clampFraction(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Clockwise angle from 12 o'clock of p seen from m, in [0, 2π).
float clockAngle(Vec2 m, Vec2 p) {
    // Passing x before y measures from the upward axis, clockwise.
    float a = std::atan2(p.x - m.x, p.y - m.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from m at clockwise angle `a` leaves the unit square.
Vec2 exitPoint(Vec2 m, float a) {
    const Vec2 d(std::sin(a), std::cos(a));
    // The nearest edge the ray heads towards is the exit; axes it barely moves along are skipped
    // to avoid dividing by almost zero.
    float t = 1e9f;
    if (d.x > 1e-7f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-7f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, -m.y / d.y);
    Vec2 p = m + d * t;
    return {clampFraction(p.x), clampFraction(p.y)};
}
}  // namespace

Rect progressBarRect(float alpha, Vec2 midpoint, Vec2 rate) {
    alpha = clampFraction(alpha);
    const Vec2 m(clampFraction(midpoint.x), clampFraction(midpoint.y));
    const Vec2 r(clampFraction(rate.x), clampFraction(rate.y));
    // At alpha 0.25, rate 1 gives width 0.25 and rate 0.5 gives 0.625.
    const float w = 1 - r.x * (1 - alpha);
    const float h = 1 - r.y * (1 - alpha);
    return Rect(m.x * (1 - w), m.y * (1 - h), w, h);
}

std::vector<Vec2> progressRadialFan(float alpha, Vec2 midpoint, bool reverse) {
    alpha = clampFraction(alpha);
    std::vector<Vec2> fan;
    if (alpha <= 0) return fan;
    Vec2 m(clampFraction(midpoint.x), clampFraction(midpoint.y));
    if (reverse) m.x = 1 - m.x;  // sweep the mirror image clockwise, then mirror back
    const float sweep = alpha * kTwoPi;
    const Vec2 top(m.x, 1);
    fan.push_back(m);
    fan.push_back(top);
    // Clockwise from the top right, so the fan's points come out in sweep order. From the centre
    // at alpha 0.25 only (1, 1) is passed, and the fan ends at (1, 0.5).
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (const Vec2& c : corners) {
        if (c == m || c == top) continue;
        if (clockAngle(m, c) < sweep) fan.push_back(c);
    }
    // A full sweep closes exactly on its starting point, free of rounding.
    fan.push_back(alpha >= 1 ? top : exitPoint(m, sweep));
    if (reverse)
        for (Vec2& p : fan) p.x = 1 - p.x;
    return fan;
}

float fanArea(const std::vector<Vec2>& fan) {
    float area = 0;
    // Absolute values make the result independent of winding, so reversed fans measure the same;
    // fewer than three points give 0.
    for (size_t i = 2; i < fan.size(); ++i) {
        const Vec2 a = fan[i - 1] - fan[0], b = fan[i] - fan[0];
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

}  // namespace eng
