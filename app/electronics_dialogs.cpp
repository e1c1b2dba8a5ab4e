// The electronics settings and the I/O test.
#include "app/electronics_dialogs.h"

#include <cstdio>
#include <cstdlib>

#include "app/machine_settings_dialogs.h"
#include "document/profile.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "machine/switch_inputs.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/pc/tick_clock.h"
#include "ui/field_state.h"
#include "ui/machine_output_list.h"
#include "ui/message.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"

namespace {

constexpr char kIoConfigFile[] = "IOCONFIG.DAT";

// Takes over the dialog from the caller. Without a window manager it can't be shown, so it is
// deleted here and the result is 0; otherwise it is centred first and then run modally.
int16_t RunCentred(UI_WINDOW_OBJECT *owner, UIW_WINDOW *dialog) {
    if (!UI_WINDOW_OBJECT::windowManager) {
        delete dialog;
        return 0;
    }
    UI_WINDOW_OBJECT::windowManager->AddCentred(dialog);
    return RunModal(owner, dialog);
}

// Works down through nested windows: for a group, its children are switched first and then the
// group itself. A null object is ignored, so results of a field search can be passed in directly.
void SetEnabled(UI_WINDOW_OBJECT *object, bool enabled) {
    if (!object) return;
    if (object->IsA(ID_WINDOW))
        for (UI_WINDOW_OBJECT *o = static_cast<UIW_WINDOW *>(object)->First(); o; o = o->Next())
            SetEnabled(o, enabled);
    if (enabled)
        EnableField(object);
    else
        DisableField(object);
}

// Groups, fields and events of "ELEKTRONIK_DIALOG".
enum : uint16_t {
    // Field numbers are unique only within their group. 553 is the lamp option in G_OUTPUTS but
    // the pulse width in G_SIGNALS, and 380 occurs in both G_PORT_SWITCHES and G_CARD, so a field
    // must be looked up together with its group.
    G_PORT_SWITCHES = 801,
    G_OUTPUTS = 803,
    G_SIGNALS = 804,
    G_CARD = 807,
    F_PORT_ADDRESS = 242,
    F_OWN_PORT = 380, // 380 to 383: own address, BIOS printer ports 1 to 3
    F_X_SWITCHES = 559,
    F_Y_SWITCHES = 560,
    F_REFERENCE_MODES = 558,
    F_OUTPUT_LIST = 105,
    F_OUTPUT_HEADER = 306,
    F_SHOW_IO = 553,
    F_STEP_ANGLE_X = 600,
    F_STEP_ANGLE_Y = 601,
    F_OUTPUT_A_START = 550,
    F_OUTPUT_B_START = 551,
    F_IH_DELAY = 552,
    F_PULSE_WIDTH = 553,
    F_POLARITY_HIGH = 554,
    F_POLARITY_LOW = 555,
    F_CARD_LIMITS = 556,
};
// The four port events are consecutive, in the order of the port fields; the distance from
// EV_OWN_PORT is the port number, for example 12018 - 12016 = 2.
enum : EVENT_TYPE {
    EV_POLARITY_BOX = 10901,
    EV_X_SWITCHES = 10909,
    EV_Y_SWITCHES = 10910,
    EV_OWN_PORT = 12016,
    EV_BIOS_PORT_3 = 12019,
    EV_SWITCH_TRAVEL = 12023,
};

// The pairs of choices of the switch options: the first choice stands for the bit set.
struct Choice {
    uint16_t set, clear, bit;
};
// The constructor and TakeValues both go by this table, so a new pair is shown and stored by
// adding one row. The set choice is not regularly the lower number: for SW_X_POSITIVE it is 555
// and the clear one 554.
constexpr Choice kSwitchChoices[] = {
    {550, 551, SW_INVERT_INPUTS},
    {555, 554, SW_X_POSITIVE},
    {557, 556, SW_Y_POSITIVE},
    {552, 553, SW_INVERT_LIMITS},
};
constexpr uint16_t kXSwitchFields[] = {21, 29, 30};
constexpr uint16_t kYSwitchField = 22;
// The position of a letter gives its box, 530 plus the index, so 'c' belongs to 532. These lower
// case letters are separate from the 'A' to 'E' that the common polarity choice sets.
constexpr char kPolarityLetters[] = "abcde";

// The buffer has room to spare: a 16-bit value in the longest format used here gives five
// characters, such as "FFFFH", and the terminating zero.
std::string Hex(uint16_t value, const char *format) {
    char text[16];
    std::snprintf(text, sizeof text, format, unsigned(value));
    return text;
}

} // namespace

