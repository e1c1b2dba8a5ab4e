// The I/O manager: output functions in exclusive pairs, pulses, blinking, the poll, the relay
// link to controller 1, the input lamps and the texts of input events.
//
// Running a function applies its channel actions to the output and relay bytes of the shared
// output image and writes them; a pulse is the level of step 4 taken back after its time. The
// poll re-asserts the static levels of the active functions about every tenth of a second; a
// blinking function instead walks its blink counter, one step per processing poll, so that a
// phase lasts (time + 1) poll periods.
#include "machine/io_manager.h"

#include <cstdio>
#include <cstring>

#include "document/document_ui.h"
#include "document/material.h"
#include "document/profile.h"
#include "machine/cut_callback.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "machine/switch_inputs.h"
#include "platform/kit/event_manager.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/tick_clock.h"

IO_Manager *ioManager = nullptr;
IoStatusTitle *ioStatusTitle = nullptr;
uint8_t relaysSent = 0;
uint16_t IO_Manager::languageCode = ('D' << 8) | 'E';

namespace {

constexpr char kConfigFile[] = "IOCONFIG.DAT";
constexpr uint16_t kKeyEsc = 0x011B;
constexpr int kMsgOutputFileDamaged = 403; // file name
constexpr int kChannels = 10;
// Includes of event texts nest at most this deep, and one text expands at most this many of
// them: a text that includes itself, directly or through others, stops expanding there instead
// of recursing without end, and texts made only of includes cannot multiply the work.
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludes = 64;
constexpr size_t kEventTextLimit = 255;

// Bit of channel c in the output image: relays in byte 1, card outputs in byte 0.
uint8_t &ImageByte(int channel) {
    return sharedData.outputImage[channel < 2 ? 1 : 0];
}
uint8_t ImageBit(int channel) {
    return static_cast<uint8_t>(1u << (channel < 2 ? channel : channel - 2));
}
void SetChannel(int channel, bool high) {
    if (high)
        ImageByte(channel) |= ImageBit(channel);
    else
        ImageByte(channel) &= static_cast<uint8_t>(~ImageBit(channel));
}

// The piece of a relay wait after which the keyboard and the machine are asked again.
constexpr uint32_t kWaitPieceMs = 100;

// Esc waiting in the keyboard: the machine stops as it does for Esc during a move. With the
// motion keyboard handler installed the key goes to it and sets the stop itself.
bool EscPressed() {
    PollInput();
    bool esc = false;
    while (uint16_t key = BiosKeyWaiting()) {
        BiosReadKey();
        if (key == kKeyEsc) esc = true;
    }
    if (esc) RunStateSet(RUN_STOP);
    return esc;
}

// The card port; nothing is written in simulation or without a card.
void CardWrite(uint8_t value) {
    WriteCardOutputs(value);
}

} // namespace

uint8_t IoOutputDescriptor::Action(int channel) const {
    if (channel == 0) return relayActions & 7;
    if (channel == 1) return (relayActions >> 4) & 7;
    return static_cast<uint8_t>((outputActions >> (4 * (channel - 2))) & 7);
}

IO_Manager::IO_Manager() : UI_DEVICE(kIoDeviceType, EV_DEVICE_OFF) {
    // The controller's relays are off after its start; nothing has been sent to it yet.
    relaysSent = 0;
    if (kitEventManager) kitEventManager->Add(this);
    {
        ProFile profile(kConfigFile);
        bool whole = LoadFrom(profile);
        // A missing file gives functions that do nothing, silently; a damaged one is told, as
        // its unreadable functions then do nothing either.
        if (profile.Exists() && (!whole || profile.Damaged() || !profile.HasSection("GENERAL")))
            ReportMessage(kMsgOutputFileDamaged, kConfigFile);
    }
    ready = 1;
}

IO_Manager::~IO_Manager() {
    // At exit the manager goes before the machine object: the heat goes off now, while the
    // heat-off outputs can still be switched.
    if (ioManager == this && machineObject) machineObject->SwitchHeatOffForExit();
    if (ioManager == this) ioManager = nullptr;
}

EVENT_TYPE IO_Manager::Event(const UI_EVENT &event) {
    if (event.type == EV_DEVICE_ON || event.type == EV_DEVICE_OFF) state = event.type;
    return event.type;
}

