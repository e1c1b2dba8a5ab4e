// The step generator's scheduler, ring and timer body.
#include "machine/step_generator.h"

#include <atomic>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <thread>

#include "machine/hw.h"
#include "machine/port_output.h"
#include "machine/shared_data.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/tick_clock.h"

namespace {
constexpr uint32_t kWaitingCount = 1000; // timer count while waiting to start (about 1.19 kHz)
constexpr uint32_t kIdleCount = 65536;
constexpr uint16_t kChannelStepBits[3] = {0x11, 0x44, 0x100};

std::atomic<WireMarkSink> markSink{nullptr};

// The timer of a run: count programmed and the tick of the next interrupt.
uint32_t pitCount = kIdleCount;
std::atomic<uint64_t> nextInterrupt{0};
std::atomic<bool> timerRunning{false};
std::atomic<bool> threadMode{false};

bool Stopping() {
    return RunStateHas(kRunStopMask);
}

bool RingEmpty() {
    return sharedData.queueRead.load() == sharedData.queueWrite.load();
}

// On a virtual clock: advance to the next timer interrupt and run the timer body there.
void ServiceTimerInline() {
    uint64_t at = nextInterrupt.load();
    sharedData.clock->WaitUntil(at);
    nextInterrupt.store(TimerIsr(at));
}

// The producer's wait: the timer body runs beside it (thread) or in it (virtual clock).
void WaitForTimer() {
    if (threadMode.load()) {
        PollInput();
        std::this_thread::yield();
    } else {
        PollInput();
        ServiceTimerInline();
    }
}

StepThreadGrants lastGrants;

// Waits of the timer thread up to this long are busy-waited whole: a sleep may overshoot by more
// than they last. Longer ones sleep to this distance from the interrupt and busy-wait the rest.
constexpr uint64_t kSpinTicks = kTicksPerSecond / 500; // 2 ms
// Stack the timer thread touches before its run, so that the timer body never faults a page in.
constexpr size_t kPrefaultedStack = 64 * 1024;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void WaitForInterrupt(TickClock &clock, uint64_t at) {
    if (at > clock.Now() + kSpinTicks) clock.WaitUntil(at - kSpinTicks);
    while (clock.Now() < at)
        CpuRelax();
}

[[gnu::noinline]] void PrefaultStack() {
    volatile unsigned char pad[kPrefaultedStack];
    for (size_t i = 0; i < sizeof pad; i += 1024)
        pad[i] = 0;
}

// Keeps a core of the machine for the timer thread during a run, where the program may use two
// or more: the last core the program may run on goes to the timer thread, and the producer moves
// to the others until the run is over.
class CoreReservation {
public:
    CoreReservation() {
        if (sched_getaffinity(0, sizeof before, &before) != 0 || CPU_COUNT(&before) < 2) return;
        for (int c = CPU_SETSIZE - 1; c >= 0; --c) {
            if (CPU_ISSET(c, &before)) {
                cpu = c;
                break;
            }
        }
        cpu_set_t others = before;
        CPU_CLR(cpu, &others);
        moved = sched_setaffinity(0, sizeof others, &others) == 0;
    }
    ~CoreReservation() {
        if (moved) sched_setaffinity(0, sizeof before, &before);
    }
    CoreReservation(const CoreReservation &) = delete;
    CoreReservation &operator=(const CoreReservation &) = delete;

    int Cpu() const { return cpu; }

private:
    cpu_set_t before{};
    int cpu = -1;
    bool moved = false;
};

void TimerThread(int cpu) {
    StepThreadGrants grants;
    grants.ran = true;
    // Ask for real-time scheduling, a core of its own and locked memory; without the right to
    // them the thread still runs.
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    grants.realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0) grants.cpu = cpu;
    }
    PrefaultStack();
    // Pages already in memory are locked now, those touched later when they come in.
    grants.memoryLocked = mlockall(MCL_CURRENT | MCL_ONFAULT) == 0;
    TickClock &clock = *sharedData.clock;
    while (timerRunning.load()) {
        uint64_t at = nextInterrupt.load();
        WaitForInterrupt(clock, at);
        if (!timerRunning.load()) break;
        nextInterrupt.store(TimerIsr(at));
    }
    if (grants.memoryLocked) munlockall();
    lastGrants = grants; // read after the join
}

