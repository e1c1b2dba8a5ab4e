// The simulated machine: the foam cutter as the printer ports and the I/O card see it.
//
// It works at register level. Up to three printer ports (LPT1 to LPT3) have a data latch, a
// status register and a control register. The data latches of two ports form the 16-bit output
// word, which the machine decodes through its wiring (the same letters and polarities as the
// program's signal map) into step and direction lines of five axes; a step is the edge of a step
// line from idle to active, and the machine keeps the true axis positions. The strobe line of
// each port enables the drives of the axes wired to that port. Each controller hangs on one port
// and speaks the bit-serial link: it drives the clock on the acknowledge line, takes a frame that
// opens with the data line rising while the clock is high, samples 16 bits on the rising clock
// edges and answers on the busy line for one clock period. A word counts when it arrives twice
// in a row: it is carried out once, and every repeat of it is answered with 0; a new word, and a
// refused repeat, are answered with 1.
//
// Tests can switch on faults (no clock, refusals, bit errors) and read back the violations the
// machine saw: steps with the drives off, step pulses shorter than the drives need and steps
// faster than the drives can follow.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/port_bus.h"
#include "platform/pc/tick_clock.h"

constexpr int kSimAxes = 5; // XA, YA, XB, YB, rotary

struct SimViolation {
    enum Kind { STEP_DRIVES_OFF, PULSE_TOO_SHORT, RATE_TOO_HIGH };
    Kind kind;
    int axis;
    uint64_t tick;
};

struct SimController {
    // Configuration.
    bool present = true;
    uint8_t revision = 20;   // below 20 the output commands '8' '9' 'A' 'B' are refused
    bool variant = false;    // data line on the auto-feed line instead of data bit 7
    int clockHalfPeriod = 3; // status reads per clock half period
    // Faults.
    bool noClock = false; // the clock line never moves
    int refusals = 0;     // the next n matching pairs are refused
    int bitErrors = 0;    // the next n received words arrive with bit 0 flipped

    // What the controller did (accepted words only).
    bool heatOn = false;
    uint16_t heatValue = 0;   // 8-bit byte, or the 16-bit word after both halves
    uint16_t heatLowHalf = 0; // low half of a heat word waiting for its high half
    bool relay[2] = {};
    bool outputA = false;
    bool outputB = false;
    std::string commands;           // accepted command characters in order
    std::vector<uint16_t> received; // every word received, accepted or not
    int transfers = 0;

    // Link state.
    bool clockHigh = false;
    int clockReads = 0;
    bool dataHigh = true;
    bool inFrame = false;
    int bitsReceived = 0;
    uint16_t shift = 0;
    bool armedValid = false;
    uint16_t armed = 0;
    bool armedDone = false; // the armed word was carried out
    bool replyHigh = true;  // the busy bit as the status register shows it
};

class SimMachine : public PortBus {
public:
    explicit SimMachine(TickClock *clock = nullptr);

    // Wiring of the output word, as the program's PMASK and PPOL strings describe it.
    void SetWiring(const char *pinMask, const char *pinPolarity);
    // Base address of LPT1 to LPT3 (0 = absent); defaults 0x378, 0x278, 0x3BC.
    void SetPrinterPort(int n, uint16_t base) { portBase[n - 1] = base; }
    // Which printer ports (1 to 3, 0 = none) carry the low and high byte of the output word;
    // defaults 1 and 2. The drives of each byte's axes follow that port's strobe.
    void SetOutputPorts(int lowPort, int highPort);
    // Printer port (1 to 3, 0 = none) of controller 1 and 2; defaults 1 and 2.
    void SetControllerPort(int controller, int n) { controllerLpt[controller - 1] = n; }
    // Level of the strobe register bit that enables the drives (1: 0x0F enables, 0: 0x0E).
    void SetEnableLevel(int level) { enableLevel = level; }
    void SetRotaryModulus(uint16_t modulus) { rotaryModulus = modulus; }
    // Shortest step pulse the drives take, in ticks.
    void SetMinimumPulse(uint64_t ticks) { minimumPulse = ticks; }
    // Highest step rate an axis can follow, steps per second (0 = not checked): two steps of one
    // axis closer together than that are a violation.
    void SetMaximumRate(uint32_t stepsPerSecond) { maximumRate = stepsPerSecond; }
    // Status input bits 3 to 5 of a printer port; computed from the machine when a function is
    // set (reference and limit switches that follow the positions).
    void SetStatusInputs(int n, uint8_t bits) { statusInputs[n - 1] = bits & 0x38; }
    void SetStatusFunction(std::function<uint8_t(const SimMachine &, int n)> function) {
        statusFunction = std::move(function);
    }
    // The I/O card: base address, input byte it shows, output byte last written.
    void SetCardBase(uint16_t base) { cardBase = base; }
    void SetCardInputs(uint8_t bits) { cardInputs = bits; }
    uint8_t CardOutputs() const { return cardOutputs; }