bool IO_Manager::LoadFrom(ProFile &profile) {
    profile.SetSection("GENERAL");
    bool whole = true;
    for (int n = 0; n < kOutputFunctions; ++n) {
        char key[8];
        std::snprintf(key, sizeof key, "O%d", n + 1);
        profile.SetKey(key);
        if (profile.KeyExists() && profile.ItemCount() < 7) whole = false;
        // Every item is a raw 16-bit word or a byte: a negative or larger number is damage,
        // never a value that wrapped.
        IoOutputDescriptor d;
        uint16_t high = 0;
        uint16_t low = 0;
        profile.GetUnsignedWord(high).GetUnsignedWord(low).GetUnsignedByte(d.relayActions);
        profile.GetUnsignedWord(d.delayBefore).GetUnsignedWord(d.delayAfter);
        profile.GetUnsignedWord(d.lowTime).GetUnsignedWord(d.highTime);
        d.outputActions = static_cast<uint32_t>(high) << 16 | low;
        descriptors[n] = d;
    }
    return whole;
}

void IO_Manager::SaveTo(ProFile &profile) const {
    profile.SetSection("GENERAL");
    for (int n = 0; n < kOutputFunctions; ++n) {
        const IoOutputDescriptor &d = descriptors[n];
        char key[8];
        std::snprintf(key, sizeof key, "O%d", n + 1);
        profile.SetKey(key);
        char item[16];
        std::snprintf(item, sizeof item, "0x%04X", unsigned(d.outputActions >> 16));
        profile.PutItem(item);
        std::snprintf(item, sizeof item, "0x%04X", unsigned(d.outputActions & 0xFFFF));
        profile.PutItem(item);
        std::snprintf(item, sizeof item, "0x%02X", unsigned(d.relayActions));
        profile.PutItem(item);
        for (uint16_t t : {d.delayBefore, d.delayAfter, d.lowTime, d.highTime}) {
            std::snprintf(item, sizeof item, "%u", unsigned(t));
            profile.PutItem(item);
        }
    }
    profile.Commit();
}

void IO_Manager::WriteConfig(ProFile &profile) {
    if (ioManager) ioManager->SaveTo(profile);
}

void IO_Manager::LoadDescriptors(ProFile &profile) {
    if (ioManager) ioManager->LoadFrom(profile);
}

void IO_Manager::RunOutputFunction(int n) {
    if (!ready || n < 0 || n >= kOutputFunctions || descriptors[n].active) return;
    IoOutputDescriptor &d = descriptors[n];
    descriptors[n ^ 1].active = 0;
    d.active = 1;
    // A wait ended by Esc ends the function's other waits at once; its levels are still set and
    // its pulses still end, so that a heat-off function switches off all the same.
    bool waiting = true;
    auto wait = [&](uint32_t ms) {
        if (waiting) waiting = WaitMilliseconds(ms);
    };
    if (d.delayBefore) wait(DelayMilliseconds(d.delayBefore));

    bool highPulse = false;
    bool lowPulse = false;
    for (int c = 0; c < kChannels; ++c) {
        switch (d.Action(c)) {
        case IO_ON:
            SetChannel(c, true);
            break;
        case IO_OFF:
            SetChannel(c, false);
            break;
        case IO_H_IMPULS:
            SetChannel(c, true);
            highPulse |= !d.Blinks();
            break;
        case IO_L_IMPULS:
            SetChannel(c, false);
            lowPulse |= !d.Blinks();
            break;
        default:
            break;
        }
    }
    WriteOutputs();

    // Both pulses start with the write above; each ends after its own time.
    uint32_t h = highPulse ? uint32_t(d.highTime & kIoTimeMask) * 100 : 0;
    uint32_t l = lowPulse ? uint32_t(d.lowTime & kIoTimeMask) * 100 : 0;
    auto endPulses = [&](bool endHigh, bool endLow) {
        for (int c = 0; c < kChannels; ++c) {
            if (endHigh && d.Action(c) == IO_H_IMPULS) SetChannel(c, false);
            if (endLow && d.Action(c) == IO_L_IMPULS) SetChannel(c, true);
        }
        WriteOutputs();
    };
    if (h && !l) {
        wait(h);
        endPulses(true, false);
    } else if (l && !h) {
        wait(l);
        endPulses(false, true);
    } else if (h && l && h == l) {
        wait(h);
        endPulses(true, true);
    } else if (h && l) {
        bool highFirst = h < l;
        uint32_t shorter = highFirst ? h : l;
        uint32_t longer = highFirst ? l : h;
        wait(shorter);
        endPulses(highFirst, !highFirst);
        wait(longer - shorter);
        endPulses(!highFirst, highFirst);
    }

    if (d.delayAfter) wait(DelayMilliseconds(d.delayAfter));
}

