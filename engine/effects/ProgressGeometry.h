#pragma once
// The shapes a progress timer shows, in unit coordinates of its sprite (0,0 bottom-left,
// 1,1 top-right). Kept apart from the node so the geometry can be tested on its own.
#include <vector>

#include "engine/base/Types.h"

namespace eng {

// The visible rectangle of a bar at fraction `alpha` (0–1). Along an axis with change rate 1 the
// bar's extent is alpha, anchored at the midpoint's coordinate (0: grows from the low end and
// shrinks toward it); with rate 0 the axis stays full.
Rect progressBarRect(float alpha, Vec2 midpoint, Vec2 rate);

// The visible polygon of a radial timer at fraction `alpha` as a triangle fan: the midpoint,
// then the boundary from 12 o'clock swept clockwise (counter-clockwise when reversed) by
// alpha × 360°. Empty at 0; the full square's outline at 1.
std::vector<Vec2> progressRadialFan(float alpha, Vec2 midpoint, bool reverse);

// Area of a fan (for checks and tests).
float fanArea(const std::vector<Vec2>& fan);

}  // namespace eng
