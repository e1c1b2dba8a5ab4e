// Jog moves through the step generator.
#include "machine/jog.h"

#include <cmath>
#include <cstdlib>

#include "document/document_ui.h"
#include "machine/broadcast.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/motion.h"
#include "machine/port_output.h"
#include "machine/ramp.h"
#include "machine/shared_data.h"
#include "machine/step_generator.h"

// Runs operator jogs: JogSteps for the X and Y axes of both sides and JogRotary for the rotary
// axis. Each turns a distance and a speed into a total of ticks, fills the step template and
// channel fields of sharedData and hands over to CallRunMotion. The step counters are loaded from
// hw before that call and read back after it, because a run can end early. MarkerScaleFromView
// fetches the drawing window's mapping before each run and switches the marks off when there is
// none. In simulation JogSteps becomes a PathMove.
bool (*markerViewSource)(MarkerView &view) = nullptr;

namespace {
int RefuseWithoutSpeed() {
    ReportMessage(MSG_NO_SPEED);
    return 0;
}

int32_t RoundHalfAwayLocal(double v) {
    return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

void MarkerScaleFromView(HW &hw) {
    MarkerView view;
    if (markerViewSource && markerViewSource(view)) {
        SetupMarkerScale(hw, view);
    } else {
        sharedData.isrMarkersEnabled = 0;
    }
}
} // namespace

void SetupMarkerScale(HW &hw, const MarkerView &view) {
    SharedData &d = sharedData;
    d.markerLeft = view.left;
    d.markerTop = view.top;
    float s = view.scale;
    double qx = hw.stepsPerUnit[0];
    double qy = hw.stepsPerUnit[1];
    // Numerator over denominator is pixels per step in integers, that is scale / stepsPerUnit. At
    // 200 steps per mm a scale of 0.5 becomes 1/400 and 2.5 becomes 10/800; 12.7 becomes 12/200,
    // as large scales lose their fraction.
    if (s >= 10) {
        d.markerNumerator = static_cast<int32_t>(s);
        d.markerDenominatorX = static_cast<int32_t>(qx);
        d.markerDenominatorY = static_cast<int32_t>(qy);
    } else if (s < 1) {
        d.markerNumerator = 1;
        d.markerDenominatorX = RoundHalfAwayLocal(qx / s);
        d.markerDenominatorY = RoundHalfAwayLocal(qy / s);
    } else {
        d.markerNumerator = 10;
        d.markerDenominatorX = RoundHalfAwayLocal(qx * 10 / s);
        d.markerDenominatorY = RoundHalfAwayLocal(qy * 10 / s);
    }
    // World millimetres of the area's edges, as the drawing window maps pixels back.
    auto worldX = [&](int32_t px) { return (px - view.left) / s - view.offsetX; };
    // Pixel rows grow downwards and machine Y upwards, so the subtraction is reversed and the
    // bottom edge gives the lower bound, range[2].
    auto worldY = [&](int32_t py) { return (view.top - py) / s - view.offsetY; };
    for (int side = 0; side < 2; ++side) {
        int32_t zx = hw.zeroPoint[2 * side];
        int32_t zy = hw.zeroPoint[2 * side + 1];
        int32_t *range = d.markerRange[side];
        range[0] = static_cast<int32_t>(worldX(view.left) * qx + zx);
        range[1] = static_cast<int32_t>(worldX(view.right) * qx + zx);
        range[2] = static_cast<int32_t>(worldY(view.bottom) * qy + zy);
        range[3] = static_cast<int32_t>(worldY(view.top) * qy + zy);
    }
    d.markerOptions = static_cast<uint8_t>(view.viewFlags);
    d.isrMarkersEnabled = 1;
}

int JogSteps(HW &hw, int32_t n, int xa, int ya, int xb, int yb, uint16_t speed) {
    const int increment[4] = {xa, ya, xb, yb};
    if (RunStateHas(RUN_SIMULATION)) {
        int32_t target[4];
        for (int i = 0; i < 4; ++i)
            target[i] = hw.position[i] + n * increment[i];
        return PathMove(hw, target[0], target[1], target[2], target[3], speed, 0);
    }
    hw.SyncControllerMode();
    bool xMoves = xa || xb;
    bool yMoves = ya || yb;

    // Limits to the travel and to the wire between the towers. The limits compare 32-bit
    // values; every failed wire check lowers n by 100 until it passes or nothing is left.
    if (!RunStateHas(RUN_REFERENCING)) {
        int32_t wireX = hw.MmToStepsX(hw.wireGuideDistance);
        int32_t wireY = hw.MmToStepsY(hw.wireGuideDistance);
        while (n > 0) {
            // Each moving axis may shorten n, and the next one is tested with the shortened value.
            // At position 250 with increment -1, an n of 400 would end at -150, so n becomes 250.
            for (int i = 0; i < 4; ++i) {
                if (!increment[i]) continue;
                int64_t to = int64_t(hw.position[i]) + int64_t(n) * increment[i];
                if (to < 0 && n > hw.position[i]) n = hw.position[i];
                if (to > hw.travelLimit[i] && n > hw.travelLimit[i] - hw.position[i]) {
                    n = hw.travelLimit[i] - hw.position[i];
                }
            }
            if (n <= 0) break;
            // Distance between the two sides on one axis after n steps. When both sides move alike
            // it does not depend on n, so a failed check then runs n down to nothing and the jog
            // ends without a step.
            auto apart = [&](int a, int b) {
                return std::llabs(int64_t(hw.position[a]) + int64_t(n) * increment[a] -
                                  (int64_t(hw.position[b]) + int64_t(n) * increment[b]));
            };
            bool ok = (!xMoves || apart(0, 2) <= wireX) && (!yMoves || apart(1, 3) <= wireY);
            if (ok) break;
            n -= 100;
        }
    }
    if (n <= 0) return 1;

    double g = xMoves ? n / double(hw.stepsPerUnit[0]) : 0;
    double h = yMoves ? n / double(hw.stepsPerUnit[1]) : 0;
    double length = std::sqrt(g * g + h * h);
    uint32_t e = speed;
    const double root2 = std::sqrt(2.0);
    // Both axes make the same number of steps, so each is taken to run at e / root2. With a
    // smaller maximum of 300, a jog at 600 is cut to 424.
    if (xMoves && yMoves) {
        if (e / root2 > hw.maxSpeedX || e / root2 > hw.maxSpeedY) {
            uint16_t smaller = hw.maxSpeedX < hw.maxSpeedY ? hw.maxSpeedX : hw.maxSpeedY;
            e = static_cast<uint32_t>(smaller * root2);
        }
    } else if (xMoves) {
        if (e > hw.maxSpeedX) e = hw.maxSpeedX;
    } else if (e > hw.maxSpeedY) {
        e = hw.maxSpeedY;
    }
    // The length is 0 when all four increments are 0; such a jog is refused here, before the
    // divisions by e.
    if (e == 0 || length == 0) return RefuseWithoutSpeed();
    hw.liveSpeed = static_cast<uint16_t>(e);
    BroadcastPositionChange();
    BuildRampTable(hw, static_cast<float>(e), (xMoves ? RAMP_X : 0) | (yMoves ? RAMP_Y : 0));
    // Millimetres over mm/min, in ticks: 10 mm at 600 mm/min last one second, which is
    // kTicksPerSecond. The cap is needed because channelTime holds 32 bits.
    int64_t total = static_cast<int64_t>(length * 60.0 * kTicksPerSecond / e);
    if (total > 0x7FFFFFFF) total = 0x7FFFFFFF;

    SharedData &d = sharedData;
    uint16_t stepTemplate = 0;
    const uint16_t stepBit[4] = {SIG_STEP_XA, SIG_STEP_YA, SIG_STEP_XB, SIG_STEP_YB};
    for (int i = 0; i < 4; ++i) {
        if (!increment[i]) continue;
        stepTemplate |= stepBit[i];
        if (increment[i] < 0) stepTemplate |= static_cast<uint16_t>(stepBit[i] << 1);
    }
    d.stepTemplate = stepTemplate;
    MarkerScaleFromView(hw);
    for (int i = 0; i < 4; ++i)
        d.axisStepCounters[i].store(hw.position[i]);
    for (int c = 0; c < 3; ++c) {
        d.channelTime[c] = static_cast<int32_t>(total);
        d.channelInterval[c] = 0;
        d.channelRemainder[c] = 0;
    }
    d.channelSteps[0] = xMoves ? n : 0;
    d.channelSteps[1] = yMoves ? n : 0;
    d.channelSteps[2] = 0;
    // Both counts are either n or 0, so Y leads the ramp only when X stands still.
    if (d.channelSteps[0] < d.channelSteps[1]) {
        d.rampedStepMask = ya ? SIG_STEP_YA : SIG_STEP_YB;
    } else {
        d.rampedStepMask = xa ? SIG_STEP_XA : SIG_STEP_XB;
    }
    for (int c = 0; c < 2; ++c) {
        if (!d.channelSteps[c]) continue;
        // Interval times steps plus remainder gives back the exact total: 1000 ticks for 300 steps
        // are 3 each with 100 left over.
        d.channelInterval[c] = static_cast<int32_t>(total / d.channelSteps[c]);
        d.channelRemainder[c] =
            static_cast<int32_t>(total - int64_t(d.channelInterval[c]) * d.channelSteps[c]);
    }
    {
        MoveUnderWay underWay(hw);
        CallRunMotion(hw);
        // The positions come from the counters and not from n, so a jog that ended early still
        // leaves hw.position right.
        for (int i = 0; i < 4; ++i)
            hw.position[i] = d.axisStepCounters[i].load();
    }
    hw.liveSpeed = 0;
    BroadcastPositionChange();
    return 1;
}

int JogRotary(HW &hw, float angle, float speed) {
    if (RunStateHas(RUN_SIMULATION)) return 1;
    hw.SyncControllerMode();
    if (angle == 0) return 1;
    int32_t turn = static_cast<int32_t>(hw.stepsPerUnit[2]);
    uint16_t v = static_cast<uint16_t>(speed);
    if (v == 0 || turn <= 0) return RefuseWithoutSpeed();
    hw.liveSpeed = v;
    BroadcastPositionChange();
    BuildRampTable(hw, speed, RAMP_ROTARY);
    MarkerScaleFromView(hw);
    SharedData &d = sharedData;
    d.stepTemplate = angle < 0 ? (SIG_STEP_R | SIG_DIR_R) : SIG_STEP_R;
    d.rampedStepMask = SIG_STEP_R;
    // The cast drops the fraction of a degree before the division: 90.7 degrees at 400 steps per
    // turn are 100 steps. At 2 turns per minute they take 7.5 seconds.
    int64_t whole = std::llabs(static_cast<int64_t>(angle));
    int64_t f = whole * turn / 360;
    int64_t total = f * int64_t(kTicksPerSecond) * 60 / (int64_t(v) * turn);
    d.rotaryModulus = static_cast<uint16_t>(turn);
    d.rotaryStepCounter.store(hw.rotaryPosition);
    d.channelSteps[0] = d.channelSteps[1] = 0;
    d.channelSteps[2] = static_cast<int32_t>(f);
    d.channelTime[2] = static_cast<int32_t>(total);
    // An angle below one degree gives no steps, and the divisions by f must then be skipped.
    if (f) {
        d.channelInterval[2] = static_cast<int32_t>(total / f);
        d.channelRemainder[2] = static_cast<int32_t>(total - d.channelInterval[2] * f);
    }
    {
        MoveUnderWay underWay(hw);
        CallRunMotion(hw);
        hw.rotaryPosition = d.rotaryStepCounter.load();
    }
    hw.liveSpeed = 0;
    BroadcastPositionChange();
    return 1;
}