uint32_t IO_Manager::DelayMilliseconds(uint16_t delay) {
    uint32_t tenths = delay & kIoTimeMask;
    return delay & kIoUnitMark ? tenths * 6000 : tenths * 100;
}

void IO_Manager::SetActive(int n) {
    if (!ready || n < 0 || n >= kOutputFunctions || descriptors[n].blocked) return;
    descriptors[n].active = 1;
}

void IO_Manager::SetInactive(int n) {
    if (!ready || n < 0 || n >= kOutputFunctions || descriptors[n].blocked) return;
    descriptors[n].active = 0;
}

int IO_Manager::IsActive(int n) const {
    return n >= 0 && n < kOutputFunctions && descriptors[n].active ? 1 : 0;
}

void IO_Manager::Block(int n) {
    if (!ready || n >= kOutputFunctions) return;
    for (int i = 0; i < kOutputFunctions; ++i) {
        if (n < 0 || i == n) descriptors[i].blocked = 1;
    }
}

void IO_Manager::Unblock(int n) {
    if (!ready || n >= kOutputFunctions) return;
    for (int i = 0; i < kOutputFunctions; ++i) {
        if (n < 0 || i == n) descriptors[i].blocked = 0;
    }
}

void IO_Manager::Poll() {
    if (state != EV_DEVICE_ON) return;
    // What the machine could not do is told on the main thread, once the program's screen is
    // up and no move holds the keyboard.
    if (machineObject && !machineObject->IsKeyboardHooked()) {
        machineObject->TellWriteFailure();
        if (std::string reason = TakeCardPortFailure(); !reason.empty())
            ReportMessage(MSG_CARD_PORTS_REFUSED, reason.c_str());
    }
    ZIL_TIME now;
    int32_t difference = now - lastProcessing;
    if (difference < 0) difference = -difference;
    if (difference <= 10) {
        CheckInputs();
        return;
    }
    lastProcessing = now;
    for (IoOutputDescriptor &d : descriptors) {
        if (!d.active || d.blocked) continue;
        if (!d.Blinks()) {
            for (int c = 0; c < kChannels; ++c) {
                if (d.Action(c) == IO_ON) SetChannel(c, true);
                if (d.Action(c) == IO_OFF) SetChannel(c, false);
            }
            continue;
        }
        // Blink counter step: at 0 the phase changes and the counter takes the new phase's time.
        if ((d.blinkCounter & kIoTimeMask) == 0) {
            if (d.blinkCounter & kIoBlinkHigh)
                d.blinkCounter = d.lowTime & kIoTimeMask;
            else
                d.blinkCounter = static_cast<uint16_t>(kIoBlinkHigh | (d.highTime & kIoTimeMask));
            bool high = (d.blinkCounter & kIoBlinkHigh) != 0;
            for (int c = 0; c < kChannels; ++c) {
                if (d.Action(c) == IO_H_IMPULS) SetChannel(c, high);
                if (d.Action(c) == IO_L_IMPULS) SetChannel(c, !high);
            }
        } else {
            --d.blinkCounter;
        }
    }
    WriteOutputs();
}

void IO_Manager::WriteOutputs() {
    CardWrite(sharedData.outputImage[0]);
    uint8_t relays = sharedData.outputImage[1] & 3;
    if (relays != relaysSent && machineObject) {
        uint8_t changed = relays ^ relaysSent;
        if (changed & 1) {
            if (relays & 1)
                machineObject->SendCommand4(CONTROLLER_1);
            else
                machineObject->SendCommand5(CONTROLLER_1);
        }
        if (changed & 2) {
            if (relays & 2)
                machineObject->SendCommand6(CONTROLLER_1);
            else
                machineObject->SendCommand7(CONTROLLER_1);
        }
        relaysSent = relays;
    }
    CheckInputs();
}