// --- ELEKTRONIK_DEFINITION ---

ELEKTRONIK_DEFINITION::ELEKTRONIK_DEFINITION() : SETTINGS_DIALOG("ELEKTRONIK_DIALOG") {
    // The machine object must exist; RunElectronicsDialog checks that before it builds the dialog.
    HW &hw = *machineObject;
    uint8_t port = sharedData.lptPortNumbers[0];
    // A stored number outside 0 to 3 has no choice field and is shown as the own address. Only the
    // local copy is corrected here.
    if (port > 3) port = 0;
    SetText(Field(G_PORT_SWITCHES, F_PORT_ADDRESS), Hex(hw.lptBase[0], "%X"));
    SetCheck(Field(G_PORT_SWITCHES, uint16_t(F_OWN_PORT + port)), true);
    // For a BIOS port this replaces the address just filled in and locks the field, since that
    // address is not open to editing.
    if (port != 0) ShowPort(hw.BiosPrinterPort(port), false);

    const uint16_t sw = sharedData.switchOptions;
    SetCheck(Field(G_PORT_SWITCHES, F_X_SWITCHES), sw & SW_REFERENCE);
    SetCheck(Field(G_PORT_SWITCHES, F_Y_SWITCHES), sw & SW_LIMITS);
    for (const Choice &c : kSwitchChoices)
        SetCheck(Field(G_PORT_SWITCHES, (sw & c.bit) ? c.set : c.clear), true);
    if (auto *modes = Field(G_PORT_SWITCHES, F_REFERENCE_MODES);
        modes && modes->IsA(ID_COMBO_BOX)) {
        // The entry is found by the first two characters of its text, which must equal the two of
        // referenceOrder; whatever follows them is not compared. Without a match the box keeps its
        // own choice.
        auto *box = static_cast<UIW_COMBO_BOX *>(modes);
        int index = 0;
        for (UI_WINDOW_OBJECT *o = box->list.First(); o; o = o->Next(), ++index)
            if (o->text.size() >= 2 && o->text[0] == hw.referenceOrder[0] &&
                o->text[1] == hw.referenceOrder[1]) {
                box->Choose(index);
                break;
            }
    }
    // Has to follow the filling of the two switch boxes, because it reads their state to decide
    // which fields are enabled.
    ReferenceFields();

    SetReal(Field(G_SIGNALS, F_STEP_ANGLE_X), hw.stepAngle[0]);
    SetReal(Field(G_SIGNALS, F_STEP_ANGLE_Y), hw.stepAngle[1]);
    for (int i = 0; i < 5; ++i)
        SetCheck(Field(G_SIGNALS, uint16_t(530 + i)),
                 hw.GetSignalPolarity(kPolarityLetters[i]) == 1);
    SetCheck(Field(G_SIGNALS, F_OUTPUT_A_START),
             sharedData.electronicsOptions & ELE_OUTPUT_A_START);
    SetCheck(Field(G_SIGNALS, F_OUTPUT_B_START),
             sharedData.electronicsOptions & ELE_OUTPUT_B_START);
    SetReal(Field(G_SIGNALS, F_IH_DELAY), hw.ihDelay);
    SetInteger(Field(G_SIGNALS, F_PULSE_WIDTH), hw.pulseWidth);
    // Only 'A' is asked, and its polarity stands for all five upper case lines. If they differed,
    // the dialog would not show it, and TakeValues sets them all alike.
    bool high = hw.GetSignalPolarity('A') == 1;
    SetCheck(Field(G_SIGNALS, high ? F_POLARITY_HIGH : F_POLARITY_LOW), true);
    // The box for the card's limit switches has a meaning only with this variant; otherwise it is
    // removed from the dialog.
    if (sharedData.electronicsVariant)
        SetCheck(Field(G_SIGNALS, F_CARD_LIMITS), sw & SW_NO_CARD_LIMITS);
    else
        RemoveField(G_SIGNALS, F_CARD_LIMITS);

    SetCheck(Field(G_OUTPUTS, F_SHOW_IO), sharedData.electronicsOptions & ELE_SHOW_IO_LAMPS);
    // The copy must be taken before the list below is filled, because that changes the descriptors
    // themselves. Cancelled puts back the whole copy, TakeValues only the run marks.
    if (ioManager) {
        for (int n = 0; n < kOutputFunctions; ++n)
            saved[n] = ioManager->descriptors[n];
        haveSaved = true;
    }
    UI_WINDOW_OBJECT *list = Field(G_OUTPUTS, F_OUTPUT_LIST);
    if (list && list->IsA(ID_OUTPUT_LIST))
        OUTPUT_LIST::Fill(static_cast<OUTPUT_LIST *>(list), Field(G_OUTPUTS, F_OUTPUT_HEADER));

    SetInteger(Field(G_CARD, 380), hw.pciCardCount);
    // Padded to four digits with a trailing H, so 0x300 appears as "0300H".
    SetText(Field(G_CARD, 381), Hex(sharedData.ioCardBase, "%04XH"));
}

