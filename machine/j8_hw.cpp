// The port-access side of the hardware object: drive enable, the controller link and its
// commands, the controller mode before moves, the keyboard hook and the PCI card search.
//
// The controller link is bit-serial on printer-port lines. The controller drives a clock on the
// acknowledge line; the program puts a start bit and then the 16 bits of a wire word, most
// significant first, on the data line while the clock is low, and the controller samples them on
// the rising edge. After the last bit the controller answers on the busy line. A command counts
// only when it was sent twice in a row and the second transfer was answered with 0.
#include "machine/j8_hw.h"

#include <cstdint>

#include "document/answers.h"
#include "document/document_ui.h"
#include "machine/broadcast.h"
#include "machine/pci_scan.h"
#include "machine/port_output.h"
#include "machine/switch_inputs.h"

namespace {
constexpr int kClockPolls = 5000; // status reads before a missing clock edge counts as failed
constexpr int kSendTries = 5;     // tries of a command or heat byte before it is given up
constexpr uint8_t kStatusAck = 0x40;
constexpr uint8_t kStatusBusy = 0x80;
constexpr uint8_t kDataLine = 0x80; // data register bit of the link's data line
constexpr uint8_t kAutoFeed = 0x02; // control register bit of the variant's data line
constexpr uint32_t kDriveSettleTicks = 2000;

KeyboardVector motionKeyboardHandler = nullptr;

bool WaitClock(PortBus &bus, uint16_t port, bool high) {
    for (int i = 0; i < kClockPolls; ++i) {
        bool level = (bus.In8(port + LPT_STATUS) & kStatusAck) != 0;
        if (level == high) return true;
    }
    return false;
}

void SetDataLine(PortBus &bus, uint16_t port, bool high) {
    if (sharedData.controllerProtocolVariant) {
        // The auto-feed line is inverted in the register: a cleared bit is a high line.
        uint8_t control = bus.In8(port + LPT_CONTROL);
        control = high ? static_cast<uint8_t>(control & ~kAutoFeed) : (control | kAutoFeed);
        bus.Out8(port + LPT_CONTROL, control);
    } else {
        uint8_t data = bus.In8(port + LPT_DATA);
        data = high ? (data | kDataLine) : static_cast<uint8_t>(data & ~kDataLine);
        bus.Out8(port + LPT_DATA, data);
    }
}

char SwappedOutputA(char command) {
    if (!(sharedData.electronicsOptions & ELE_SWAP_OUTPUT_A)) return command;
    return command == '8' ? '9' : '8';
}
} // namespace

J8_HW::J8_HW() : J8_HW(DefaultMachineDevices()) {}

J8_HW::J8_HW(const MachineDevices &devices) : devices(devices) {
    sharedData.bus = devices.bus;
    sharedData.clock = devices.clock;
    sharedData.pci = devices.pci;
    sharedData.lptPortNumbers[0] = 1;
    sharedData.lptPortNumbers[1] = 2;
    sharedData.controllerProtocolVariant = 0;
    SelectRealModeOutputs();
    lptOutputSlot = LptOutputPm;
    lptPulseEndSlot = LptPulseEndPm;
    sharedData.stepOutputPort[0] = 0x3BC;
    sharedData.stepOutputPort[1] = 0;
}

J8_HW::~J8_HW() {
    UnhookKeyboard();
}

void J8_HW::EnableDrives() {
    RunStateClear(RUN_STOP);
    if (!RunStateHas(RUN_SIMULATION)) {
        uint8_t level = (sharedData.electronicsOptions & ELE_ENABLE_LEVEL) ? 0x0E : 0x0F;
        PortHold hold(Bus());
        for (uint16_t port : sharedData.controllerPort) {
            if (port) Bus().Out8(port + LPT_CONTROL, level);
        }
    }
    RunStateSet(RUN_DRIVES_ON);
    PitDelay(kDriveSettleTicks);
    BroadcastPositionChange();
}

void J8_HW::DisableDrives() {
    RunStateClear(RUN_HEAT_ON);
    if (!RunStateHas(RUN_SIMULATION)) {
        uint8_t level = (sharedData.electronicsOptions & ELE_ENABLE_LEVEL) ? 0x0F : 0x0E;
        PortHold hold(Bus());
        for (uint16_t port : sharedData.controllerPort) {
            if (port) Bus().Out8(port + LPT_CONTROL, level);
        }
    }
    RunStateClear(RUN_DRIVES_ON);
}