void UpdateMarks() {
    WireMarkSink sink = markSink.load();
    if (!sharedData.isrMarkersEnabled || !sink) return;
    for (int side = 0; side < 2; ++side) {
        int32_t x = sharedData.axisStepCounters[2 * side].load();
        int32_t y = sharedData.axisStepCounters[2 * side + 1].load();
        const int32_t *range = sharedData.markerRange[side];
        bool shown = !(side == 0 && (sharedData.markerOptions & 0x80)) && x >= range[0] &&
                     x <= range[1] && y >= range[2] && y <= range[3];
        int32_t px = -1;
        int32_t py = -1;
        if (shown) {
            // Rounded: the remainder doubled against the divisor.
            auto scale = [](int64_t value, int32_t numerator, int32_t denominator) {
                if (denominator <= 0) return int32_t(0);
                int64_t product = value * numerator;
                int64_t q = product / denominator;
                if ((product % denominator) * 2 >= denominator) ++q;
                return static_cast<int32_t>(q);
            };
            px = scale(int64_t(x) - range[0], sharedData.markerNumerator,
                       sharedData.markerDenominatorX) +
                 sharedData.markerLeft;
            py = scale(int64_t(range[3]) - y, sharedData.markerNumerator,
                       sharedData.markerDenominatorY) +
                 sharedData.markerTop;
        }
        int32_t *last = sharedData.markerPixel[side];
        if (px == last[0] && py == last[1]) continue;
        last[0] = px;
        last[1] = py;
        sink(side, shown, px, py);
    }
}
} // namespace

void SetWireMarkSink(WireMarkSink sink) {
    markSink.store(sink);
}

WireMarkSink CurrentWireMarkSink() {
    return markSink.load();
}

void UpdateWireMarks() {
    UpdateMarks();
}

void AccumulatorAdd(int32_t ticks) {
    sharedData.pathTimeAccumulator =
        (sharedData.pathTimeAccumulator + static_cast<uint64_t>(int64_t(ticks))) &
        0xFFFFFFFFFFFFull;
}

void AccumulatorSubtract(int32_t ticks) {
    sharedData.pathTimeAccumulator =
        (sharedData.pathTimeAccumulator - static_cast<uint64_t>(int64_t(ticks))) &
        0xFFFFFFFFFFFFull;
}

void CallMouseDriverOff() {
    sharedData.mouseDriverOff = 1;
}

void CallMouseDriverOn() {
    sharedData.mouseDriverOff = 0;
}

void QueueStep(uint32_t interval, uint16_t signal) {
    if (interval == 0) {
        // A zero interval carries no time; an entry with a step must still be played, one tick
        // after the one before, so that no step is lost.
        if (!(signal & 0x0155)) return;
        interval = 1;
    }
    auto advance = [](uint16_t index) { return static_cast<uint16_t>((index + 1) % kRingSize); };
    uint16_t write = sharedData.queueWrite.load();
    uint16_t n = advance(write);
    while (n == sharedData.queueRead.load()) {
        if (Stopping()) return;
        WaitForTimer();
    }
    if (signal & sharedData.rampedStepMask) {
        signal |= SIG_RAMPED;
        sharedData.rampedEntries.fetch_add(1);
    }
    while (interval > 10000) {
        interval -= 5000;
        sharedData.queueInterval[write] = 5000;
        sharedData.queueSignal[write] = signal & kFillerMask;
        sharedData.queueWrite.store(n);
        write = n;
        n = advance(write);
        while (n == sharedData.queueRead.load()) {
            if (Stopping()) return;
            WaitForTimer();
        }
    }
    sharedData.queueInterval[write] = static_cast<uint16_t>(interval);
    sharedData.queueSignal[write] = signal;
    sharedData.queueWrite.store(n);
}