// Only changes what the dialog shows; lptBase is written in TakeValues.
void ELEKTRONIK_DEFINITION::ShowPort(uint16_t address, bool enabled) {
    UI_WINDOW_OBJECT *field = Field(G_PORT_SWITCHES, F_PORT_ADDRESS);
    SetText(field, Hex(address, "%X"));
    SetEnabled(field, enabled);
}

void ELEKTRONIK_DEFINITION::ReferenceFields() {
    // One box governs the three X fields, the other the single Y field. A disabled field keeps its
    // value, and TakeValues still reads the choices.
    bool x = GetCheck(Field(G_PORT_SWITCHES, F_X_SWITCHES));
    for (uint16_t f : kXSwitchFields)
        SetEnabled(Field(G_PORT_SWITCHES, f), x);
    SetEnabled(Field(G_PORT_SWITCHES, kYSwitchField),
               GetCheck(Field(G_PORT_SWITCHES, F_Y_SWITCHES)));
}

EVENT_TYPE ELEKTRONIK_DEFINITION::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
    switch (ccode) {
    case EV_X_SWITCHES:
    case EV_Y_SWITCHES:
        ReferenceFields();
        return ccode;
    case EV_OWN_PORT:
        // Going back to the own port shows the stored address again, so an address typed before
        // switching to a BIOS port has to be entered anew.
        ShowPort(machineObject->lptBase[0], true);
        return ccode;
    case EV_OWN_PORT + 1:
    case EV_OWN_PORT + 2:
    case EV_BIOS_PORT_3:
        // The distance from EV_OWN_PORT is the BIOS port number: 12019 gives port 3.
        ShowPort(machineObject->BiosPrinterPort(int(ccode - EV_OWN_PORT)), false);
        return ccode;
    case EV_SWITCH_TRAVEL:
        RunSwitchTravelDialog(this);
        return ccode;
    case EV_POLARITY_BOX:
        // The group is checked as well as the event, and the warning comes when the sending box is
        // off, not when it is on. The change itself stands.
        if (sender && GroupOf(sender) == G_SIGNALS && !GetCheck(sender))
            MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_POLARITY_WARNING);
        return ccode;
    default:
        return SETTINGS_DIALOG::Event(event);
    }
}

