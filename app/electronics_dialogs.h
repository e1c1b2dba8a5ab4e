// The machine electronics: the settings dialog ELEKTRONIK_DEFINITION (controller port, switches
// and their polarities, signal polarities, step pulse, start state of the controller outputs,
// the output functions of "IOCONFIG.DAT") and the I/O test window IO_TEST.
//
// IO_TEST is a window and a polled device at once. While it is open the I/O manager is off; the
// window shows the status inputs, the card inputs and the outputs on every pass of the event
// loop, and its boxes switch the card outputs, the relays, the controller outputs and the heat
// directly. However it closes, it leaves the machine safe: heat off, card outputs and relays
// off, the controller outputs back as they were when it opened, a stop request for any motion;
// the I/O manager then takes over again and asserts its active functions.
#pragma once

#include <cstdint>

#include "machine/io_manager.h"
#include "platform/kit/device.h"
#include "ui/settings_dialog_base.h"

constexpr EVENT_TYPE CMD_ELECTRONICS_DIALOG = 10706;
constexpr EVENT_TYPE CMD_IO_TEST = 10740;
constexpr DEVICE_TYPE kIoTestDeviceType = 61;

// The warning when a single signal's polarity box is cleared.
constexpr int MSG_POLARITY_WARNING = 153;
// The typed port address is no hexadecimal address; the old one stays.
constexpr int MSG_BAD_PORT_ADDRESS = 231;

class ELEKTRONIK_DEFINITION : public SETTINGS_DIALOG {
public:
    ELEKTRONIK_DEFINITION();
    EVENT_TYPE Event(const UI_EVENT &event) override;

protected:
    void TakeValues() override;
    // The output list edits the I/O manager's descriptors at once; cancel puts them back.
    void Cancelled() override;

private:
    void ShowPort(uint16_t address, bool enabled);
    void ReferenceFields();
    IoOutputDescriptor saved[kOutputFunctions];
    bool haveSaved = false;
};

class IO_TEST : public UI_DEVICE, public SETTINGS_DIALOG {
public:
    IO_TEST();
    ~IO_TEST() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;

    // What the window shows last.
    uint8_t lastStatus = 0;
    uint16_t lastLampFlags = 0;
    uint8_t lastInputs = 0;
    uint8_t lastOutputs = 0;
    UIW_WINDOW *statusGroup = nullptr;
    UIW_WINDOW *inputGroup = nullptr;
    UIW_WINDOW *outputGroup = nullptr;

private:
    void ShowStatus(uint8_t status);
    void ShowBits(UIW_WINDOW *group, uint8_t bits);
    void LeaveSafe();
    DEVICE_STATE managerState = EV_DEVICE_OFF; // the I/O manager's state before the test
    uint16_t lampFlagsAtOpen = 0;
    bool left = false;
};

// Build, centre and run modally; 1 when the dialog was closed with OK.
int16_t RunElectronicsDialog(UI_WINDOW_OBJECT *owner);
int16_t RunIoTest(UI_WINDOW_OBJECT *owner);
