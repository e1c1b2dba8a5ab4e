// The drawing view's box and point operations, its pixel rounding and its region code.
#include "view/view_box.h"

#include <algorithm>

int32_t RoundHalfAway(double x) {
    const double r = x >= 0 ? x + 0.5 : x - 0.5;
    // Only not a number differs from itself. This and the limits must come before the cast, which
    // is undefined for values that do not fit.
    if (!(r == r)) return 0;
    if (r >= double(kRoundLimit)) return kRoundLimit;
    if (r <= -double(kRoundLimit)) return -kRoundLimit;
    return int32_t(r);
}

int RegionCode3x3(float x, float y, const Box &box) {
    // Column by x (left of, within, right of), row by y (below, within, above).
    static const int code[9] = {3, 2, 6, 1, 0, 4, 9, 8, 12};
    int column = x < box.left ? 0 : (x <= box.right ? 1 : 2);
    int row = y < box.bottom ? 0 : (y <= box.top ? 1 : 2);
    // Three entries for each column: a point left of and above the box has column 0 and row 2,
    // giving entry 2, code 6 = 2 + 4.
    return code[column * 3 + row];
}

Box EmptyBox() {
    Box b;
    BoxSetEmpty(b);
    return b;
}

Box BoxUnion(const Box &a, const Box &b) {
    Box u = a;
    BoxAddBox(u, b);
    return u;
}

// On each axis the larger lower edge must not exceed the smaller upper one: 0 to 10 and 10 to 20
// meet at 10 and overlap. Here bottom is the lower edge, in screen boxes top is, so the two tests
// are not interchangeable.
bool WorldBoxesOverlap(const Box &a, const Box &b) {
    return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) <= std::min(a.top, b.top);
}

bool ScreenBoxesOverlap(const Box &a, const Box &b) {
    return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
           std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

bool ScreenBoxContains(const Box &outer, const Box &inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool PointInScreenBox(float x, float y, const Box &box) {
    return box.left <= x && x <= box.right && box.top <= y && y <= box.bottom;
}

// Shrinking by more than half the width crosses the edges: 0 to 4 with d = -3 gives left 3, right
// 1.
Box GrowScreenBox(const Box &box, float d) {
    return {box.left - d, box.top - d, box.right + d, box.bottom + d};
}

UI_REGION GrowRegion(const UI_REGION &r, int n) {
    return {int16_t(r.left - n), int16_t(r.top - n), int16_t(r.right + n), int16_t(r.bottom + n)};
}

Box RegionToBox(const UI_REGION &r) {
    return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}

// The result has screen order, so a world box comes out with top and bottom exchanged.
Box NormaliseBox(const Box &b) {
    return {std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
            std::max(b.top, b.bottom)};
}

// Not a number fails the comparisons and is refused too.
bool DrawablePoint(float x, float y) {
    return x > -1000.0f && x < 1000.0f && y > -1000.0f && y < 1000.0f;
}

bool DrawableBox(const Box &b) {
    auto in = [](float v) { return v >= -1000.0f && v <= 1000.0f; };
    return in(b.left) && in(b.top) && in(b.right) && in(b.bottom);
}

// The result is written even when false is returned, and then has crossed or touching edges.
bool IntersectRegions(const UI_REGION &a, const UI_REGION &b, UI_REGION &result) {
    result.left = std::max(a.left, b.left);
    result.top = std::max(a.top, b.top);
    result.right = std::min(a.right, b.right);
    result.bottom = std::min(a.bottom, b.bottom);
    return !result.Empty();
}