int J8_HW::TransferWord(uint16_t word, uint16_t port) {
    PortBus &bus = Bus();
    // Holding the bus is this platform's "interrupts disabled": no step output can slip in.
    PortHold hold(bus);
    if (!WaitClock(bus, port, false) || !WaitClock(bus, port, true) ||
        !WaitClock(bus, port, false)) {
        return -1;
    }
    SetDataLine(bus, port, false); // start bit
    if (!WaitClock(bus, port, true)) return -1;
    SetDataLine(bus, port, true);
    for (int bit = 15; bit >= 0; --bit) {
        if (!WaitClock(bus, port, false)) return -1;
        SetDataLine(bus, port, (word >> bit) & 1);
        if (!WaitClock(bus, port, true)) return -1;
    }
    if (!WaitClock(bus, port, false)) return -1;
    return (bus.In8(port + LPT_STATUS) & kStatusBusy) ? 1 : 0;
}

namespace {
// One exchange: up to five tries of the word sent twice; a try holds when the second transfer
// was answered with 0.
int SendWord(J8_HW &hw, uint16_t word, uint16_t port) {
    if (!port) return 0;
    for (int attempt = 0; attempt < kSendTries; ++attempt) {
        hw.TransferWord(word, port);
        if (hw.TransferWord(word, port) == 0) return 1;
    }
    return 0;
}
} // namespace

int J8_HW::SendCommandByte(char command, uint16_t port) {
    return SendWord(*this, static_cast<uint16_t>(WIRE_COMMAND | static_cast<uint8_t>(command)),
                    port);
}

int J8_HW::SendHeatByte(uint8_t value) {
    return SendWord(*this, static_cast<uint16_t>(WIRE_HEAT_HIGH | value),
                    sharedData.controllerPort[0]);
}

int J8_HW::SendHeatWord(uint16_t value) {
    uint16_t port = sharedData.controllerPort[0];
    if (!SendWord(*this, static_cast<uint16_t>(WIRE_HEAT_LOW | (value & 0xFF)), port)) return 0;
    return SendWord(*this, static_cast<uint16_t>(WIRE_HEAT_HIGH | (value >> 8)), port);
}

int J8_HW::SendControllerCommand(char command, int controllers) {
    int result = 0;
    if (controllers & CONTROLLER_1)
        result |= SendCommandByte(command, sharedData.controllerPort[0]);
    if (controllers & CONTROLLER_2)
        result |= SendCommandByte(command, sharedData.controllerPort[1]);
    return result;
}

namespace {
// In simulation no port is touched; the command counts as accepted, since nothing refused it.
int SendUnlessSimulating(J8_HW &hw, char command, int controllers) {
    if (RunStateHas(RUN_SIMULATION)) return 1;
    return hw.SendControllerCommand(command, controllers);
}
} // namespace

int J8_HW::SendCommand0(int c) {
    return SendUnlessSimulating(*this, '0', c);
}
int J8_HW::SendCommand1(int c) {
    return SendUnlessSimulating(*this, '1', c);
}
int J8_HW::SendCommand2(int c) {
    return SendUnlessSimulating(*this, '2', c);
}
int J8_HW::SendCommand3(int c) {
    return SendUnlessSimulating(*this, '3', c);
}
int J8_HW::SendCommand4(int c) {
    return SendUnlessSimulating(*this, '4', c);
}
int J8_HW::SendCommand5(int c) {
    return SendUnlessSimulating(*this, '5', c);
}
int J8_HW::SendCommand6(int c) {
    return SendUnlessSimulating(*this, '6', c);
}
int J8_HW::SendCommand7(int c) {
    return SendUnlessSimulating(*this, '7', c);
}
int J8_HW::SendCommand8(int c) {
    return SendUnlessSimulating(*this, SwappedOutputA('8'), c);
}
int J8_HW::SendCommand9(int c) {
    return SendUnlessSimulating(*this, SwappedOutputA('9'), c);
}
int J8_HW::SendCommandA(int c) {
    return SendUnlessSimulating(*this, 'A', c);
}
int J8_HW::SendCommandB(int c) {
    return SendUnlessSimulating(*this, 'B', c);
}
int J8_HW::SendCommandC(int c) {
    return SendUnlessSimulating(*this, 'C', c);
}
int J8_HW::SendCommandD(int c) {
    return SendUnlessSimulating(*this, 'D', c);
}
int J8_HW::SendCommandE(int c) {
    return SendUnlessSimulating(*this, 'E', c);
}
int J8_HW::SendCommandF(int c) {
    return SendUnlessSimulating(*this, 'F', c);
}
int J8_HW::SendCommandG(int c) {
    return SendUnlessSimulating(*this, 'G', c);
}