void StepScheduler() {
    SharedData &d = sharedData;
    d.startDelay = 20;
    d.coalesceWindow = 10;
    d.busyWaitLimit = 80;
    d.startDelayCounter = 0;
    d.runStatus = 1;
    d.runPhase = 0;
    d.rampIndex = 0;
    d.rampedEntries = 0;
    d.queueRead = 0;
    d.queueWrite = 0;
    TickClock &clock = *d.clock;
    threadMode.store(!clock.IsVirtual());
    pitCount = kWaitingCount;
    nextInterrupt.store(clock.Now() + kWaitingCount);
    timerRunning.store(true);
    std::thread timer;
    std::optional<CoreReservation> core;
    if (threadMode.load()) {
        core.emplace();
        timer = std::thread(TimerThread, core->Cpu());
    }

    int64_t next[3];
    for (int c = 0; c < 3; ++c)
        next[c] = d.channelSteps[c] ? d.channelInterval[c] : 0x7FFFFFFF;
    uint16_t working = d.stepTemplate;
    bool first = true;
    while (d.channelSteps[0] || d.channelSteps[1] || d.channelSteps[2]) {
        if (Stopping()) break;
        int64_t t = next[0];
        for (int c = 1; c < 3; ++c) {
            if (next[c] < t) t = next[c];
        }
        working &= kStepClearMask;
        int64_t offset[3] = {0, 0, 0};
        bool stepped[3] = {false, false, false};
        for (int c = 0; c < 3; ++c) {
            if (next[c] - t > d.coalesceWindow) continue;
            offset[c] = next[c] - t;
            if (d.channelSteps[c] > 0) {
                --d.channelSteps[c];
                working |= d.stepTemplate & kChannelStepBits[c];
                stepped[c] = true;
            }
        }
        uint32_t interval = t > 0 ? static_cast<uint32_t>(t) : 0;
        if (first) {
            // The direction lines settle 80 ticks before the first step. A first interval below
            // 80 ticks gives no settling entry rather than a wrapped one.
            QueueStep(interval > 80 ? interval - 80 : 0, working & kStepClearMask);
            QueueStep(80, working);
            first = false;
        } else {
            QueueStep(interval, working);
        }
        for (int c = 0; c < 3; ++c) {
            if (stepped[c]) {
                d.channelTime[c] -= d.channelInterval[c];
                next[c] = d.channelInterval[c] + offset[c];
                if (d.channelRemainder[c] > 0) {
                    ++next[c];
                    --d.channelRemainder[c];
                }
            } else if (d.channelSteps[c] > 0) {
                next[c] -= t;
            }
        }
    }
    WaitQueueEmpty();
    timerRunning.store(false);
    if (timer.joinable()) timer.join();
    pitCount = kIdleCount;
}

StepThreadGrants LastStepThreadGrants() {
    return lastGrants;
}

uint64_t TimerIsr(uint64_t now) {
    SharedData &d = sharedData;
    switch (d.runPhase.load()) {
    case 0:
        if (!RingEmpty() && ++d.startDelayCounter >= d.startDelay) {
            d.startDelay = 20;
            d.pendingSignal = 0;
            d.runStatus = 0;
            d.runPhase = 1;
            d.timerCount = 0;
            d.rampIndex = 0;
        }
        return now + pitCount;
    case 2:
        if (!RingEmpty()) {
            d.startDelayCounter = 0;
            d.runPhase = 0;
        }
        d.runStatus = 2;
        return now + pitCount;
    default:
        break;
    }
    for (;;) {
        if (RingEmpty()) {
            d.runPhase = 2;
            pitCount = kIdleCount;
            d.timerCount = 0;
            d.outputSlot(d.pendingSignal);
            d.pulseEndSlot();
            d.countSlot(d.pendingSignal);
            d.pendingSignal = 0;
            return now + pitCount;
        }
        uint16_t read = d.queueRead.load();
        uint32_t t = d.queueInterval[read];
        uint16_t s = d.queueSignal[read];
        if (s & SIG_RAMPED) {
            if (d.rampedEntries.load() > d.rampIndex && !Stopping()) {
                if (d.rampIndex < d.rampLength) ++d.rampIndex;
            } else if (d.rampIndex > 0) {
                --d.rampIndex;
            }
        }
        uint32_t r = d.rampTable[d.rampIndex];
        uint32_t effective = (r == 0 || t / 256 >= r) ? 50000 : t * 256 / r;
        if (effective > 50000) effective = 50000;
        d.outputSlot(d.pendingSignal);
        if (s & SIG_RAMPED) d.rampedEntries.fetch_sub(1);
        uint16_t advanced = static_cast<uint16_t>((read + 1) % kRingSize);
        d.queueRead.store(advanced);
        if (d.rampIndex == 0 && Stopping()) d.queueRead.store(d.queueWrite.load());
        d.pulseEndSlot();
        d.countSlot(d.pendingSignal);
        d.pendingSignal = s;
        if (effective < d.busyWaitLimit) {
            pitCount = kIdleCount;
            d.timerCount = 0;
            now += effective;
            d.clock->WaitUntil(now);
            continue;
        }
        if (effective != d.timerCount) {
            pitCount = effective;
            d.timerCount = static_cast<uint16_t>(effective);
        }
        UpdateMarks();
        return now + effective;
    }
}

