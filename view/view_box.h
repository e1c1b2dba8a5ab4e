// The small box and point operations the drawing view shares, the rounding rule of its pixels
// and the 3 x 3 region code of its clipping.
//
// Boxes are four floats left, top, right, bottom (Box of document/point.h). World boxes have
// top >= bottom (y grows upwards); screen boxes have top <= bottom. The empty world box is
// left = bottom = +3.37e38, top = right = -3.37e38. Pixel rectangles are UI_REGIONs.
#pragma once

#include <cstdint>

#include "document/point.h"
#include "platform/kit/region.h"

// A float pair: a world point (mm) or a screen point (pixels).
struct ViewPoint {
    float x;
    float y;
    bool operator==(const ViewPoint &o) const = default;
};

// Rounds halves away from zero: 0.5 gives 1, -0.5 gives -1, 2.4 gives 2. Beyond kRoundLimit
// the result saturates and not a number gives 0, so that a screen position of any value is
// defined and leaves room for a window's corner to be added.
inline constexpr int32_t kRoundLimit = 1 << 30;
int32_t RoundHalfAway(double x);

// Outcode of a point against a world box: bit 1 below, bit 2 left of, bit 4 above, bit 8 right
// of the box, 0 inside (edges count as inside). Two codes sharing a bit lie on the same outer
// side; a segment whose codes are both 0 lies inside.
int RegionCode3x3(float x, float y, const Box &box);

Box EmptyBox();
// Union of world boxes: the smaller left and bottom, the larger top and right.
Box BoxUnion(const Box &a, const Box &b);
// Overlap of world boxes (touching counts).
bool WorldBoxesOverlap(const Box &a, const Box &b);
// Overlap of screen boxes (touching counts).
bool ScreenBoxesOverlap(const Box &a, const Box &b);
// The screen box outer holds inner wholly.
bool ScreenBoxContains(const Box &outer, const Box &inner);
// A point inside a box whose top <= bottom (a screen box), edges included.
bool PointInScreenBox(float x, float y, const Box &box);
// Left and top move out by d, right and bottom too (a negative d shrinks).
Box GrowScreenBox(const Box &box, float d);
UI_REGION GrowRegion(const UI_REGION &region, int n);
Box RegionToBox(const UI_REGION &region);
// Orders the edges: left <= right and top <= bottom.
Box NormaliseBox(const Box &box);
// Screen coordinates the display can take safely: a point strictly within +-1000, a box
// within -1000 to 1000 inclusive.
bool DrawablePoint(float x, float y);
bool DrawableBox(const Box &box);
// Intersection of pixel rectangles into result; false when it is empty.
bool IntersectRegions(const UI_REGION &a, const UI_REGION &b, UI_REGION &result);

inline ViewPoint PointSum(ViewPoint a, ViewPoint b) {
    return {a.x + b.x, a.y + b.y};
}
inline ViewPoint PointDifference(ViewPoint a, ViewPoint b) {
    return {a.x - b.x, a.y - b.y};
}