    SimController &Controller(int controller) { return controllers[controller - 1]; }
    const SimController &Controller(int controller) const { return controllers[controller - 1]; }

    // True axis positions: XA, YA, XB, YB in steps, the rotary axis in steps of a turn.
    int32_t Position(int axis) const { return position[axis]; }
    void SetPosition(int axis, int32_t steps) { position[axis] = steps; }
    uint64_t StepCount(int axis) const { return stepCount[axis]; }
    bool DrivesEnabled(int axis) const;
    bool HeatOn() const { return controllers[0].heatOn; }
    uint16_t OutputWord() const;
    const std::vector<SimViolation> &Violations() const { return violations; }
    void ClearViolations() { violations.clear(); }

    uint16_t PrinterPortBase(int n) const override;

    // The machine's state for another process that drives the same machine (the external cut
    // program): true positions, step counts, the register latches, the controllers' heat, relays
    // and outputs, and the card bytes. SaveState writes a temporary file and renames it over
    // path, so a reader never sees half a state; LoadState refuses a missing, short or foreign
    // file and then changes nothing. Both give a reason in error when they fail.
    bool SaveState(const std::string &path, std::string &error) const;
    bool LoadState(const std::string &path, std::string &error);
    static constexpr size_t kStateBytes = 90;
    // The state as SaveState writes it; allocates nothing.
    void EncodeState(uint8_t (&bytes)[kStateBytes]) const;
    // SaveState for the last moments of a process (from a signal handler): system calls only,
    // nothing allocated. The state goes to temporary first and is then renamed to path.
    bool SaveStateNow(const char *path, const char *temporary) const;

protected:
    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

private:
    struct LptRegisters {
        uint8_t data = 0;
        uint8_t control = 0x0C;
    };
    int LptIndex(uint16_t port, uint16_t &offset) const;
    int ControllerOn(int lpt) const;
    void OutputChanged(uint16_t oldWord, uint16_t newWord);
    void AdvanceClock(SimController &c, int lpt);
    void DataLineChanged(SimController &c, int lpt);
    void WordReceived(SimController &c, uint16_t word);
    bool Accept(SimController &c, uint16_t word);
    uint64_t Now() const { return clock ? clock->Now() : 0; }

    TickClock *clock;
    uint16_t portBase[3] = {0x378, 0x278, 0x3BC};
    LptRegisters lpt[3];
    uint8_t statusInputs[3] = {};
    std::function<uint8_t(const SimMachine &, int)> statusFunction;
    int outputLpt[2] = {1, 2};
    int controllerLpt[2] = {1, 2};
    int enableLevel = 1;
    uint16_t rotaryModulus = 4800;
    uint64_t minimumPulse = 2;
    uint32_t maximumRate = 0;
    uint64_t lastStep[kSimAxes] = {};
    SimController controllers[2];

    // Wiring: per bit, the axis (-1 none) and whether it is a step line; active level per bit.
    int bitAxis[16];
    bool bitIsStep[16];
    uint16_t activeHigh = 0xFFFF;

    int32_t position[kSimAxes] = {};
    uint64_t stepCount[kSimAxes] = {};
    uint64_t pulseStart[kSimAxes] = {};
    bool pulseActive[kSimAxes] = {};
    std::vector<SimViolation> violations;

    uint16_t cardBase = 0;
    uint8_t cardInputs = 0xFF;
    uint8_t cardOutputs = 0;
};
