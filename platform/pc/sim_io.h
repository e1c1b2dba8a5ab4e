// The simulated machine's I/O side: the PCI card's heat sensor and the history of its outputs,
// its relays, its heat and its drives, and reference switches that follow the axis positions.
//
// SimIoBus wraps a SimMachine: every access passes on, reads of the card's input port answer
// with the sensors, and after every write the bus notes the new state of the machine when it
// changed, stamped with the tick. Tests read the history to check pulses, blinking and what was
// left switched on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/port_bus.h"
#include "platform/pc/sim_machine.h"
#include "platform/pc/tick_clock.h"

struct SimIoState {
    uint64_t tick = 0;
    uint8_t cardOutputs = 0;
    uint8_t relays = 0; // bit 0 relay 1, bit 1 relay 2 of controller 1
    bool heatOn = false;
    bool drivesOn = false; // the drives of XA
    bool operator==(const SimIoState &o) const {
        return cardOutputs == o.cardOutputs && relays == o.relays && heatOn == o.heatOn &&
               drivesOn == o.drivesOn;
    }
};

class SimIoBus : public PortBus {
public:
    SimIoBus(SimMachine &machine, TickClock &clock);

    uint16_t PrinterPortBase(int n) const override { return machine.PrinterPortBase(n); }

    // The card at this base (also set on the machine); 0 = no card.
    void SetCardBase(uint16_t base);
    // Input bits other than the heat sensor (bit 0), as the card shows them.
    void SetCardInputs(uint8_t bits) { otherInputs = bits; }
    // The sensor answers (bit 0 goes low) this many ticks after controller 1 switched the heat
    // on, and goes high again when it is switched off. A dead sensor never answers.
    void SetSensorDelay(uint64_t ticks) { sensorDelay = ticks; }
    void SetSensorDead(bool dead) { sensorDead = dead; }
    uint8_t CardInputs();

    const std::vector<SimIoState> &History() const { return history; }
    SimIoState Current() const;
    void ClearHistory();

protected:
    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

private:
    void Note();

    SimMachine &machine;
    TickClock &clock;
    uint16_t cardBase = 0;
    uint8_t otherInputs = 0xFE;
    uint64_t sensorDelay = 0;
    bool sensorDead = false;
    bool heatWasOn = false;
    uint64_t heatOnTick = 0;
    std::vector<SimIoState> history;
};

// Reference switches on the status lines, standard wiring: input 1 (status bit 0x08) is the
// switch of side A, input 2 (bit 0x20) that of side B; each closes while an axis of its side
// lies at or beyond its switch point. Install with SimMachine::SetStatusFunction(switches).
struct SimReferenceSwitches {
    // Switch point per axis XA, YA, XB, YB (true steps) and which end it lies at.
    int32_t point[4] = {0, 0, 0, 0};
    bool positiveEnd[4] = {false, false, false, false};
    bool present[4] = {true, true, true, true};
    // Faults: an input that stays active whatever the axes do.
    bool stuck[2] = {false, false};
    // With the shared-switch mechanics input 1 is both X switches and input 2 both Y switches.
    bool shared = false;

    bool Closed(const SimMachine &m, int axis) const;
    uint8_t operator()(const SimMachine &m, int lpt) const;
};
