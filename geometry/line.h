// Straight segments in double precision, the chains built from them, and the intersection of
// two straight lines.
//
// Chains of `line` carry a contour through the kerf offset, the A/B synchronisation and the
// contour offset tool. Coordinates are millimetres with y growing upwards; angles are radians in
// (-pi, pi] as the two-argument arc tangent returns them, the zero vector having angle 0.
#pragma once

#include <cstdint>

#include "document/node_pool.h"
#include "document/point.h"
#include "platform/kit/list.h"

// A point in double precision.
struct dpoint {
    double x = 0; // mm
    double y = 0; // mm
};

inline dpoint operator+(dpoint a, dpoint b) {
    return {a.x + b.x, a.y + b.y};
}
inline dpoint operator-(dpoint a, dpoint b) {
    return {a.x - b.x, a.y - b.y};
}
inline bool operator==(dpoint a, dpoint b) {
    return a.x == b.x && a.y == b.y;
}

// Direction of (x, y) in (-pi, pi]: a direction along -x is +pi whatever the sign of a zero y.
double Angle(double x, double y);
inline double Angle(dpoint v) {
    return Angle(v.x, v.y);
}
// Brings an angle difference into (-pi, pi], so that directions on both sides of -x compare
// as neighbours and not as two turns apart.
double NormalizeAngle(double a);
double Length(dpoint v);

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

// Flag bits of IntersectLines.
enum : uint8_t {
    IL_CROSS = 0x01,     // the lines intersect
    IL_ON_A = 0x02,      // the point lies on segment A1A2 (0.1 tolerance)
    IL_ON_B = 0x04,      // the point lies on segment B1B2 (0.1 tolerance)
    IL_BEHIND_A1 = 0x08, // the point lies behind A1, on the side away from A2
    IL_BEYOND_B2 = 0x10, // the point lies beyond B2, on the side away from B1
};
// Flag bits of IntersectLinesExtended.
enum : uint8_t {
    ILX_BEYOND_A2 = 0x01,     // beyond A2 seen from A1; alone when the segments share an end
    ILX_NOT_BEHIND_B1 = 0x02, // not behind B1 seen from B2
};

// Intersection of the straight lines through A1A2 and B1B2. Parallel and antiparallel lines
// give (0, 0) and flag byte 0; segments sharing an end point give that point and 0x07. flags
// may be null.
dpoint IntersectLines(dpoint a1, dpoint a2, dpoint b1, dpoint b2, uint8_t *flags);
// The same point with the flag bits ILX_*.
dpoint IntersectLinesExtended(dpoint a1, dpoint a2, dpoint b1, dpoint b2, uint8_t *flags);
