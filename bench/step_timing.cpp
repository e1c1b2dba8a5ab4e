// Step timing of the step generator's real-time thread against the ideal schedule.
//
// A generator run of one channel plays a constant rate on a port where nothing answers; the
// port records the steady-clock time of every step edge. The ideal time of step k is the first
// step's time plus the sum of the intervals the timer body plays (each 256/255 of the queued
// interval, the factor of an empty ramp table). The error per step is the distance of the real
// edge from its ideal time; p50, p99 and the maximum are reported at 1,000, 5,000 and 15,000
// steps per second, five runs each, each run half a second of steps in five turns. The goal: a p99
// below 10 microseconds in every run, and a maximum below 50 microseconds where memory locking and
// real-time priority are granted. Each line says what the timer thread was refused (memory locking,
// real-time priority, a core of its own), since without them the figures say more about the
// machine's load than the program.
//
// In the same run, in turns with the generator's, the host's own floor is measured: a thread with
// the same grants (real-time priority, locked memory, the core the timer thread kept) waits for the
// same deadlines the same way (a sleep to 2 ms before the deadline, a busy wait for the rest) and
// notes when it wakes; its errors are taken against the ideal schedule as the generator's are.
// "p99_vs_floor" and "max_vs_floor" give the generator's figures over the floor's: what the
// generator adds to what the host does to any thread that waits that way. The goal there: a
// p99_vs_floor of at most 1.2 at every rate.
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "machine/port_output.h"
#include "machine/shared_data.h"
#include "machine/signal_map.h"
#include "machine/step_generator.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/tick_clock.h"

