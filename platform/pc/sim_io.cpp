// The simulated machine's heat sensor, I/O history and reference switches.
#include "platform/pc/sim_io.h"

// Wraps the simulated machine so that its outputs leave a history and its card shows a heat
// sensor. After an access has gone on to the machine, Note appends the new state if it differs
// from the last entry; reads of the card's base are answered by CardInputs instead. The history
// starts with the state at construction. The reference switches work apart from the bus and turn
// axis positions into status bits.
SimIoBus::SimIoBus(SimMachine &machine, TickClock &clock) : machine(machine), clock(clock) {
    history.push_back(Current());
}

void SimIoBus::SetCardBase(uint16_t base) {
    // Both need the base: this bus answers reads there, while the machine latches writes to it as
    // card outputs.
    cardBase = base;
    machine.SetCardBase(base);
}

uint8_t SimIoBus::CardInputs() {
    bool heat = machine.HeatOn();
    // The delay counts from the off-to-on change. With heat on at tick 100 and a delay of 50, bit
    // 0 goes low from tick 150.
    if (heat && !heatWasOn) heatOnTick = clock.Now();
    heatWasOn = heat;
    bool answers = heat && !sensorDead && clock.Now() - heatOnTick >= sensorDelay;
    return static_cast<uint8_t>((otherInputs & 0xFE) | (answers ? 0 : 1));
}

SimIoState SimIoBus::Current() const {
    SimIoState s;
    s.tick = clock.Now();
    s.cardOutputs = machine.CardOutputs();
    const SimController &c = machine.Controller(1);
    s.relays = static_cast<uint8_t>((c.relay[0] ? 1 : 0) | (c.relay[1] ? 2 : 0));
    s.heatOn = c.heatOn;
    s.drivesOn = machine.DrivesEnabled(0);
    return s;
}

void SimIoBus::ClearHistory() {
    history.clear();
    history.push_back(Current());
}

void SimIoBus::Note() {
    SimIoState s = Current();
    // Equality leaves out the tick, so an entry marks a change, not an access.
    if (history.empty() || !(history.back() == s)) history.push_back(s);
    // The sensor sees the heat go on at the moment the controller switched it.
    CardInputs();
}

uint8_t SimIoBus::Read8(uint16_t port) {
    if (cardBase && port == cardBase) return CardInputs();
    // Reads clock the controller link, which may carry a command out.
    uint8_t value = machine.In8(port);
    Note();
    return value;
}

void SimIoBus::Write8(uint16_t port, uint8_t value) {
    machine.Out8(port, value);
    Note();
}

bool SimReferenceSwitches::Closed(const SimMachine &m, int axis) const {
    if (!present[axis]) return false;
    int32_t p = m.Position(axis);
    return positiveEnd[axis] ? p >= point[axis] : p <= point[axis];
}

uint8_t SimReferenceSwitches::operator()(const SimMachine &m, int lpt) const {
    if (lpt != 1) return 0;
    bool input1 = shared ? Closed(m, 0) || Closed(m, 2) : Closed(m, 0) || Closed(m, 1);
    bool input2 = shared ? Closed(m, 1) || Closed(m, 3) : Closed(m, 2) || Closed(m, 3);
    input1 |= stuck[0];
    input2 |= stuck[1];
    return static_cast<uint8_t>((input1 ? 0x08 : 0) | (input2 ? 0x20 : 0));
}