int J8_HW::HeatOffAtController() {
    if (RunStateHas(RUN_SIMULATION)) return 1;
    for (;;) {
        for (int round = 0; round < kHeatOffRounds; ++round) {
            if (SendCommand0(CONTROLLER_1)) return 1;
        }
        // The wire may still be hot: never let the screen say otherwise.
        RunStateSet(RUN_HEAT_ON);
        if (ReportMessage(MSG_HEAT_OFF_REFUSED) != ANSWER_RETRY) {
            return 0;
        }
    }
}

void J8_HW::SyncControllerMode() {
    if (sharedData.runTimeEstimate || sharedData.controllerRevision[0] < 20) return;
    uint16_t flags = sharedData.controllerLampFlags.load();
    if (flags & LAMP_OUTPUT_A) {
        SendCommand9(CONTROLLER_BOTH);
        sharedData.controllerLampFlags.fetch_and(static_cast<uint16_t>(~LAMP_OUTPUT_A));
        sharedData.controllerLampFlags.fetch_or(LAMP_A_CHANGED);
    }
    if (sharedData.controllerLampFlags.load() & (LAMP_REFRESH_1 | LAMP_REFRESH_2)) {
        BroadcastPositionChange();
    }
    sharedData.controllerLampFlags.fetch_and(
        static_cast<uint16_t>(~(LAMP_REFRESH_1 | LAMP_REFRESH_2)));
}

void J8_HW::SetMotionKeyboardHandler(KeyboardVector handler) {
    motionKeyboardHandler = handler;
}

void J8_HW::HookKeyboard() {
    if (IsKeyboardHooked() || sharedData.debugMode != 0 || !motionKeyboardHandler) return;
    savedKeyboardVector = SetKeyboardVector(motionKeyboardHandler);
    sharedData.lastScanCode.store(0);
}

void J8_HW::UnhookKeyboard() {
    if (!IsKeyboardHooked()) return;
    SetKeyboardVector(savedKeyboardVector);
    sharedData.lastScanCode.store(0);
    savedKeyboardVector = nullptr;
}

uint16_t J8_HW::CallCalibrateDelay() {
    TickClock &clock = Clock();
    sharedData.pulseDelayCount = 1000;
    // The measurement must not be interrupted: a round during which the system ran something
    // else reads slower than the loop is, and the step pulses timed by it would come out too
    // short for the drives. On real time the fastest of several rounds is the loop's own speed;
    // virtual time is never interrupted, so one round is exact.
    const int rounds = clock.IsVirtual() ? 1 : kCalibrationRounds;
    uint64_t elapsed = UINT64_MAX;
    for (int round = 0; round < rounds; ++round) {
        uint64_t start = clock.Now();
        for (int i = 0; i < 100; ++i)
            clock.SpinLoop(sharedData.pulseDelayCount);
        uint64_t took = clock.Now() - start;
        if (took < elapsed) elapsed = took;
    }
    sharedData.delayCalibration = static_cast<uint16_t>(elapsed > 0xFFFF ? 0xFFFF : elapsed);
    return sharedData.delayCalibration;
}

void J8_HW::ComputePulseDivisor(uint16_t &pulseWidth) {
    if (pulseWidth > 30) pulseWidth = 10;
    uint32_t calibration = sharedData.delayCalibration;
    if (calibration <= 1 || pulseWidth <= 2) {
        sharedData.pulseDelayCount = 1;
        pulseWidth = 2;
        return;
    }
    uint32_t count = static_cast<uint32_t>(pulseWidth - 2) * kTicksPerSecond / (calibration * 10);
    // A very fast delay loop would overflow the 16-bit count and a very slow one give 0 passes;
    // both would make the pulse far too long or too short, so the count is kept in range.
    if (count > 0xFFFF) count = 0xFFFF;
    if (count < 1) count = 1;
    sharedData.pulseDelayCount = static_cast<uint16_t>(count);
}

void J8_HW::FindPciCard(uint16_t &pciCardCount) {
    int count = 0;
    uint32_t ioCardPorts = 0;
    pciCardCount = 0;
    PciCardCount(count);
    for (int i = 0; i < count; ++i) {
        uint16_t kind = 0;
        uint16_t bases[6] = {};
        if (PciGetCard(i, kind, bases) != PCI_OK || kind != 1) continue;
        sharedData.ioCardBase = bases[2];
        ioCardPorts = pciCards.cards[i].lengths[2];
        ++pciCardCount;
    }
    if (!sharedData.ioCardBase) return;
    // The card's range as the system decodes it; one port when it does not tell.
    uint16_t length = ioCardPorts == 0 || ioCardPorts > 0x100 ? 1 : uint16_t(ioCardPorts);
    std::string error;
    if (!Bus().OpenCardPorts(sharedData.ioCardBase, length, error)) {
        CardPortsFailed(error);
        // Nothing moves yet: the start does not stop anything.
        RunStateClear(RUN_STOP);
    }
}
