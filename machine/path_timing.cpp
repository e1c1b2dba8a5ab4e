// Arithmetic of the path moves: pieces, piece durations, rotary shares, simulated timing.
#include "machine/path_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "machine/cut_record.h"

namespace {

std::array<int64_t, 4> Deltas(const AxisSteps &from, const AxisSteps &to) {
    std::array<int64_t, 4> d{};
    for (int i = 0; i < 4; ++i)
        d[i] = int64_t{to[i]} - from[i];
    return d;
}

bool AnyAbove(const std::array<int64_t, 4> &d, int64_t limit) {
    for (int64_t v : d)
        if (std::llabs(v) > limit) return true;
    return false;
}

double SideSteps(int64_t dx, int64_t dy) {
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

} // namespace

std::vector<AxisSteps> SplitPathMove(const AxisSteps &from, const AxisSteps &to) {
    std::vector<AxisSteps> pieces;
    AxisSteps at = from;
    for (;;) {
        std::array<int64_t, 4> d = Deltas(at, to);
        if (d == std::array<int64_t, 4>{}) return pieces;
        while (AnyAbove(d, kMaxPieceSteps))
            for (int64_t &v : d)
                v /= 2;
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<int32_t>(at[i] + d[i]);
        pieces.push_back(at);
    }
}

uint64_t PathPieceTicks(const PathTimeSettings &s, const AxisSteps &from, const AxisSteps &to,
                        float speed, uint8_t moveFlags) {
    const std::array<int64_t, 4> d = Deltas(from, to);
    if (d == std::array<int64_t, 4>{}) return 0;
    const double ax = d[0] / static_cast<double>(s.stepsPerMmX);
    const double ay = d[1] / static_cast<double>(s.stepsPerMmY);
    const double bx = d[2] / static_cast<double>(s.stepsPerMmX);
    const double by = d[3] / static_cast<double>(s.stepsPerMmY);
    const double q = std::hypot(ax, ay); // side A, mm
    const double u = std::hypot(bx, by); // side B, mm

    double w = speed;
    if ((moveFlags & MOVE_AT_FACES) && s.wireGuideDistance > 0.0f) {
        // The wire moves between the towers; its way at a face lies at that face's fraction of
        // the distance from tower A to tower B.
        auto wayAt = [&](double fraction) {
            return std::hypot(ax + fraction * (bx - ax), ay + fraction * (by - ay));
        };
        const double atA = wayAt(s.faceDistanceA / static_cast<double>(s.wireGuideDistance));
        const double atB =
            wayAt((static_cast<double>(s.faceDistanceA) + s.blockLength) / s.wireGuideDistance);
        if (atA > atB)
            w = speed * q / atA;
        else if (atB > 0.0)
            w = speed * u / atB;
        if (w < speed) w = speed;
        if (w > s.maxPathSpeed || w <= 0.0) w = s.maxPathSpeed;
    }
    if (w <= 0.0) w = s.maxPathSpeed;
    if (w <= 0.0) return 0;

    const double sideA = SideSteps(d[0], d[1]);
    const double sideB = SideSteps(d[2], d[3]);
    const double side[4] = {sideA, sideA, sideB, sideB};
    const double mx = s.maxSpeedX, my = s.maxSpeedY;
    const double maxSpeed[4] = {mx, my, mx, my};
    for (int i = 0; i < 4; ++i) {
        if (d[i] == 0) continue;
        const double delta = static_cast<double>(std::llabs(d[i]));
        if (delta * w / side[i] > maxSpeed[i]) w = maxSpeed[i] * side[i] / delta;
    }
    if (w <= 0.0) return 0; // an axis maximum of 0: the piece cannot be timed
    return static_cast<uint64_t>(kPitTicksPerSecond * 60.0 * std::max(q, u) / w);
}

int32_t TakeRotaryShare(RotaryPathShare &share, uint64_t pieceTicks) {
    int32_t steps;
    if (share.ticksLeft == 0 || pieceTicks >= share.ticksLeft) {
        // The last piece of the layer's path, or a path that took no time: the rest.
        steps = share.stepsLeft;
    } else {
        // The piece's fraction of the remaining path time, taken on the tick counts so that a
        // share that comes out whole is not lost to rounding of the seconds.
        steps = static_cast<int32_t>(static_cast<double>(share.stepsLeft) *
                                     static_cast<double>(pieceTicks) /
                                     static_cast<double>(share.ticksLeft));
    }
    share.stepsLeft -= steps;
    share.ticksLeft = pieceTicks >= share.ticksLeft ? 0 : share.ticksLeft - pieceTicks;
    return steps;
}

int LeadingAxis(const std::array<int64_t, 4> &absDeltas) {
    const int a = absDeltas[1] > absDeltas[0] ? 1 : 0;
    const int b = absDeltas[3] > absDeltas[2] ? 3 : 2;
    return absDeltas[a] > absDeltas[b] ? a : b;
}

SimulatedMoveTiming SimulateMoveTiming(const AxisSteps &from, const AxisSteps &to, float speed,
                                       float stepsPerMmX) {
    SimulatedMoveTiming timing;
    const std::array<int64_t, 4> d = Deltas(from, to);
    std::array<int64_t, 4> abs{};
    for (int i = 0; i < 4; ++i)
        abs[i] = std::llabs(d[i]);
    if (abs == std::array<int64_t, 4>{}) return timing;
    timing.leadingAxis = LeadingAxis(abs);
    const int lead = timing.leadingAxis;
    const double side = lead < 2 ? SideSteps(d[0], d[1]) : SideSteps(d[2], d[3]);
    int64_t rate = static_cast<int64_t>(static_cast<double>(stepsPerMmX) * speed / 60.0);
    if (rate < 1) rate = 1; // steps per second
    const auto leadInterval = static_cast<int64_t>(
        side * (kPitTicksPerSecond / static_cast<double>(rate)) / static_cast<double>(abs[lead]));
    timing.totalTicks = leadInterval * abs[lead];
    for (int i = 0; i < 4; ++i)
        if (abs[i] != 0) timing.interval[i] = i == lead ? leadInterval : timing.totalTicks / abs[i];
    return timing;
}
