// The monotonic tick clock.
#include "platform/pc/tick_clock.h"

#include <chrono>
#include <thread>

namespace {
int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Sleeping ends this long before the deadline and the rest is busy-waited: a sleep often
// overshoots by a hundred microseconds or more, far beyond what step timing may be off.
constexpr int64_t kSpinNs = 250000;
} // namespace

MonotonicTickClock::MonotonicTickClock() : startNs(SteadyNs()) {}

uint64_t MonotonicTickClock::Now() {
    int64_t ns = SteadyNs() - startNs;
    return static_cast<uint64_t>(static_cast<__int128>(ns) * kTicksPerSecond / 1000000000);
}

void MonotonicTickClock::WaitUntil(uint64_t tick) {
    int64_t targetNs =
        startNs + static_cast<int64_t>(static_cast<__int128>(tick) * 1000000000 / kTicksPerSecond);
    int64_t sleepUntil = targetNs - kSpinNs;
    if (sleepUntil > SteadyNs()) {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(sleepUntil)));
    }
    while (SteadyNs() < targetNs) {}
}

void MonotonicTickClock::SpinLoop(uint32_t passes) {
    volatile uint32_t n = passes;
    while (n > 0)
        n = n - 1;
}
