// IO_Manager: the owner of the machine's switchable outputs (the eight outputs of the PCI I/O
// card and the two relays of the controller electronics) and of the input events.
//
// It never switches a channel on its own: it runs numbered output functions, each a descriptor
// from "IOCONFIG.DAT" that says per channel whether the function sets it, clears it, pulses it or
// leaves it, with waits before and after and pulse times, and whether the pulses repeat
// (blinking). Functions come in exclusive pairs: running n cancels n xor 1. The manager is a
// polled device: the main loop calls Poll, which keeps the levels of the active functions
// asserted, makes blinking functions blink, writes the outputs and reads the inputs into the
// lamps of the main window's title.
//
// Times in the descriptors are tenths of a second; the poll processes the outputs about every
// tenth of a second, on the machine's tick clock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/device.h"
#include "platform/kit/time.h"

class ProFile;

// The fixed meaning of the output function numbers.
enum : int {
    OUT_PROGRAM_START = 0,
    OUT_PROGRAM_END = 1,
    OUT_BEFORE_CUT_PROGRAM = 2,
    OUT_AFTER_CUT_PROGRAM = 3,
    OUT_HEAT_ON = 4,
    OUT_HEAT_OFF = 5,
    OUT_TENSIONER_ON = 6,
    OUT_TENSIONER_OFF = 7,
    OUT_EDGE_ON = 8,
    OUT_EDGE_OFF = 9,
    OUT_STATUS_HEAT_SENSOR = 10, // heating with sensor signal; also shown around questions
    OUT_STATUS_ANSWERED = 11,
    OUT_STATUS_NO_SENSOR = 12,   // heating without sensor signal
    OUT_STATUS_SENSOR_COLD = 13, // sensor signal while the heat is off
    kOutputFunctions = 14,
};

// Action codes of a channel; only the low three bits of a nibble count.
enum : uint8_t {
    IO_NC = 0,       // no change
    IO_ON = 1,       // set the channel
    IO_OFF = 2,      // clear the channel
    IO_H_IMPULS = 3, // pulse high: set now, clear after highTime (or blink)
    IO_L_IMPULS = 4, // pulse low: clear now, set after lowTime (or blink)
};

constexpr uint16_t kIoTimeMask = 0x7FFF;  // bits of a time value: tenths of a second
constexpr uint16_t kIoBlinkFlag = 0x8000; // in lowTime: the pulses repeat while active
constexpr uint16_t kIoUnitMark = 0x8000;  // in delayBefore/delayAfter: the unit mark "m"
constexpr uint16_t kIoBlinkHigh = 0x8000; // in blinkCounter: the high phase

constexpr DEVICE_TYPE kIoDeviceType = 62;

// Shown when the external cut program stopped on an input bit (with the text), or with its exit
// code when there is no text.
constexpr int MSG_INPUT_EVENT = 120;
constexpr int MSG_CUT_PROGRAM_CODE = 121;

// Bit of electronicsOptions: show the inputs and outputs as lamps in the title bar.
constexpr uint8_t ELE_SHOW_IO_LAMPS = 0x10;

struct IoOutputDescriptor {
    uint16_t active = 0;        // 1 while the function is the active one of its pair
    uint16_t blocked = 0;       // the poll and the status marks leave the function alone
    uint8_t relayActions = 0;   // low nibble relay 1, high nibble relay 2
    uint32_t outputActions = 0; // nibble k: card output k
    uint16_t delayBefore = 0;   // tenths of a second; bit 15 the unit mark
    uint16_t delayAfter = 0;    // tenths of a second; bit 15 the unit mark
    uint16_t lowTime = 0;       // tenths of a second; bit 15 the blink flag
    uint16_t highTime = 0;      // tenths of a second; bit 15 kept as read
    uint16_t blinkCounter = 0;  // poll periods left in the phase; bit 15 the high phase

    // Action code of channel c: 0 relay 1, 1 relay 2, 2 to 9 card outputs 0 to 7.
    uint8_t Action(int channel) const;
    bool Blinks() const { return (lowTime & kIoBlinkFlag) != 0; }
};