// The output list edits the descriptors of the running manager directly, so cancelling has to
// write the saved ones back. Without a copy nothing is touched.
void ELEKTRONIK_DEFINITION::Cancelled() {
    if (haveSaved && ioManager)
        for (int n = 0; n < kOutputFunctions; ++n)
            ioManager->descriptors[n] = saved[n];
}

void ELEKTRONIK_DEFINITION::TakeValues() {
    // The values are stored one after another with no way back: a refused port address is
    // reported, but the steps after it still run.
    HW &hw = *machineObject;
    // 1. The controller port.
    for (int n = 0; n < 4; ++n)
        if (GetCheck(Field(G_PORT_SWITCHES, uint16_t(F_OWN_PORT + n))))
            sharedData.lptPortNumbers[0] = uint8_t(n);
    // If none of the four choices is checked, the earlier port number remains and decides this
    // test.
    if (sharedData.lptPortNumbers[0] == 0) {
        // Only the own address is the operator's; a BIOS port's address is shown, not taken.
        std::string text = GetText(Field(G_PORT_SWITCHES, F_PORT_ADDRESS));
        char *end = nullptr;
        // The text must be hexadecimal up to its last character. "378" gives 0x378; "378H" stops
        // at the H and is refused, as are empty text, 0 and values above FFFF. After a refusal the
        // old address stays in force.
        unsigned long address = std::strtoul(text.c_str(), &end, 16);
        if (!text.empty() && end && *end == '\0' && address > 0 && address <= 0xFFFF)
            hw.lptBase[0] = uint16_t(address);
        else
            MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_BAD_PORT_ADDRESS, text.c_str());
    }
    // 2. The switches.
    uint16_t &sw = sharedData.switchOptions;
    // The present bit goes along as the fallback, so the option keeps its state when the field
    // can't be read.
    SetBits(sw, uint16_t(SW_REFERENCE),
            GetCheck(Field(G_PORT_SWITCHES, F_X_SWITCHES), sw & SW_REFERENCE));
    SetBits(sw, uint16_t(SW_LIMITS),
            GetCheck(Field(G_PORT_SWITCHES, F_Y_SWITCHES), sw & SW_LIMITS));
    // Only the set choice of each pair is read; the clear choice is taken as its opposite.
    for (const Choice &c : kSwitchChoices)
        SetBits(sw, c.bit, GetCheck(Field(G_PORT_SWITCHES, c.set), sw & c.bit));
    // 3. The reference mode.
    if (auto *modes = Field(G_PORT_SWITCHES, F_REFERENCE_MODES);
        modes && modes->IsA(ID_COMBO_BOX)) {
        auto *box = static_cast<UIW_COMBO_BOX *>(modes);
        // The list is walked in step with i until the chosen index. If no entry has that index, or
        // its text is shorter than two characters, the old order remains.
        int index = box->CurrentIndex(), i = 0;
        for (UI_WINDOW_OBJECT *o = box->list.First(); o; o = o->Next(), ++i)
            if (i == index && o->text.size() >= 2) {
                hw.referenceOrder[0] = o->text[0];
                hw.referenceOrder[1] = o->text[1];
            }
    }
    // 4. Step angles and the single signal polarities.
    hw.stepAngle[0] = GetReal(Field(G_SIGNALS, F_STEP_ANGLE_X), hw.stepAngle[0]);
    hw.stepAngle[1] = GetReal(Field(G_SIGNALS, F_STEP_ANGLE_Y), hw.stepAngle[1]);
    for (int i = 0; i < 5; ++i) {
        char letter = kPolarityLetters[i];
        // A polarity is set only if its box exists, so a missing box does not pass for an
        // unchecked one.
        if (auto *box = Field(G_SIGNALS, uint16_t(530 + i)))
            hw.SetSignalPolarity(letter, GetCheck(box));
    }
    // 5. The start state of the controller outputs; output B is switched at once.
    uint8_t &eo = sharedData.electronicsOptions;
    SetBits(eo, uint8_t(ELE_OUTPUT_A_START),
            GetCheck(Field(G_SIGNALS, F_OUTPUT_A_START), eo & ELE_OUTPUT_A_START));
    // The command is sent whether or not the box was changed. The stored option, the controller
    // and the lamp flags are set together so that they agree.
    if (auto *box = Field(G_SIGNALS, F_OUTPUT_B_START)) {
        if (GetCheck(box)) {
            eo |= ELE_OUTPUT_B_START;
            hw.SendCommandA(CONTROLLER_1);
            sharedData.controllerLampFlags |= LAMP_OUTPUT_B | LAMP_B_CHANGED;
        } else {
            eo &= uint8_t(~ELE_OUTPUT_B_START);
            hw.SendCommandB(CONTROLLER_1);
            sharedData.controllerLampFlags =
                uint16_t((sharedData.controllerLampFlags & ~LAMP_OUTPUT_B) | LAMP_B_CHANGED);
        }
    }
    // 6. Step timing.
    hw.ihDelay = GetReal(Field(G_SIGNALS, F_IH_DELAY), hw.ihDelay);
    hw.pulseWidth = uint16_t(GetInteger(Field(G_SIGNALS, F_PULSE_WIDTH), hw.pulseWidth));
    // Must follow the two assignments above, so that the divisor is worked out from the new
    // timing.
    hw.ComputePulseDivisor();
    // 7. The polarity of the step and direction lines, all together.
    if (Field(G_SIGNALS, F_POLARITY_HIGH)) {
        // Only the high choice is read; if it is off, all five lines are set low. This overrides
        // any differences between them.
        bool high = GetCheck(Field(G_SIGNALS, F_POLARITY_HIGH));
        for (char letter : {'A', 'B', 'C', 'D', 'E'})
            hw.SetSignalPolarity(letter, high);
    }
    sharedData.controllerLampFlags |= LAMP_REFRESH_2;
    // 8. The card's limit switches.
    if (sharedData.electronicsVariant)
        SetBits(sw, uint16_t(SW_NO_CARD_LIMITS),
                GetCheck(Field(G_SIGNALS, F_CARD_LIMITS), sw & SW_NO_CARD_LIMITS));
    // 9. The outputs. The list cleared the run marks of the functions when it read the file;
    // the running functions keep them.
    SetBits(eo, uint8_t(ELE_SHOW_IO_LAMPS),
            GetCheck(Field(G_OUTPUTS, F_SHOW_IO), eo & ELE_SHOW_IO_LAMPS));
    if (ioManager) {
        // Just these three run marks come from the copy; the other members keep what was edited in
        // the list. Copying whole descriptors, as Cancelled does, would undo the edits.
        if (haveSaved)
            for (int n = 0; n < kOutputFunctions; ++n) {
                ioManager->descriptors[n].active = saved[n].active;
                ioManager->descriptors[n].blocked = saved[n].blocked;
                ioManager->descriptors[n].blinkCounter = saved[n].blinkCounter;
            }
        // Written through a temporary file and a rename, only when a value changed; a file
        // that cannot be written is reported by the settings file itself and stays as it was.
        ProFile profile(kIoConfigFile);
        IO_Manager::WriteConfig(profile);
        profile.Save();
    }
    // Comes last, after the port, polarities and timing have been stored, so that it applies to
    // the new values. It also runs when the typed address was refused.
    hw.ApplyPortSettings();
}

