// Wire heat and wire tensioner of the hardware object.
//
// The heat goes to controller 1 either as an 8-bit byte (heat value times currentFactor) or, for
// old controllers on the protocol variant, as a 16-bit word (heat value times 4095 / 6). Heat
// values run from 0 to 6. Switching on from off runs the heat-on output function of the I/O
// manager, switching off from on the heat-off function. In the I/O-card electronics the wire
// tensioner comes on with the heat, and the heat sensor on the card is checked after the heat-up
// wait: its debounced state sets the status marks 10, 12 and 13 of the I/O manager.
#include <algorithm>

#include "document/document_ui.h"
#include "machine/broadcast.h"
#include "machine/cut_callback.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/motion.h"
#include "machine/port_output.h"
#include "machine/switch_inputs.h"
#include "platform/pc/tick_clock.h"

namespace {
constexpr int MSG_HEAT_SENSOR = 119; // the heat sensor gave no signal after switching on
constexpr int kSensorPolls = 20;
// Between two sensor polls: a real sensor needs time to answer, and 20 polls without a pause
// would be over before it could.
constexpr uint32_t kSensorPollTicks = kTicksPerSecond / 20;     // 50 ms
constexpr uint32_t kStartSequenceTicks = kTicksPerSecond / 200; // 5 ms

void WaitTenths(uint32_t tenths) {
    // Inside a callback of the external cut program (the heat goes on at its request), every
    // second of the wait tells it that the answer is still coming.
    for (; tenths > 10; tenths -= 10) {
        PitDelay(kTicksPerSecond);
        CallbackKeepAlive();
    }
    PitDelay(tenths * (kTicksPerSecond / 10));
}

// The card electronics' debouncer: the counter runs from 0 to 20; above 10 the state turns 1,
// below 5 it turns 0, in between it keeps what it was.
constexpr uint8_t kDebounceTop = 20;
constexpr uint8_t kDebounceOn = 10;
constexpr uint8_t kDebounceOff = 5;
constexpr uint16_t kCardHeatSensor = 0x01; // active low

bool SixteenBitHeat() {
    return sharedData.controllerProtocolVariant && sharedData.controllerRevision[0] < 20;
}
} // namespace

void HW::HeatOn(float value, int report) {
    bool cardSwitchOn = sharedData.electronicsVariant && !RunStateHas(RUN_HEAT_ON);
    if (sharedData.runTimeEstimate) return;
    // Values outside 0 to 6 would wrap in the controller's byte; they are held at the ends.
    value = std::clamp(value, 0.0f, 6.0f);
    // A stop that comes while the heat is being switched on (Esc, or a job-control stop whose
    // handler switched the wire off and then stopped the program in the middle of this) must
    // not be undone by the rest of the sequence once the program goes on.
    const bool stopBefore = RunStateHas(RUN_STOP);
    auto stoppedMeanwhile = [&] {
        if (stopBefore || !RunStateHas(RUN_STOP)) return false;
        HeatOff();
        return true;
    };
    bool heatUpWait = false;
    if (!RunStateHas(RUN_SIMULATION)) {
        EndMotion(*this, 1);
        if (cardSwitchOn) {
            TensionerOn();
            if (tensionerDelay) WaitTenths(tensionerDelay);
        }
        bool wasOn = RunStateHas(RUN_HEAT_ON);
        if (SixteenBitHeat()) {
            auto word = static_cast<uint16_t>(std::min(value * 4095.0f / 6.0f, 4095.0f));
            SendHeatWord(word);
            if (!wasOn) SendCommand1(CONTROLLER_1);
        } else {
            auto byte = static_cast<uint8_t>(std::min(currentFactor * value, 255.0f));
            if (!wasOn) SendCommand3(CONTROLLER_1);
            SendHeatByte(byte);
            if (!wasOn) SendCommand1(CONTROLLER_1);
        }
        heatUpWait = !wasOn;
    }
    if (stoppedMeanwhile()) return;
    if (!RunStateHas(RUN_HEAT_ON) && ioManager) ioManager->RunOutputFunction(OUT_HEAT_ON);
    RunStateSet(RUN_HEAT_ON);
    heatValueOn = lastHeatValue = value;
    if (stoppedMeanwhile()) return;
    BroadcastPositionChange();
    if (heatUpWait && heatUpTime) WaitTenths(heatUpTime);

    if (!cardSwitchOn || RunStateHas(RUN_REFERENCING)) return;
    debounceCount = 0;
    debounceState = 0;
    bool signal = false;
    for (int poll = 0; poll < kSensorPolls && !signal; ++poll) {
        if (poll) PitDelay(kSensorPollTicks);
        signal = Debounce(ReadCardInputs()) == 1;
    }
    if (!signal && report) ReportMessage(MSG_HEAT_SENSOR);
    if (!ioManager) return;
    if (Debounce(ReadCardInputs()) == 1) {
        ioManager->SetInactive(OUT_STATUS_NO_SENSOR);
        ioManager->SetInactive(OUT_STATUS_SENSOR_COLD);
        ioManager->SetActive(OUT_STATUS_HEAT_SENSOR);
    } else {
        ioManager->SetInactive(OUT_STATUS_HEAT_SENSOR);
        ioManager->SetInactive(OUT_STATUS_SENSOR_COLD);
        ioManager->SetActive(OUT_STATUS_NO_SENSOR);
    }
}

