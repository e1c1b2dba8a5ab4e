// The one clock of the program: milliseconds since 1970-01-01 00:00 local time.
//
// Real runs read the system clock. Tests and scripted runs install a virtual clock that stands
// still until the program waits, so every time-dependent behaviour is reproducible.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowMs() = 0;
    // Returns when NowMs() has reached ms (at once when it lies in the past).
    virtual void SleepUntilMs(int64_t ms) = 0;
};

class RealClock : public Clock {
public:
    int64_t NowMs() override;
    void SleepUntilMs(int64_t ms) override;
};

// Virtual time: it moves only by Advance and SleepUntilMs.
class VirtualClock : public Clock {
public:
    // 2026-01-01 00:00:00, a Thursday.
    static constexpr int64_t kStartMs = 1767225600000;
    explicit VirtualClock(int64_t startMs = kStartMs) : now(startMs) {}
    int64_t NowMs() override { return now; }
    void SleepUntilMs(int64_t ms) override {
        if (ms > now) now = ms;
    }
    void Advance(int64_t ms) {
        if (ms > 0) now += ms;
    }

private:
    int64_t now;
};

// The clock every part of the program reads; a real clock until another is installed.
Clock &ProgramClock();
// Installs clock (not owned) as the program clock; null goes back to the real clock.
void SetProgramClock(Clock *clock);
