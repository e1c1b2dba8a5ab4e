// TickClock: the one time base of the machine code, counting PIT ticks (1,193,180 per second).
//
// The virtual clock only moves when the program waits or spins, so tests and simulated runs are
// exact to the tick; the monotonic clock follows the system's steady clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

constexpr uint32_t kTicksPerSecond = 1193180;

class TickClock {
public:
    virtual ~TickClock() = default;
    // Ticks since the clock was made.
    virtual uint64_t Now() = 0;
    // Returns once Now() has reached tick (at once when it lies in the past).
    virtual void WaitUntil(uint64_t tick) = 0;
    // Runs a calibrated busy loop of the given number of passes (the pulse delay loop).
    virtual void SpinLoop(uint32_t passes) = 0;
    void Wait(uint64_t ticks) { WaitUntil(Now() + ticks); }
    // True for virtual time: nothing runs beside the program, so timer work runs inline.
    virtual bool IsVirtual() const { return false; }
};

// Virtual time: waits advance the clock at once. A spin of n passes costs n / passesPerTick
// ticks (kept exactly, fractions carried), which stands for the processor speed. Tests schedule
// events (a key press, a switch closing) at ticks; they run, in tick order, as the clock passes
// them, the way an interrupt would arrive during a wait.
class VirtualTickClock : public TickClock {
public:
    explicit VirtualTickClock(uint32_t passesPerTick = 12) : passesPerTick(passesPerTick) {}
    uint64_t Now() override { return now; }
    void WaitUntil(uint64_t tick) override {
        if (tick > now) MoveTo(tick);
    }
    void SpinLoop(uint32_t passes) override {
        passCarry += passes;
        uint64_t target = now + passCarry / passesPerTick;
        passCarry %= passesPerTick;
        MoveTo(target);
    }
    void Advance(uint64_t ticks) { MoveTo(now + ticks); }
    bool IsVirtual() const override { return true; }
    void Schedule(uint64_t tick, std::function<void()> event) {
        events.emplace(tick, std::move(event));
    }

private:
    void MoveTo(uint64_t target) {
        while (!events.empty() && events.begin()->first <= target) {
            auto first = events.begin();
            if (first->first > now) now = first->first;
            std::function<void()> event = std::move(first->second);
            events.erase(first);
            event();
        }
        if (target > now) now = target;
    }

    uint64_t now = 0;
    uint64_t passCarry = 0;
    uint32_t passesPerTick;
    std::multimap<uint64_t, std::function<void()>> events;
};

// Real time from the steady clock. WaitUntil sleeps to shortly before the tick and busy-waits
// the rest, which keeps the error well below the sleep granularity of the system.
class MonotonicTickClock : public TickClock {
public:
    MonotonicTickClock();
    uint64_t Now() override;
    void WaitUntil(uint64_t tick) override;
    void SpinLoop(uint32_t passes) override;

private:
    int64_t startNs;
};
