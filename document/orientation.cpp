// The running sense of a contour.
//
// The rays from the first point to every further point are followed in order and their turns
// are summed, each turn brought into (-pi, pi]. A negative sum means the rays swept clockwise.
// The sum is formed in single precision, as the drawing's points are.
#include "document/orientation.h"

#include <cmath>
#include <numbers>

#include "document/element.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float RayAngle(const gpoint *from, const gpoint *to) {
    float dx = to->x - from->x, dy = to->y - from->y;
    if (dx == 0 && dy == 0) return 0;
    float a = float(std::atan2(double(dy), double(dx)));
    return a <= -kPi ? kPi : a;
}

} // namespace

void ContourOrientation(const P_LIST &contour, uint16_t &flags) {
    if (flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE)) return;
    if (contour.Count() < 2) {
        flags |= OF_CLOCKWISE;
        return;
    }
    bool closed = flags & OF_CLOSED;
    int pointCount = contour.Count() - (closed ? 1 : 0);
    const gpoint *p0 = contour.First();
    float previous = RayAngle(p0, p0->Next());
    float sum = previous;
    if (pointCount >= 3) {
        sum = 0;
        // The closing point of a closed contour repeats the first and has no ray.
        const gpoint *stop = closed ? contour.Last() : nullptr;
        for (const gpoint *p = p0->Next()->Next(); p && p != stop; p = p->Next()) {
            float current = RayAngle(p0, p);
            float d = current - previous;
            if (d < -kPi)
                d += 2 * kPi;
            else if (d > kPi)
                d -= 2 * kPi;
            sum += d;
            previous = current;
        }
    }
    if (sum < 0) {
        flags = uint16_t((flags | OF_CLOCKWISE) & ~OF_COUNTERCLOCKWISE);
    } else {
        flags = uint16_t((flags | OF_COUNTERCLOCKWISE) & ~OF_CLOCKWISE);
    }
}

void ContourOrientation(Element &element) {
    ContourOrientation(element.contour, element.flags);
}
