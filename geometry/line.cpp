// Segments of a chain.
#include "geometry/line.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Direction with the almost -pi directions turned to +pi, as the segment shift does.
double ShiftAngle(dpoint v) {
    double a = Angle(v);
    if (a + kPi < 0.001) a = kPi;
    return a;
}

} // namespace

line::line() {
    BoxSetEmpty(box);
}

line::line(float x1, float y1, float x2, float y2, uint16_t flags_, gpoint *source_)
    : start{x1, y1}, end{x2, y2}, flags(flags_), source(source_) {
    BoxSetEmpty(box);
}

line::line(dpoint start_, dpoint end_, uint16_t flags_, gpoint *source_)
    : start(start_), end(end_), flags(flags_), source(source_) {
    BoxSetEmpty(box);
}

void line::Offset(float distance) {
    angle = ShiftAngle(end - start);
    if (std::fabs(distance) < 0.0001f) return;
    dpoint v{distance * std::cos(angle - kPi / 2), distance * std::sin(angle - kPi / 2)};
    start = start - v;
    end = end - v;
    offset = distance;
}
