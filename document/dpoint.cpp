// Points in double precision and the intersection of two straight lines.
//
// The flags that tell where the point lies take a line as vertical when |dx| < 1e-5 mm. Lines whose
// directions agree within 1e-5 rad, in the same or in the opposite sense, count as parallel: their
// intersection would lie farther away than any drawing reaches, and its computation would lose all
// precision.
#include "document/dpoint.h"

#include <cmath>
#include <numbers>

#include "document/point.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kVertical = 1e-5;      // mm: |dx| below this makes a line vertical
constexpr double kSameDirection = 1e-5; // rad
constexpr float kOnSegment = 0.1f;      // mm: tolerance of the on-segment flags

bool Parallel(dpoint a1, dpoint a2, dpoint b1, dpoint b2) {
    double d = std::fabs(NormalizeAngle(Angle(a2 - a1) - Angle(b2 - b1)));
    return d < kSameDirection || d > kPi - kSameDirection;
}

// The intersection proper; false for parallel lines. The point is found from the two direction
// vectors, so steep and nearly vertical lines keep their precision; it is the point of the slope
// form y = t x + c, only without its loss near the vertical.
bool Cross(dpoint a1, dpoint a2, dpoint b1, dpoint b2, dpoint &result) {
    result = {0, 0};
    if (Parallel(a1, a2, b1, b2)) return false;
    dpoint dA = a2 - a1, dB = b2 - b1, w = b1 - a1;
    double d = dA.x * dB.y - dA.y * dB.x;
    if (d == 0) return false;
    double t = (w.x * dB.y - w.y * dB.x) / d;
    result = {a1.x + t * dA.x, a1.y + t * dA.y};
    if (std::isfinite(result.x) && std::isfinite(result.y)) return true;
    result = {0, 0};
    return false;
}

bool OnSegment(dpoint p1, dpoint p2, dpoint v) {
    float x = float(v.x), y = float(v.y);
    float x1 = float(p1.x), y1 = float(p1.y), x2 = float(p2.x), y2 = float(p2.y);
    return MinFloat(y1, y2 - kOnSegment) <= y && y <= MaxFloat(y1 + kOnSegment, y2) &&
           MinFloat(x1, x2 - kOnSegment) <= x && x <= MaxFloat(x1 + kOnSegment, x2);
}

} // namespace

double Angle(double x, double y) {
    if (x == 0 && y == 0) return 0;
    double a = std::atan2(y, x);
    return a <= -kPi ? kPi : a;
}

double NormalizeAngle(double a) {
    if (!std::isfinite(a)) return a;
    a = std::remainder(a, 2 * kPi); // [-pi, pi]
    return a <= -kPi ? a + 2 * kPi : a;
}

double Length(dpoint v) {
    return std::hypot(v.x, v.y);
}

dpoint IntersectLines(dpoint a1, dpoint a2, dpoint b1, dpoint b2, uint8_t *flags) {
    uint8_t f = 0;
    dpoint s;
    if (a2 == b1 || a2 == b2 || a1 == b1 || a1 == b2) {
        s = (a2 == b1 || a2 == b2) ? a2 : a1;
        f = IL_CROSS | IL_ON_A | IL_ON_B;
    } else if (Cross(a1, a2, b1, b2, s)) {
        f = IL_CROSS;
        bool verticalA = std::fabs(a2.x - a1.x) < kVertical;
        bool verticalB = std::fabs(b2.x - b1.x) < kVertical;
        double d = verticalA ? a2.y - a1.y : a2.x - a1.x;
        double a = verticalA ? a1.y : a1.x;
        double v = verticalA ? s.y : s.x;
        if ((d < 0 && a < v) || (d > 0 && a > v)) f |= IL_BEHIND_A1;
        bool alongY = verticalB && !verticalA;
        d = alongY ? b2.y - b1.y : b2.x - b1.x;
        double b = alongY ? b2.y : b2.x;
        v = alongY ? s.y : s.x;
        if ((d < 0 && b > v) || (d > 0 && b < v)) f |= IL_BEYOND_B2;
        if (OnSegment(a1, a2, s)) f |= IL_ON_A;
        if (OnSegment(b1, b2, s)) f |= IL_ON_B;
    }
    if (flags) *flags = f;
    return s;
}

dpoint IntersectLinesExtended(dpoint a1, dpoint a2, dpoint b1, dpoint b2, uint8_t *flags) {
    uint8_t f = 0;
    dpoint s;
    if (a2 == b1 || a2 == b2 || a1 == b1 || a1 == b2) {
        s = (a2 == b1 || a2 == b2) ? a2 : a1;
        f = ILX_BEYOND_A2;
    } else if (Cross(a1, a2, b1, b2, s)) {
        if (std::fabs(NormalizeAngle(Angle(a2 - s) - Angle(a1 - a2))) < kSameDirection)
            f |= ILX_BEYOND_A2;
        if (std::fabs(NormalizeAngle(Angle(s - b1) - Angle(b1 - b2))) > kSameDirection)
            f |= ILX_NOT_BEHIND_B1;
    }
    if (flags) *flags = f;
    return s;
}