// --- IO_TEST ---

namespace {
enum : uint16_t {
    G_STATUS = 20,
    G_INPUTS = 22,
    G_OUTPUT_BOXES = 23,
    L_LIMIT = 380,
    L_X_REFERENCE = 381,
    L_Y_REFERENCE = 382,
    L_RELAY_1 = 383,
    L_RELAY_2 = 384,
    L_OUTPUT_A = 385,
};
enum : EVENT_TYPE {
    // These numbers overlap the ones below: 12019 is output 3 when it comes from G_OUTPUT_BOXES
    // and relay 1 from elsewhere. Event tells them apart by the sender's group.
    EV_OUTPUT_0 = 12016,
    EV_OUTPUT_7 = 12023,
    EV_RELAY_1 = 12019,
    EV_RELAY_2 = 12020,
    EV_CONTROLLER_A = 12021,
    EV_CONTROLLER_B = 12022,
    EV_HEAT = 12023,
    EV_START_SEQUENCE = 12024,
};
constexpr float kTestHeatValue = 2.0f;

// A lamp (or box) shows on; only a change is drawn.
void SetLamp(UI_WINDOW_OBJECT *lamp, bool on) {
    // Polling calls this again and again; leaving early when the state already fits avoids
    // needless redrawing.
    if (!lamp || GetCheck(lamp) == on) return;
    SetBits(lamp->woStatus, uint16_t(WOS_SELECTED), on);
    if (lamp->IsA(ID_LED)) static_cast<LED *>(lamp)->colour = on ? 12 : 8; // light red, grey
    KitRedisplay(lamp);
}
} // namespace

