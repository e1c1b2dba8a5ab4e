// Building and walking the acceleration ramp.
#include "machine/ramp.h"

#include <cmath>
#include <cstring>

#include "machine/hw.h"
#include "machine/shared_data.h"

void BuildRampTable(HW &hw, float v, int flags) {
    // The governing axis: its start-stop rate s, steps per unit q and acceleration a.
    bool rotary = (flags & RAMP_ROTARY) && !(flags & (RAMP_X | RAMP_Y));
    uint16_t s;
    float q;
    float a;
    if (rotary) {
        s = hw.startStopRate[2];
        q = 1.0f;
        a = hw.acceleration[1];
    } else {
        bool useY;
        if ((flags & RAMP_X) && !(flags & RAMP_Y)) {
            useY = false;
        } else if ((flags & RAMP_Y) && !(flags & RAMP_X)) {
            useY = true;
        } else {
            useY = hw.startStopRate[1] <= hw.startStopRate[0];
        }
        s = hw.startStopRate[useY ? 1 : 0];
        q = static_cast<float>(useY ? hw.MmToStepsY(1.0f) : hw.MmToStepsX(1.0f));
        a = hw.acceleration[0];
    }
    uint16_t cachedSpeed = static_cast<uint16_t>(v);
    if (cachedSpeed == hw.rampSpeed && a == hw.rampAcceleration && s == hw.rampStartStop) return;

    // Entries: the steps needed to reach the target rate. An acceleration of 0 (or less) could
    // never reach it; the longest ramp is the gentlest thing the table can do.
    float rate; // full step rate of the governing axis, steps per second, divided by q
    double entries;
    if (rotary) {
        rate = hw.stepsPerUnit[2] * v / 60.0f;
        entries = a > 0 ? rate * rate / (2.0f * a) : kRampMaxLength;
    } else {
        rate = v / 60.0f;
        entries = a > 0 ? q * rate * rate / a : kRampMaxLength;
    }
    int n = 0;
    if (entries > 0) n = entries >= kRampMaxLength ? kRampMaxLength : static_cast<int>(entries);

    std::memset(sharedData.rampTable, 255, sizeof sharedData.rampTable);
    uint16_t length = 0;
    if (n > 0) {
        int step = 65536 / n;
        for (int j = 0; j <= n; ++j) {
            uint8_t r = static_cast<uint8_t>(static_cast<int>(std::sqrt(double(step) * j)));
            if (static_cast<float>(s) < r * q * rate / 255.0f) sharedData.rampTable[length++] = r;
        }
    }
    sharedData.rampLength = length;
    hw.rampSpeed = cachedSpeed;
    hw.rampAcceleration = a;
    hw.rampStartStop = s;
}

uint32_t RampWalk::Scale(uint32_t interval) const {
    // Past the table's length the entries hold 255, so the index may stand at rampLength.
    if (state == CONSTANT || index < 0 || index >= 1024) return interval;
    uint8_t r = sharedData.rampTable[index];
    if (r == 0) return interval;
    uint64_t scaled = uint64_t(interval) * 256 / r;
    return scaled > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
}

void RampWalk::LeadingStep(int32_t remaining) {
    int length = sharedData.rampLength;
    switch (state) {
    case ACCELERATING:
        ++index;
        if (index >= length) {
            index = length;
            state = CONSTANT;
        }
        if (index > remaining) state = DECELERATING;
        break;
    case CONSTANT:
        if (remaining <= length) {
            state = DECELERATING;
            index = length;
        }
        break;
    case DECELERATING:
        if (index > 0) --index;
        break;
    }
}

void RampWalk::Stop() {
    if (state == ACCELERATING) state = DECELERATING;
    if (state == CONSTANT) {
        state = DECELERATING;
        index = sharedData.rampLength;
    }
}
