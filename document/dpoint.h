// Points in double precision and the intersection of two straight lines. Coordinates are
// millimetres with y growing upwards; angles are radians in (-pi, pi] as the two-argument arc
// tangent returns them, the zero vector having angle 0.
#pragma once

#include <cstdint>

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