// What the manager needs of the main window's title control: the two lamp words it shows and a
// redraw of the lamps whose bit changed. The title control registers itself while it exists.
class IoStatusTitle {
public:
    virtual ~IoStatusTitle() = default;
    virtual void RedrawLamps() = 0;
    uint16_t inputWord = 0;
    uint16_t outputWord = 0;
};
extern IoStatusTitle *ioStatusTitle;

class IO_Manager : public UI_DEVICE {
public:
    // Created off and attached to the kit's event manager when there is one; reads the
    // descriptors from "IOCONFIG.DAT" (a missing file or key gives functions that do nothing)
    // and is then ready.
    IO_Manager();
    ~IO_Manager() override;
    IO_Manager(const IO_Manager &) = delete;
    IO_Manager &operator=(const IO_Manager &) = delete;

    // EV_DEVICE_ON and EV_DEVICE_OFF set the state; every event type is returned unchanged.
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Called by the event manager on every pass of the main loop.
    void Poll() override;

    void RunOutputFunction(int n);
    void SetActive(int n);
    void SetInactive(int n);
    int IsActive(int n) const;
    // n < 0: all functions.
    void Block(int n);
    void Unblock(int n);

    // Output byte to the card, relay changes to controller 1, then the input check.
    void WriteOutputs();
    void CheckInputs();
    // To the card without changing the output image; for the output test.
    void WriteOutputByte(uint8_t value);
    // The manager's own relay state, switched at once; for the output test.
    void RelayOn(uint8_t bits);
    void RelayOff(uint8_t bits);
    // The relay state RelayOn and RelayOff keep: bit 0 relay 1, bit 1 relay 2.
    uint8_t RelayImage() const { return relayState; }

    // The text for an input word (lowest set bit), or null for 0; valid until the next call.
    const char *InputEventText(uint16_t bits);

    // Waits the given time in tenths of a second, one after the other; Esc, or a stop, limit or
    // input error of the machine, ends the wait early.
    void WaitRelay(float seconds);

    // The wait of a delay before or after: its number counts tenths of a second, or tenths of a
    // minute when the unit mark "m" is set.
    static uint32_t DelayMilliseconds(uint16_t delay);

    // Section "GENERAL" of an open "IOCONFIG.DAT": written from, or read into, the descriptors
    // of ioManager. Reading clears every active, blocked and blink mark.
    static void WriteConfig(ProFile &profile);
    static void LoadDescriptors(ProFile &profile);

    // The two letters of the language sections (first letter in the high byte); "DE" at first.
    static void SetLanguage(uint16_t code) { languageCode = code; }
    static uint16_t Language() { return languageCode; }

    // Editing of a descriptor by the output list. Channels: 0 relay 1, 1 relay 2, 2 to 9 card
    // outputs 0 to 7; GetAction answers the blink mark as code 6 for channel 10 (0 without).
    // Times: 0 delayBefore, 1 delayAfter, 2 lowTime, 3 highTime, in seconds; the unit letter 'm'
    // marks the two delays.
    static void SetAction(IoOutputDescriptor &d, int channel, uint8_t code);
    static uint8_t GetAction(const IoOutputDescriptor &d, int channel);
    static void SetTime(IoOutputDescriptor &d, int time, float seconds, char unit);
    static float GetTime(const IoOutputDescriptor &d, int time);

    uint16_t ready = 0; // set when the configuration was read; 0 stops every function operation
    IoOutputDescriptor descriptors[kOutputFunctions];

private:
    // False when Esc or the machine ended the wait early.
    bool WaitMilliseconds(uint32_t ms);
    // False when a key of a function is there with fewer than its seven items (a cut file).
    bool LoadFrom(ProFile &profile);
    void SaveTo(ProFile &profile) const;
    void Expand(ProFile &profile, const std::string &text, int depth, size_t &at,
                int &includesLeft);
    std::string SectionName(const char *prefix) const;

    ZIL_TIME lastProcessing; // time of day of the last output processing
    uint8_t relayState = 0;  // RelayOn/RelayOff: bit 0 relay 1, bit 1 relay 2
    char eventText[256] = {};
    static uint16_t languageCode;
};

// The program's I/O manager; null while none exists.
extern IO_Manager *ioManager;
// The relay byte last sent to controller 1 (bit 0 relay 1, bit 1 relay 2).
extern uint8_t relaysSent;
