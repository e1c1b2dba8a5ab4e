// J8_HW: the port-access side of the hardware object. It holds the devices the machine is
// reached through, the settings that belong to the base, and the operations that talk to the
// printer ports: drive enable, the controllers' bit-serial link with its command set, the
// controller mode before moves, the keyboard hook for moves and the PCI card search.
//
// HW (machine/hw.h) derives from it and adds the machine model. The signal map is decoded by
// DecodeSignalMap (machine/signal_map.h) into sharedData.signalMap; HW owns the two strings.
#pragma once

#include <cstdint>

#include "machine/shared_data.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/machine_devices.h"

// Controller flags of SendControllerCommand and the SendCommand operations.
enum : int {
    CONTROLLER_1 = 1,
    CONTROLLER_2 = 2,
    CONTROLLER_BOTH = 3,
};

// Shown when controller 1 does not accept the heat-off command; answer retry tries again.
constexpr int MSG_HEAT_OFF_REFUSED = 122;
// Rounds of the heat-off exchange (five tries each) before the operator is asked.
constexpr int kHeatOffRounds = 3;

// High bytes (frame types) of a controller wire word.
enum : uint16_t {
    WIRE_COMMAND = 0x2400,   // low byte: command character
    WIRE_HEAT_HIGH = 0x3E00, // low byte: 8-bit heat byte, or the high byte of a heat word
    WIRE_HEAT_LOW = 0x3C00,  // low byte: low byte of a heat word (sent first)
};

class J8_HW {
public:
    // Takes the process-wide default devices (DefaultMachineDevices).
    J8_HW();
    explicit J8_HW(const MachineDevices &devices);
    J8_HW(const J8_HW &) = delete;
    J8_HW &operator=(const J8_HW &) = delete;
    virtual ~J8_HW();

    // True when none of RUN_STOP, RUN_LIMIT_ERROR, RUN_INPUT_ERROR is set.
    virtual bool MotionOk() = 0;

    // Settings of the base (machine settings file keys in the comments).
    uint16_t cornerAngle = 45;                    // RW: degrees above which path moves corner
    float acceleration[2] = {200.0f, 2000.0f};    // BESCHLEUNIGUNG: mm/s², rotary steps/s²
    uint16_t mechanicsType = 0;                   // MECH_TYP: 32 = shared-switch reference
    uint8_t inputOptions = 0;                     // INPUT: kept and written back
    KeyboardVector savedKeyboardVector = nullptr; // vector saved by HookKeyboard, null = unhooked

    // Drive-enable line on the strobe of each controller port.
    void EnableDrives();
    void DisableDrives();

    // The controller link. Results: 1 accepted, 0 not (also for a port of 0).
    int SendControllerCommand(char command, int controllers);
    int SendCommand0(int controllers); // heat off
    int SendCommand1(int controllers); // heat on with the value sent before
    int SendCommand2(int controllers);
    int SendCommand3(int controllers); // announces an 8-bit heat value while the heat is off
    int SendCommand4(int controllers); // relay 1 on
    int SendCommand5(int controllers); // relay 1 off
    int SendCommand6(int controllers); // relay 2 on
    int SendCommand7(int controllers); // relay 2 off
    int SendCommand8(int controllers); // output A on ('9' with ELE_SWAP_OUTPUT_A)
    int SendCommand9(int controllers); // output A off ('8' with ELE_SWAP_OUTPUT_A)
    int SendCommandA(int controllers); // output B on
    int SendCommandB(int controllers); // output B off
    int SendCommandC(int controllers); // C to G: start sequence of the I/O-card electronics
    int SendCommandD(int controllers);
    int SendCommandE(int controllers);
    int SendCommandF(int controllers);
    int SendCommandG(int controllers);
    int SendHeatByte(uint8_t value);  // controller 1
    int SendHeatWord(uint16_t value); // controller 1: low half first, then the high half
    int SendCommandByte(char command, uint16_t port);
    // One wire word: the reply bit (0 or 1), or -1 when the controller did not clock.
    int TransferWord(uint16_t word, uint16_t port);

    // Heat off at controller 1, checked: a refused or unclocked command is retried, then message
    // MSG_HEAT_OFF_REFUSED asks the operator (retry tries again). While the controller has not
    // accepted, RUN_HEAT_ON stays set so that the program keeps showing the heat as on. Result
    // 1 accepted (or simulating), 0 not.
    int HeatOffAtController();

    // Called first by every move: switches output A off before motion.
    void SyncControllerMode();

    // The motion keyboard handler on the keyboard vector.
    void HookKeyboard();
    void UnhookKeyboard();
    bool IsKeyboardHooked() const { return savedKeyboardVector != nullptr; }
    // The handler HookKeyboard installs; the motion code sets it before its first move.
    static void SetMotionKeyboardHandler(KeyboardVector handler);

    // Delay loop calibration: ticks that 100,000 passes of the pulse delay loop take; stored
    // in sharedData.delayCalibration. On a real clock the fastest of kCalibrationRounds rounds.
    uint16_t CallCalibrateDelay();
    static constexpr int kCalibrationRounds = 9;
    // pulseDelayCount from pulseWidth and delayCalibration; pulseWidth is limited as it goes.
    static void ComputePulseDivisor(uint16_t &pulseWidth);
    // Scans the PCI bus: ioCardBase from the last machine I/O card found, pciCardCount = the
    // number of such cards (HW passes its field).
    // The card's ports are then opened on the bus; a refusal makes the card absent and waits to
    // be told (machine/switch_inputs.h).
    void FindPciCard(uint16_t &pciCardCount);

    // Printer port n (1 to 3) of the BIOS printer-port table; 0 when absent.
    uint16_t BiosPrinterPort(int n) const { return devices.bus->PrinterPortBase(n); }

    PortBus &Bus() const { return *devices.bus; }
    TickClock &Clock() const { return *devices.clock; }
    PciConfig &Pci() const { return *devices.pci; }

private:
    MachineDevices devices;
};