IO_TEST::IO_TEST() : UI_DEVICE(kIoTestDeviceType, EV_DEVICE_ON), SETTINGS_DIALOG("IO_TEST") {
    // The complement is stored so that the first comparison finds a difference: if the inputs read
    // 0x0F, lastInputs holds 0xF0, and the first poll shows all eight bits.
    lastStatus = uint8_t(~ReadStatusPort());
    lastLampFlags = sharedData.controllerLampFlags;
    // The second copy stays unchanged while the test runs; LeaveSafe compares with it to find
    // which controller outputs must be switched back.
    lampFlagsAtOpen = lastLampFlags;
    lastInputs = uint8_t(~ReadCardInputs());
    lastOutputs = uint8_t(~sharedData.outputImage[0]);
    statusGroup = Group(G_STATUS);
    inputGroup = Group(G_INPUTS);
    outputGroup = Group(G_OUTPUT_BOXES);
    if (sharedData.electronicsVariant) {
        // The controller's lamps go with their labels.
        for (uint16_t f : {383, 384, 385, 386, 483, 484, 485})
            RemoveField(G_STATUS, f);
    } else {
        RemoveField(G_STATUS, 388);
    }
    // Every lamp is drawn by the first poll.
    if (statusGroup)
        for (UI_WINDOW_OBJECT *o = statusGroup->First(); o; o = o->Next())
            if (o->IsA(ID_LED)) static_cast<LED *>(o)->colour = 8;
    // The dialog is a device as well as a window and is entered here as a device; the destructor
    // has to take it out again.
    if (UI_WINDOW_OBJECT::eventManager) UI_WINDOW_OBJECT::eventManager->Add(this);
    if (ioManager) {
        // The state is noted before the manager is switched off, as it could not be recovered
        // afterwards. The destructor sends it back.
        managerState = ioManager->state;
        ioManager->Event(UI_EVENT(EV_DEVICE_OFF));
    }
}

IO_TEST::~IO_TEST() {
    // The outputs are put in order while the manager is still off. Only after the device has been
    // withdrawn does the manager get its former state back and resume its work.
    LeaveSafe();
    if (UI_DEVICE::eventManager) UI_DEVICE::eventManager->Subtract(static_cast<UI_DEVICE *>(this));
    if (ioManager) ioManager->Event(UI_EVENT(managerState));
}

