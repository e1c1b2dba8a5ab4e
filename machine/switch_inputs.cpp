// Switch inputs and card ports.
#include "machine/switch_inputs.h"

#include <mutex>

#include "machine/shared_data.h"
#include "platform/pc/port_bus.h"

namespace {
// Turns status and card bytes into answers about the machine's switches, and guards every access
// to the card's port. A raw-condition function picks the bits that the electronics variant uses,
// then Evaluate applies the enable and invert bits of switchOptions. Card reads and writes check
// for a port error afterwards. A failure goes to CardPortsFailed, which clears ioCardBase so that
// later calls take the no-card path, and the reason is kept under a mutex until
// TakeCardPortFailure collects it.
bool CardElectronics() {
    return sharedData.electronicsVariant != 0;
}

// The raw condition of an input, before inversion and evaluation.
bool Input1(uint8_t s) {
    return CardElectronics() ? !(s & 0x20) : (s & 0x08) != 0;
}
bool Input2(uint8_t s) {
    return CardElectronics() ? !(s & 0x08) : (s & 0x20) != 0;
}
bool Limit(uint8_t s) {
    return CardElectronics() ? !(s & 0x10) : (s & 0x28) != 0;
}

int Evaluate(bool raw, uint16_t invertBit, uint16_t enableBit, int force) {
    // The enable test comes before the inversion, so a disabled input gives 0 even when it is
    // inverted. force skips this test only; the inversion still applies.
    if (!force && !(sharedData.switchOptions & enableBit)) return 0;
    if (sharedData.switchOptions & invertBit) raw = !raw;
    return raw ? 1 : 0;
}
} // namespace

int IsSwitchInput1Active(uint16_t status, int force) {
    return Evaluate(Input1(static_cast<uint8_t>(status)), SW_INVERT_INPUTS, SW_REFERENCE, force);
}

int IsSwitchInput2Active(uint16_t status, int force) {
    return Evaluate(Input2(static_cast<uint8_t>(status)), SW_INVERT_INPUTS, SW_REFERENCE, force);
}

int32_t IsLimitSwitchActive(uint16_t status, int force) {
    int active = Evaluate(Limit(static_cast<uint8_t>(status)), SW_INVERT_LIMITS, SW_LIMITS, force);
    // With standard electronics, limits enabled and not inverted, status 0x1308 gives 0x00080001.
    return static_cast<int32_t>(static_cast<uint32_t>(status & 0xFF) << 16 | active);
}

int IsAnyRefSwitchActive(uint16_t status, int force) {
    if ((sharedData.switchOptions & SW_INPUT1_STOPS) && IsSwitchInput1Active(status, force)) {
        return 1;
    }
    if ((sharedData.switchOptions & SW_INPUT2_STOPS) && IsSwitchInput2Active(status, force)) {
        return 1;
    }
    return 0;
}

uint16_t LimitSwitchAxis(uint16_t card) {
    if ((sharedData.switchOptions & SW_NO_CARD_LIMITS) || !sharedData.ioCardBase) return 0;
    // The upper four bits are active low, so 0xF0 and above means no switch; the substitute value
    // 0x1300 of ReadCardInputs also ends here.
    if (card >= 0xF0) return 0;
    auto code = [](char a, char b) { return static_cast<uint16_t>(b << 8 | a); };
    if (!(card & 0x10)) return code('X', 'A');
    if (!(card & 0x20)) return code('Y', 'A');
    // At least one of bits 6 and 7 is clear by now, so a set bit 6 means that bit 7 is the active
    // one, as in 0x70.
    if (card & 0x40) return code('Y', 'B');
    return code('X', 'B');
}

uint16_t ReadStatusPort() {
    if (RunStateHas(RUN_SIMULATION) || !sharedData.bus || !sharedData.controllerPort[0]) {
        return 0x1300;
    }
    return static_cast<uint16_t>(sharedData.bus->In8(sharedData.controllerPort[0] + LPT_STATUS) |
                                 0x1300);
}

namespace {
std::mutex cardFailureLock;
std::string cardFailure;

// A failed access gives no value of the card: it is told, never taken as the card's inputs.
bool CardAccessFailed() {
    std::string error = sharedData.bus->CardPortError();
    if (error.empty()) return false;
    CardPortsFailed(error);
    return true;
}
} // namespace

uint16_t ReadCardInputs() {
    if (RunStateHas(RUN_SIMULATION) || !sharedData.bus || !sharedData.ioCardBase) return 0x1300;
    uint8_t value = sharedData.bus->In8(sharedData.ioCardBase);
    return CardAccessFailed() ? 0x1300 : value;
}

void WriteCardOutputs(uint8_t value) {
    if (RunStateHas(RUN_SIMULATION) || !sharedData.bus || !sharedData.ioCardBase) return;
    sharedData.bus->Out8(sharedData.ioCardBase, value);
    CardAccessFailed();
}

void CardPortsFailed(const std::string &reason) {
    sharedData.ioCardBase = 0;
    RunStateSet(RUN_STOP);
    std::lock_guard<std::mutex> hold(cardFailureLock);
    cardFailure = reason;
}

std::string TakeCardPortFailure() {
    std::lock_guard<std::mutex> hold(cardFailureLock);
    std::string reason;
    // The swap leaves the stored string empty, so a reason is handed out once.
    reason.swap(cardFailure);
    return reason;
}
