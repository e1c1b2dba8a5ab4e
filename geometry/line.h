// Straight segments in double precision, the chains built from them, and the intersection of
// two straight lines.
//
// Chains of `line` carry a contour through the kerf offset, the A/B synchronisation and the
// contour offset tool. Coordinates are millimetres with y growing upwards; angles are radians in
// (-pi, pi] as the two-argument arc tangent returns them, the zero vector having angle 0.
#pragma once

#include <cstdint>

#include "document/dpoint.h"
#include "document/node_pool.h"
#include "document/point.h"
#include "platform/kit/list.h"

// Line flags beyond the copied point flags.
enum : uint16_t {
    LF_SYNC = PF_SYNC,  // segment starts at a synchronisation point
    LF_MARKED = 0x0010, // marked stretch of the contour offset tool
    LF_STOP = PF_STOP,  // carried through to written-back points
    LF_KERF = PF_KERF,  // set on kerf path points when written back
};

// One straight segment of a chain; segments come from a pool of their own.
class line : public UI_ELEMENT, public PooledNode<line> {
public:
    line();
    line(float x1, float y1, float x2, float y2, uint16_t flags, gpoint *source);
    line(dpoint start, dpoint end, uint16_t flags, gpoint *source);

    line *Next() const { return static_cast<line *>(UI_ELEMENT::Next()); }
    line *Previous() const { return static_cast<line *>(UI_ELEMENT::Previous()); }

    // Stores the current direction in angle and shifts the segment by distance to the left of
    // that direction (a negative distance shifts to the right). Distances below 0.0001 in
    // magnitude only update the angle.
    void Offset(float distance);

    double LengthOf() const { return Length(end - start); }
    double Direction() const { return Angle(end - start); }

    dpoint start;
    dpoint end;
    uint16_t flags = 0;
    float offset = 0;         // mm the segment was shifted by; 0 = not shifted
    gpoint *source = nullptr; // contour point the segment starts at; null for made-up segments
    double angle = 0;         // direction at the last Offset call
    Box box;                  // kept empty
};

// A chain of segments; it owns them.
class LINE_CHAIN : public UI_LIST {
public:
    line *First() const { return static_cast<line *>(UI_LIST::First()); }
    line *Last() const { return static_cast<line *>(UI_LIST::Last()); }
    line *Get(int index) const { return static_cast<line *>(UI_LIST::Get(index)); }
};
