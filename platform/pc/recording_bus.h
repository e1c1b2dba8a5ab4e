// A PortBus wrapper that passes every access on and stamps it with the tick it happened at,
// for golden traces of the port words and for looking at a real machine's traffic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/port_bus.h"
#include "platform/pc/tick_clock.h"

struct PortAccess {
    uint64_t tick;
    uint16_t port;
    uint8_t value;
    bool write;
};

class RecordingPortBus : public PortBus {
public:
    RecordingPortBus(PortBus &inner, TickClock &clock) : inner(inner), clock(clock) {}

    uint16_t PrinterPortBase(int n) const override { return inner.PrinterPortBase(n); }
    bool OpenCardPorts(uint16_t base, uint16_t length, std::string &error) override {
        return inner.OpenCardPorts(base, length, error);
    }
    std::string CardPortError() const override { return inner.CardPortError(); }

    // Reads are recorded too unless switched off (the controller link polls a lot).
    void RecordReads(bool on) { recordReads = on; }
    const std::vector<PortAccess> &Trace() const { return trace; }
    void Clear() { trace.clear(); }
    // Writes to one port as "tick:value" lines (value in hex), for golden comparisons.
    std::string WritesTo(uint16_t port) const;

protected:
    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

private:
    PortBus &inner;
    TickClock &clock;
    bool recordReads = true;
    std::vector<PortAccess> trace;
};