void HW::HeatOff() {
    bool wasOn = RunStateHas(RUN_HEAT_ON);
    bool accepted = true;
    if (!RunStateHas(RUN_SIMULATION)) {
        EndMotion(*this, 1);
        if (SixteenBitHeat())
            SendHeatWord(0);
        else
            SendHeatByte(0);
        accepted = HeatOffAtController() != 0;
    }
    // The heat-off outputs go whatever the controller said: they may be the second way the wire
    // is switched off.
    if (wasOn && ioManager) ioManager->RunOutputFunction(OUT_HEAT_OFF);
    if (accepted) {
        heatValueOn = 0;
        RunStateClear(RUN_HEAT_ON);
    }
    if (!sharedData.runTimeEstimate) BroadcastPositionChange();
    if (sharedData.electronicsVariant) TensionerOff();
}

void HW::SwitchHeatOffForExit() {
    HeatOff();
    if (!ioManager) return;
    // The heat-off function runs again even when the program took it as done: other functions
    // may have changed its channels since, and at exit nothing may stay switched on by mistake.
    uint16_t ready = ioManager->ready;
    ioManager->ready = 1;
    ioManager->descriptors[OUT_HEAT_OFF].active = 0;
    ioManager->RunOutputFunction(OUT_HEAT_OFF);
    ioManager->ready = ready;
}

void HW::TensionerOn() {
    if (ioManager) ioManager->RunOutputFunction(OUT_TENSIONER_ON);
}

void HW::TensionerOff() {
    if (ioManager) ioManager->RunOutputFunction(OUT_TENSIONER_OFF);
}

bool HW::IsTensionerOn() const {
    return ioManager && ioManager->IsActive(OUT_TENSIONER_ON);
}

void HW::StartControllerOutputs() {
    if (!sharedData.electronicsVariant) return;
    SendCommandC(CONTROLLER_1);
    SendCommandD(CONTROLLER_1);
    SendCommandE(CONTROLLER_1);
    SendCommandF(CONTROLLER_1);
    PitDelay(kStartSequenceTicks);
    SendCommandG(CONTROLLER_1);
}

uint8_t HW::Debounce(uint16_t card) {
    if (card & kCardHeatSensor) {
        if (debounceCount > 0) --debounceCount;
    } else if (debounceCount < kDebounceTop) {
        ++debounceCount;
    }
    if (debounceCount > kDebounceOn)
        debounceState = 1;
    else if (debounceCount < kDebounceOff)
        debounceState = 0;
    return debounceState;
}