void WaitQueueEmpty() {
    while (!RingEmpty() && !Stopping())
        WaitForTimer();
    // A stop discards the ring only once the ramp is down: keep the timer going until then.
    while (!RingEmpty())
        WaitForTimer();
    if (sharedData.runPhase.load() == 1) {
        while (sharedData.runPhase.load() != 2)
            WaitForTimer();
    }
}

void KeyboardIsr(uint8_t scanCode) {
    SharedData &d = sharedData;
    d.lastScanCode.store(scanCode);
    switch (scanCode) {
    case 0x01:
        RunStateSet(RUN_STOP);
        return;
    case 0x39:
        RunStateSet(RUN_STOP | RUN_STOP_CURRENT);
        return;
    case 0x38:
        d.keyModifiers.fetch_or(0x01);
        return;
    case 0xB8:
        d.keyModifiers.fetch_and(static_cast<uint8_t>(~0x01));
        return;
    case 0x1D:
        d.lastJogKey.store(0);
        d.keyModifiers.fetch_or(0x02);
        return;
    case 0x9D:
        d.lastJogKey.store(0);
        d.keyModifiers.fetch_and(static_cast<uint8_t>(~0x02));
        RunStateSet(RUN_JOG_END);
        return;
    default:
        break;
    }
    if (!(d.keyModifiers.load() & 0x02)) return;
    uint8_t key = scanCode & 0x7F;
    static const uint8_t jogKeys[] = {0x48, 0x50, 0x4D, 0x4B, 0x51, 0x49, 0x4F, 0x47};
    for (uint8_t jogKey : jogKeys) {
        if (key == jogKey && key != d.lastJogKey.load()) {
            RunStateSet(RUN_JOG_END);
            d.lastJogKey.store(key);
        }
    }
}

void MouseEventHandler(uint8_t buttons) {
    sharedData.mouseButtons.store(buttons);
    if (!(buttons & 0x01) && RunStateHas(RUN_MOUSE_JOG)) RunStateSet(RUN_JOG_END);
}

int CallRunMotion(HW &hw) {
    (void)hw;
    SharedData &d = sharedData;
    d.markerPixel[0][0] = d.markerPixel[0][1] = d.markerPixel[1][0] = d.markerPixel[1][1] = -1;
    MouseHandler savedMouse = SetMouseHandler(MouseEventHandler);
    UpdateMarks();
    KeyboardVector savedKeyboard = SetKeyboardVector(KeyboardIsr);
    StepScheduler();
    RunStateClear(RUN_STOP | RUN_JOG_END);
    SetKeyboardVector(savedKeyboard);
    if (WireMarkSink sink = markSink.load(); sink && d.isrMarkersEnabled) {
        sink(0, false, -1, -1);
        sink(1, false, -1, -1);
    }
    SetMouseHandler(savedMouse);
    return 1;
}