namespace {

// A null port that notes when the XA step line goes active.
class TimestampBus : public PortBus {
public:
    std::vector<int64_t> edges; // steady-clock nanoseconds
    uint16_t PrinterPortBase(int) const override { return 0; }

protected:
    uint8_t Read8(uint16_t) override { return 0xFF; }
    void Write8(uint16_t port, uint8_t value) override {
        if (port != 0x378) return;
        if ((value & 0x01) && !(last & 0x01)) {
            edges.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
        }
        last = value;
    }

private:
    uint8_t last = 0;
};

struct Errors {
    double p50, p99, max; // microseconds
};

int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The interval of step k after the first, in ticks, as the timer body plays it: the queued
// interval (base, one tick more for the first remainder steps) stretched by 256/255.
int32_t PlayedInterval(size_t k, int32_t base, int32_t remainder) {
    int32_t queued = base + (static_cast<int32_t>(k) - 1 < remainder ? 1 : 0);
    return queued * 256 / 255;
}

// Errors of the times against the ideal schedule of the intervals (microseconds), appended to
// errors. A time is never early, so the schedule is anchored where the run was least late.
void ScheduleErrors(const std::vector<int64_t> &times, int32_t base, int32_t remainder,
                    std::vector<double> &errors) {
    std::vector<double> lateness;
    double ideal = 0;
    for (size_t k = 0; k < times.size(); ++k) {
        if (k > 0) ideal += PlayedInterval(k, base, remainder) * 1e9 / kTicksPerSecond;
        lateness.push_back(double(times[k] - times[0]) - ideal);
    }
    double anchor = lateness.empty() ? 0 : *std::min_element(lateness.begin(), lateness.end());
    for (double l : lateness)
        errors.push_back((l - anchor) / 1000.0);
}

Errors Summarise(std::vector<double> &errors) {
    if (errors.empty()) return {0, 0, 0};
    std::sort(errors.begin(), errors.end());
    auto at = [&](double q) { return errors[static_cast<size_t>(q * (errors.size() - 1))]; };
    return {at(0.50), at(0.99), errors.back()};
}

struct Schedule {
    int32_t base;      // queued interval, ticks
    int32_t remainder; // steps whose interval is one tick longer
};

Schedule ScheduleOf(int rate, int steps) {
    int32_t total = static_cast<int32_t>(int64_t(steps) * kTicksPerSecond / rate);
    return {total / steps, total - (total / steps) * steps};
}

void RunAtRate(int rate, int steps, std::vector<double> &errors) {
    ResetSharedData();
    MonotonicTickClock clock;
    TimestampBus bus;
    bus.edges.reserve(steps + 8);
    sharedData.bus = &bus;
    sharedData.clock = &clock;
    sharedData.stepOutputPort[0] = 0x378;
    DecodeSignalMap(kDefaultPinMask, kDefaultPinPolarity, sharedData.signalMap);
    SelectRealModeOutputs();
    sharedData.stepTemplate = SIG_STEP_XA;
    Schedule schedule = ScheduleOf(rate, steps);
    sharedData.channelSteps[0] = steps;
    sharedData.channelInterval[0] = schedule.base;
    sharedData.channelRemainder[0] = schedule.remainder;
    StepScheduler();
    ResetSharedData();
    ScheduleErrors(bus.edges, schedule.base, schedule.remainder, errors);
}

// The host's floor at the rate: a thread granted what the timer thread was granted waits for
// the deadlines of the same schedule the way the timer thread does and notes when it wakes.
void HostFloor(int rate, int steps, const StepThreadGrants &grants, std::vector<double> &errors) {
    Schedule schedule = ScheduleOf(rate, steps);
    std::vector<int64_t> wakes;
    wakes.reserve(size_t(steps));
    std::thread waiter([&] {
        bool locked = false;
        if (grants.realTime) {
            sched_param param{};
            param.sched_priority = sched_get_priority_max(SCHED_FIFO);
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        }
        if (grants.cpu >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(grants.cpu, &one);
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        }
        if (grants.memoryLocked) locked = mlockall(MCL_CURRENT | MCL_ONFAULT) == 0;
        MonotonicTickClock clock;
        // The timer thread sleeps to this distance before a deadline and busy-waits the rest.
        constexpr uint64_t kSpinTicks = kTicksPerSecond / 500;
        uint64_t at = clock.Now() + uint64_t(schedule.base);
        for (int k = 0; k < steps; ++k) {
            if (k > 0) at += uint64_t(PlayedInterval(size_t(k), schedule.base, schedule.remainder));
            if (at > clock.Now() + kSpinTicks) clock.WaitUntil(at - kSpinTicks);
            while (clock.Now() < at) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            wakes.push_back(SteadyNow());
        }
        if (locked) munlockall();
    });
    waiter.join();
    ScheduleErrors(wakes, schedule.base, schedule.remainder, errors);
}

void BM_StepTiming(benchmark::State &state) {
    int rate = static_cast<int>(state.range(0));
    Errors e{};
    Errors floor{};
    StepThreadGrants grants{};
    // Half a second of steps each, in five turns of a tenth of a second, the generator's and the
    // floor's taking turns, so that both meet the same changes of the host's load.
    constexpr int kTurns = 5;
    for (auto _ : state) {
        std::vector<double> errors;
        std::vector<double> floorErrors;
        for (int turn = 0; turn < kTurns; ++turn) {
            RunAtRate(rate, rate / (2 * kTurns), errors);
            grants = LastStepThreadGrants();
            HostFloor(rate, rate / (2 * kTurns), grants, floorErrors);
        }
        e = Summarise(errors);
        floor = Summarise(floorErrors);
    }
    auto over = [](double ours, double host) { return host > 0 ? ours / host : 0.0; };
    state.counters["p50_us"] = e.p50;
    state.counters["p99_us"] = e.p99;
    state.counters["max_us"] = e.max;
    state.counters["floor_p99_us"] = floor.p99;
    state.counters["floor_max_us"] = floor.max;
    state.counters["p99_vs_floor"] = over(e.p99, floor.p99);
    state.counters["max_vs_floor"] = over(e.max, floor.max);
    bool granted = grants.realTime && grants.memoryLocked;
    state.counters["granted"] = granted ? 1 : 0;
    std::string notes;
    if (!grants.realTime) notes += "   real-time priority refused";
    if (!grants.memoryLocked) notes += "   memory locking refused";
    if (grants.cpu < 0) notes += "   no core of its own";
    if (e.p99 >= 10.0) notes += "   (p99 above the 10 us goal)";
    if (granted && e.max >= 50.0) notes += "   (max above the 50 us goal)";
    if (over(e.p99, floor.p99) > 1.2) notes += "   (p99 above 1.2 times the floor)";
    std::printf("%8d steps/s   p50 %7.2f us   p99 %7.2f us   max %8.2f us   floor p99 %7.2f us   "
                "max %8.2f us   p99_vs_floor=%.2f max_vs_floor=%.2f%s\n",
                rate, e.p50, e.p99, e.max, floor.p99, floor.max, over(e.p99, floor.p99),
                over(e.max, floor.max), notes.c_str());
}

BENCHMARK(BM_StepTiming)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(15000)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
