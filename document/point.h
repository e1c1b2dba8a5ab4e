// Contour points, point lists and boxes: the single-precision geometry of the drawing.
#pragma once

#include <cmath>
#include <cstdint>

#include "document/node_pool.h"
#include "platform/kit/list.h"

// Box in millimetres; top is the largest y (y grows upwards).
struct Box {
    float left;
    float top;
    float right;
    float bottom;
};

// The empty box: widening it by any point or box gives exactly that point or box.
constexpr float kBoxEmptyLow = 3.37e38f;
constexpr float kBoxEmptyHigh = -3.37e38f;

// Point flags.
enum : uint16_t {
    PF_SYNC = 0x0001,        // n-th sync point of A matches the n-th of B
    PF_CLASS_X = 0x0002,     // direction class; a left-right mirror toggles it
    PF_CLASS_Y = 0x0004,     // direction class; a top-bottom mirror toggles it
    PF_SELECTED = 0x0010,    // point mark of the selection; the corner tool's corner mark
    PF_STOP = 0x0100,        // the wire halts here during the cut
    PF_CORNER_WORK = 0x1000, // working mark of the corner tool
    PF_KERF = 0x4000,        // point of a kerf path
    PF_PROJECTED = 0x8000,   // point of a projected path
};

inline int16_t MaxShort(int16_t a, int16_t b) {
    return a > b ? a : b;
}
inline int16_t MinShort(int16_t a, int16_t b) {
    return a < b ? a : b;
}
// On equal arguments both return the second one, so the sign of a zero follows b.
inline float MaxFloat(float a, float b) {
    return a > b ? a : b;
}
inline float MinFloat(float a, float b) {
    return a < b ? a : b;
}

void BoxSetEmpty(Box &box);
void BoxAddPoint(Box &box, float x, float y);
void BoxAddBox(Box &box, const Box &other);
bool BoxDiffers(const Box &a, const Box &b);
float BoxWidth(const Box &box);
float BoxHeight(const Box &box);
// Whether stored coordinates can stand for a place: neither is infinite or not a number. A
// drawing file whose values fail this is damaged.
inline bool FiniteCoordinates(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}
inline bool BoxFinite(const Box &box) {
    return FiniteCoordinates(box.left, box.top) && FiniteCoordinates(box.right, box.bottom);
}

// Points come from a pool of their own.
class gpoint : public UI_ELEMENT, public PooledNode<gpoint> {
public:
    gpoint() = default;
    gpoint(float x_, float y_) : x(x_), y(y_) {}
    gpoint(const gpoint &other) = default;
    gpoint &operator=(const gpoint &other) = default;

    gpoint *Next() const { return static_cast<gpoint *>(UI_ELEMENT::Next()); }
    gpoint *Previous() const { return static_cast<gpoint *>(UI_ELEMENT::Previous()); }

    float x = 0; // mm
    float y = 0; // mm
    uint16_t flags = 0;
    // In a contour: a value kept and stored with the point (0 = none). In a kerf or projected
    // path: the contour point it derives from, as 1 + its 0-based index in the contour
    // (0 = none); see PointLinkFromIndex.
    uint32_t link = 0;
};

inline uint32_t PointLinkFromIndex(int index) {
    return index < 0 ? 0u : uint32_t(index) + 1;
}
inline int PointIndexFromLink(uint32_t link) {
    return int(link) - 1;
} // -1 = none

// An ordered list of points that owns them, with their box.
class P_LIST : public UI_LIST {
public:
    P_LIST() { BoxSetEmpty(box); }

    gpoint *First() const { return static_cast<gpoint *>(UI_LIST::First()); }
    gpoint *Last() const { return static_cast<gpoint *>(UI_LIST::Last()); }
    gpoint *Get(int index) const { return static_cast<gpoint *>(UI_LIST::Get(index)); }

    void RecalcBox();
    // Closed contours repeat their first point as the last one, so the seam is skipped: after
    // the last point comes the second, before the first the second-to-last.
    gpoint *NextWrapped(const gpoint *point) const;
    gpoint *PrevWrapped(const gpoint *point) const;

    Box box; // valid after RecalcBox
};