void IO_Manager::CheckInputs() {
    if (!ioStatusTitle || !(sharedData.electronicsOptions & ELE_SHOW_IO_LAMPS)) return;
    uint16_t status = ReadStatusPort();
    uint16_t input = static_cast<uint16_t>((ReadCardInputs() & 0xFF) << 2);
    if (IsSwitchInput1Active(status, 1)) input |= 1;
    if (IsSwitchInput2Active(status, 1)) input |= 2;
    uint16_t output =
        static_cast<uint16_t>(sharedData.outputImage[0] << 2 | (sharedData.outputImage[1] & 3));
    if (input != ioStatusTitle->inputWord || output != ioStatusTitle->outputWord) {
        ioStatusTitle->inputWord = input;
        ioStatusTitle->outputWord = output;
        ioStatusTitle->RedrawLamps();
    }
}

void IO_Manager::WriteOutputByte(uint8_t value) {
    CardWrite(value);
}

void IO_Manager::RelayOn(uint8_t bits) {
    relayState |= bits & 3;
    if (RunStateHas(RUN_SIMULATION) || sharedData.controllerRevision[0] < 20 || !machineObject)
        return;
    if (bits & 1) machineObject->SendCommand4(CONTROLLER_1);
    if (bits & 2) machineObject->SendCommand6(CONTROLLER_1);
}

void IO_Manager::RelayOff(uint8_t bits) {
    relayState &= static_cast<uint8_t>(~(bits & 3));
    if (RunStateHas(RUN_SIMULATION) || sharedData.controllerRevision[0] < 20 || !machineObject)
        return;
    if (bits & 1) machineObject->SendCommand5(CONTROLLER_1);
    if (bits & 2) machineObject->SendCommand7(CONTROLLER_1);
}

void IO_Manager::WaitRelay(float seconds) {
    float ms = seconds * 1000.0f;
    WaitMilliseconds(ms > 0 ? static_cast<uint32_t>(ms) : 0);
}

bool IO_Manager::WaitMilliseconds(uint32_t ms) {
    if (ms == 0 || !sharedData.clock) return true;
    // The pointer is changed for the wait by the mouse device once one exists. The wait goes in
    // tenths of a second, and before each the keyboard is read: a delay of minutes must never
    // hold the machine beyond the operator's Esc. Inside a callback of the external cut program,
    // every second tells it that the answer is still coming.
    uint32_t sinceKeepAlive = 0;
    while (ms > 0) {
        // A stop already set is looked at first: the machine's stop on a signal runs the
        // heat-off function from the signal handler, where the keyboard must not be polled.
        if ((machineObject && !machineObject->MotionOk()) || EscPressed()) return false;
        uint32_t piece = ms < kWaitPieceMs ? ms : kWaitPieceMs;
        sharedData.clock->Wait(uint64_t(piece) * kTicksPerSecond / 1000);
        ms -= piece;
        sinceKeepAlive += piece;
        if (sinceKeepAlive >= 1000) {
            CallbackKeepAlive();
            sinceKeepAlive = 0;
        }
    }
    return true;
}

std::string IO_Manager::SectionName(const char *prefix) const {
    std::string name = prefix;
    name += char(languageCode >> 8);
    name += char(languageCode & 0xFF);
    return name;
}

namespace {
// Reads key k of the current section as an event text: at most 126 characters, converted from
// the DOS code page.
std::string ReadEventText(ProFile &profile, int k) {
    char key[8];
    std::snprintf(key, sizeof key, "%d", k);
    profile.SetKey(key);
    char text[128] = {};
    profile.SetWidth(127);
    profile.GetString(text);
    profile.SetWidth(0);
    return MaterialTextFromDos(text);
}
} // namespace