void IO_TEST::LeaveSafe() {
    // The flag makes a second call do nothing, so the destructor can call this even if the test
    // was already left.
    if (left) return;
    left = true;
    RunStateSet(RUN_STOP);
    if (machineObject) machineObject->HeatOff();
    sharedData.outputImage[0] = 0;
    if (ioManager) {
        // The output byte goes through the manager if there is one, otherwise straight to the
        // card. The value 3 covers both relays, bits 1 and 2, which are reached only through the
        // manager.
        ioManager->WriteOutputByte(0);
        ioManager->RelayOff(3);
    } else {
        WriteCardOutputs(0);
    }
    if (!machineObject) return;
    // The controller outputs go back to the state they had when the test began.
    uint16_t flags = sharedData.controllerLampFlags;
    // The exclusive or picks out an output whose state differs from that at opening. If A was on
    // then and is off now, the bit is 1 and the switch-on command is sent; an unchanged output
    // gets no command.
    if ((flags ^ lampFlagsAtOpen) & LAMP_OUTPUT_A) {
        bool on = lampFlagsAtOpen & LAMP_OUTPUT_A;
        if (on)
            machineObject->SendCommand8(CONTROLLER_1);
        else
            machineObject->SendCommand9(CONTROLLER_1);
        flags = uint16_t((flags & ~LAMP_OUTPUT_A) | (on ? LAMP_OUTPUT_A : 0) | LAMP_A_CHANGED);
    }
    if ((flags ^ lampFlagsAtOpen) & LAMP_OUTPUT_B) {
        bool on = lampFlagsAtOpen & LAMP_OUTPUT_B;
        if (on)
            machineObject->SendCommandA(CONTROLLER_1);
        else
            machineObject->SendCommandB(CONTROLLER_1);
        flags = uint16_t((flags & ~LAMP_OUTPUT_B) | (on ? LAMP_OUTPUT_B : 0) | LAMP_B_CHANGED);
    }
    sharedData.controllerLampFlags = flags;
}

void IO_TEST::ShowStatus(uint8_t status) {
    if (!statusGroup) return;
    uint16_t flags = sharedData.controllerLampFlags;
    // Without a manager the image counts as 0, and both relay lamps show off.
    uint8_t relays = ioManager ? ioManager->RelayImage() : 0;
    SetLamp(statusGroup->Get(L_LIMIT), (IsLimitSwitchActive(status, 1) & 0xFFFF) != 0);
    SetLamp(statusGroup->Get(L_X_REFERENCE), IsSwitchInput1Active(status, 1) != 0);
    SetLamp(statusGroup->Get(L_Y_REFERENCE), IsSwitchInput2Active(status, 1) != 0);
    SetLamp(statusGroup->Get(L_RELAY_1), relays & 1);
    SetLamp(statusGroup->Get(L_RELAY_2), relays & 2);
    SetLamp(statusGroup->Get(L_OUTPUT_A), flags & LAMP_OUTPUT_A);
}

void IO_TEST::ShowBits(UIW_WINDOW *group, uint8_t bits) {
    if (!group) return;
    // Bit i belongs to field 380 + i: with 0x05 the objects 380 and 382 show on and the other six
    // off.
    for (int i = 0; i < 8; ++i)
        SetLamp(group->Get(uint16_t(380 + i)), bits & (1 << i));
}

void IO_TEST::Poll() {
    // While the device is switched off, neither ports nor lamps are touched.
    if (state != EV_DEVICE_ON) return;
    uint8_t status = uint8_t(ReadStatusPort());
    uint16_t flags = sharedData.controllerLampFlags;
    // Every lamp is compared with what it shows (the relay lamps follow the I/O manager's
    // relay image, which the status byte and the lamp flags do not tell); only changes are
    // drawn.
    ShowStatus(status);
    lastStatus = status;
    lastLampFlags = flags;
    uint8_t inputs = uint8_t(ReadCardInputs());
    // Bytes that have not changed skip the walk over the eight lamps. The new value is noted
    // afterwards in either case, ready for the next poll.
    if (inputs != lastInputs) ShowBits(inputGroup, inputs);
    lastInputs = inputs;
    uint8_t outputs = sharedData.outputImage[0];
    if (outputs != lastOutputs) ShowBits(outputGroup, outputs);
    lastOutputs = outputs;
}

