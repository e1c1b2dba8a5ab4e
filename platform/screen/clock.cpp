// The program clock.
#include "platform/screen/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {
// Keeps the pointer through which the program reads its time, starting at a system clock that a
// null install brings back.
RealClock realClock;
Clock *current = &realClock;
} // namespace

int64_t RealClock::NowMs() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    // tm_gmtoff is in seconds east of UTC, so UTC+1 adds 3600000 ms.
    return ms + int64_t(local.tm_gmtoff) * 1000; // local wall time, as the program shows it
}

void RealClock::SleepUntilMs(int64_t ms) {
    int64_t now = NowMs();
    if (ms > now) std::this_thread::sleep_for(std::chrono::milliseconds(ms - now));
}

Clock &ProgramClock() {
    return *current;
}
void SetProgramClock(Clock *clock) {
    current = clock ? clock : &realClock;
}