void IO_Manager::Expand(ProFile &profile, const std::string &text, int depth, size_t &at,
                        int &includesLeft) {
    size_t i = 0;
    while (i < text.size() && at < kEventTextLimit) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            eventText[at++] = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
            i += 2;
            continue;
        }
        if (c == '$' && i + 1 < text.size() && text[i + 1] == '$') {
            size_t j = i + 2;
            int k = 0;
            // All digits are consumed; a number too large for any key names none.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
                if (k < 100000) k = k * 10 + (text[j] - '0');
                ++j;
            }
            if (k != 0) {
                if (depth < kMaxIncludeDepth && includesLeft > 0) {
                    --includesLeft;
                    Expand(profile, ReadEventText(profile, k), depth + 1, at, includesLeft);
                }
                i = j;
                continue;
            }
            // Not an include: the second "$" and what follows are plain text.
            eventText[at++] = '$';
            i += 2;
            continue;
        }
        eventText[at++] = c;
        ++i;
    }
}

const char *IO_Manager::InputEventText(uint16_t bits) {
    if (bits == 0) return nullptr;
    int bit = 0;
    while (!(bits & (1u << bit)))
        ++bit;
    std::string text;
    {
        ProFile profile(kConfigFile);
        profile.SetSection(
            SectionName(sharedData.electronicsVariant ? "EVENTTEXT2_" : "EVENTTEXT_").c_str());
        text = ReadEventText(profile, bit);
        if (!text.empty()) {
            std::memset(eventText, 0, sizeof eventText);
            size_t at = 0;
            int includesLeft = kMaxIncludes;
            Expand(profile, text, 0, at, includesLeft);
        }
    }
    if (text.empty()) {
        if (bits & 0x00FF)
            std::snprintf(eventText, sizeof eventText,
                          "Unbekannter Fehler\n\nEingangsbit %d an der Steuerelektronik wurde "
                          "gesetzt",
                          bit + 1);
        else
            std::snprintf(eventText, sizeof eventText,
                          "Eingangsbit %d an der IO-Karte wurde gesetzt", bit - 7);
    }
    return eventText;
}

void IO_Manager::SetAction(IoOutputDescriptor &d, int channel, uint8_t code) {
    code &= 15;
    if (channel == 0) {
        d.relayActions = uint8_t((d.relayActions & 0xF0) | code);
    } else if (channel == 1) {
        d.relayActions = uint8_t((d.relayActions & 0x0F) | (code << 4));
    } else if (channel >= 2 && channel <= 9) {
        int shift = 4 * (channel - 2);
        d.outputActions = (d.outputActions & ~(uint32_t(15) << shift)) | (uint32_t(code) << shift);
    }
}

uint8_t IO_Manager::GetAction(const IoOutputDescriptor &d, int channel) {
    if (channel == 10) return d.Blinks() ? 6 : 0;
    if (channel > 10) return 6;
    return channel >= 0 ? d.Action(channel) : 0;
}

void IO_Manager::SetTime(IoOutputDescriptor &d, int time, float seconds, char unit) {
    // Tenths, truncated; the small allowance keeps a typed 0.3 from becoming 0.2 through the
    // float's binary form. Out-of-range values are held at the ends of the 15-bit field.
    float tenths = seconds * 10.0f + 0.001f;
    uint16_t raw = tenths <= 0.0f ? 0 : tenths >= 32767.0f ? 32767 : uint16_t(tenths);
    switch (time) {
    case 0:
    case 1: {
        uint16_t value = uint16_t(raw | (unit == 'm' ? kIoUnitMark : 0));
        (time == 0 ? d.delayBefore : d.delayAfter) = value;
        break;
    }
    case 2:
        d.lowTime = uint16_t((d.lowTime & kIoBlinkFlag) | raw);
        break;
    case 3:
        d.highTime = uint16_t((d.highTime & 0x8000) | raw);
        break;
    default:
        break;
    }
}

float IO_Manager::GetTime(const IoOutputDescriptor &d, int time) {
    uint16_t raw;
    switch (time) {
    case 0:
        raw = d.delayBefore;
        break;
    case 1:
        raw = d.delayAfter;
        break;
    case 2:
        raw = d.lowTime;
        break;
    case 3:
        raw = d.highTime;
        break;
    default:
        return 0.0f;
    }
    return float(raw & kIoTimeMask) / 10.0f;
}
