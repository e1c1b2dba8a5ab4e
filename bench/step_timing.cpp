// Step timing of the step generator's real-time thread against the ideal schedule.
//
// A generator run of one channel plays a constant rate on a port where nothing answers; the
// port records the steady-clock time of every step edge. The ideal time of step k is the first
// step's time plus the sum of the intervals the timer body plays (each 256/255 of the queued
// interval, the factor of an empty ramp table). The error per step is the distance of the real
// edge from its ideal time; p50, p99 and the maximum are reported at 1,000, 5,000 and 15,000
// steps per second, five runs each. The goal: a p99 below 10 microseconds in every run, and a
// maximum below 50 microseconds where memory locking and real-time priority are granted. Each
// line says what the timer thread was refused (memory locking, real-time priority, a core of its
// own), since without them the figures say more about the machine's load than the program.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>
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

Errors RunAtRate(int rate, int steps) {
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
    int32_t total = static_cast<int32_t>(int64_t(steps) * kTicksPerSecond / rate);
    sharedData.channelSteps[0] = steps;
    sharedData.channelInterval[0] = total / steps;
    sharedData.channelRemainder[0] = total - sharedData.channelInterval[0] * steps;
    StepScheduler();

    // Ideal times: the intervals as the timer body stretches them, in the order played.
    // An edge is never early, so the schedule is anchored where the run was least late.
    std::vector<double> lateness;
    int32_t base = sharedData.channelInterval[0];
    int32_t remainder = total - base * steps;
    double ideal = 0;
    for (size_t k = 0; k < bus.edges.size(); ++k) {
        if (k > 0) {
            int32_t queued = base + (static_cast<int32_t>(k) - 1 < remainder ? 1 : 0);
            ideal += (queued * 256 / 255) * 1e9 / kTicksPerSecond;
        }
        lateness.push_back(double(bus.edges[k] - bus.edges[0]) - ideal);
    }
    double anchor = lateness.empty() ? 0 : *std::min_element(lateness.begin(), lateness.end());
    std::vector<double> errors;
    for (double l : lateness)
        errors.push_back((l - anchor) / 1000.0);
    ResetSharedData();
    if (errors.empty()) return {0, 0, 0};
    std::sort(errors.begin(), errors.end());
    auto at = [&](double q) { return errors[static_cast<size_t>(q * (errors.size() - 1))]; };
    return {at(0.50), at(0.99), errors.back()};
}

void BM_StepTiming(benchmark::State &state) {
    int rate = static_cast<int>(state.range(0));
    Errors e{};
    for (auto _ : state)
        e = RunAtRate(rate, rate / 2); // half a second of steps
    state.counters["p50_us"] = e.p50;
    state.counters["p99_us"] = e.p99;
    state.counters["max_us"] = e.max;
    StepThreadGrants grants = LastStepThreadGrants();
    bool granted = grants.realTime && grants.memoryLocked;
    state.counters["granted"] = granted ? 1 : 0;
    std::string notes;
    if (!grants.realTime) notes += "   real-time priority refused";
    if (!grants.memoryLocked) notes += "   memory locking refused";
    if (grants.cpu < 0) notes += "   no core of its own";
    if (e.p99 >= 10.0) notes += "   (p99 above the 10 us goal)";
    if (granted && e.max >= 50.0) notes += "   (max above the 50 us goal)";
    std::printf("%8d steps/s   p50 %7.2f us   p99 %7.2f us   max %8.2f us%s\n", rate, e.p50, e.p99,
                e.max, notes.c_str());
}

BENCHMARK(BM_StepTiming)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(15000)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