EVENT_TYPE IO_TEST::Event(const UI_EVENT &event) {
    // Device switching is handled before the event is mapped as a window event; it changes only
    // the polling state.
    if (event.type == EV_DEVICE_ON || event.type == EV_DEVICE_OFF) {
        state = event.type;
        return state;
    }
    EVENT_TYPE ccode = UIW_WINDOW::MapEvent(event);
    auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
    bool on = GetCheck(sender);
    // This test has to stand before the switch, since 12019 to 12023 also occur there. Event 12019
    // from an output box gives 1 << 3 = 0x08, while the same number from another group goes on to
    // relay 1.
    if (ccode >= EV_OUTPUT_0 && ccode <= EV_OUTPUT_7 && sender &&
        GroupOf(sender) == G_OUTPUT_BOXES) {
        uint8_t bit = uint8_t(1 << (ccode - EV_OUTPUT_0));
        // The bit is changed in the shared image first and the whole byte is then written, so the
        // other seven outputs keep their state.
        SetBits(sharedData.outputImage[0], bit, on);
        if (ioManager)
            ioManager->WriteOutputByte(sharedData.outputImage[0]);
        else
            WriteCardOutputs(sharedData.outputImage[0]);
        return ccode;
    }
    HW *hw = machineObject;
    switch (ccode) {
    case EV_RELAY_1:
    case EV_RELAY_2: {
        uint8_t bits = ccode == EV_RELAY_1 ? 1 : 2;
        // Relays have no direct path to the card here; without a manager the event ends without
        // effect.
        if (!ioManager) return ccode;
        if (on)
            ioManager->RelayOn(bits);
        else
            ioManager->RelayOff(bits);
        return ccode;
    }
    case EV_CONTROLLER_A:
        if (!hw) return ccode;
        if (on) {
            // The flags are updated with the command because the lamp for output A is drawn from
            // them at the next poll. They are also what LeaveSafe compares when the test ends.
            hw->SendCommand8(CONTROLLER_1);
            sharedData.controllerLampFlags |= LAMP_OUTPUT_A | LAMP_A_CHANGED;
        } else {
            hw->SendCommand9(CONTROLLER_1);
            sharedData.controllerLampFlags =
                uint16_t((sharedData.controllerLampFlags & ~LAMP_OUTPUT_A) | LAMP_A_CHANGED);
        }
        return ccode;
    case EV_CONTROLLER_B:
        if (!hw) return ccode;
        if (on) {
            hw->SendCommandA(CONTROLLER_1);
            sharedData.controllerLampFlags |= LAMP_OUTPUT_B | LAMP_B_CHANGED;
        } else {
            hw->SendCommandB(CONTROLLER_1);
            sharedData.controllerLampFlags =
                uint16_t((sharedData.controllerLampFlags & ~LAMP_OUTPUT_B) | LAMP_B_CHANGED);
        }
        return ccode;
    case EV_HEAT:
        if (!hw) return ccode;
        if (on)
            hw->HeatOn(kTestHeatValue, 0);
        else
            hw->HeatOff();
        return ccode;
    case EV_START_SEQUENCE:
        if (!hw) return ccode;
        // The order of the commands is fixed, with the pause before the last one. Without a clock
        // there is no pause and G follows F directly.
        hw->SendCommandC(CONTROLLER_1);
        hw->SendCommandD(CONTROLLER_1);
        hw->SendCommandE(CONTROLLER_1);
        hw->SendCommandF(CONTROLLER_1);
        if (sharedData.clock) sharedData.clock->Wait(kTicksPerSecond / 200); // 5 ms
        hw->SendCommandG(CONTROLLER_1);
        return ccode;
    default:
        return SETTINGS_DIALOG::Event(event);
    }
}

int16_t RunElectronicsDialog(UI_WINDOW_OBJECT *owner) {
    // Both dialogs are built only when a machine object exists. The result 0 also stands for a
    // missing window manager, so the caller can't tell the two cases apart.
    return machineObject ? RunCentred(owner, new ELEKTRONIK_DEFINITION) : 0;
}

int16_t RunIoTest(UI_WINDOW_OBJECT *owner) {
    return machineObject ? RunCentred(owner, new IO_TEST) : 0;
}
