// The basic settings, the settings password question and the cut definition.
#include "app/basic_settings_dialogs.h"

#include <algorithm>

#include "app/config_file.h"
#include "app/settings_password.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "machine/hw.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/field_state.h"
#include "ui/run_modal.h"

// Runs the dialogs for the basic settings, the settings password and the cut definition. The
// constructors fill the fields from global settings, the machine object and the drawing header,
// and TakeValues copies the fields back. Tables of boxes and bits drive both directions, so a box
// keeps the same bit when shown and when stored. The password question reports through a pointer
// to its caller's variable, which the caller reads once the modal run has returned.
void (*basicSettingsChanged)() = nullptr;

namespace {

// The high byte is the key's scan code and the low byte its character. Delete has no character, so
// both codes are compared whole.
constexpr RAW_CODE backspaceKey = 0x0E08;
constexpr RAW_CODE deleteKey = 0x5300;

// Takes over the dialog. Without a window manager nothing can show it, so it is deleted here and
// the result is 0, the same as for a dialog that was not accepted.
int16_t RunCentred(UI_WINDOW_OBJECT *owner, UIW_WINDOW *dialog) {
    if (!UI_WINDOW_OBJECT::windowManager) {
        delete dialog;
        return 0;
    }
    UI_WINDOW_OBJECT::windowManager->AddCentred(dialog);
    return RunModal(owner, dialog);
}

// Groups and fields of "GRUNDEINSTELLUNGEN".
enum : uint16_t {
    G_GENERAL = 802,
    G_JOG = 804,
    G_SIMULATION = 805,
    G_EDIT = 806,
    G_LOCKED = 807,
    F_PICK_DISTANCE = 258,
    F_OPEN_LAST = 383,
    F_TAKE_ZERO = 385,
    F_HAND = 327,
    F_SIM_SPEED = 550,
    // Field numbers repeat between groups: 551 is the password in G_LOCKED but a nudge step in
    // G_EDIT. A lookup therefore needs the group as well.
    F_PASSWORD = 551,
};

// A check box and the bit it stands for.
struct BitBox {
    uint16_t group, field, bit;
};
constexpr BitBox kOptionBoxes[] = {
    {G_GENERAL, F_OPEN_LAST, OPT_OPEN_LAST_DRAWING},
    {G_GENERAL, F_TAKE_ZERO, OPT_TAKE_DRAWING_ZERO},
    {G_EDIT, 553, OPT_RESTORE_DRAWING_VIEW},
};
// These bits of menuLockMask can be changed without unlocking; those in kLockedBoxes are written
// back only after Unlock has succeeded.
constexpr BitBox kOpenLockBoxes[] = {{G_EDIT, 554, 0x0004}, {G_EDIT, 555, 0x0008}};
constexpr BitBox kLockedBoxes[] = {
    {G_LOCKED, 552, 0x0020}, {G_LOCKED, 553, 0x0040}, {G_LOCKED, 554, 0x0080},
    {G_LOCKED, 555, 0x0100}, {G_LOCKED, 556, 0x0200}, {G_LOCKED, 557, 0x0400},
    {G_LOCKED, 558, 0x0800}, {G_LOCKED, 559, 0x1000},
};

} // namespace

// --- PASSWORD_FIELD ---

PASSWORD_FIELD::PASSWORD_FIELD(int left, int top, int width, int maxLength)
    : UIW_STRING(left, top, width, "", maxLength) {}

PASSWORD_FIELD::~PASSWORD_FIELD() {
    // The typed text does not stay behind in freed memory.
    std::fill(text.begin(), text.end(), '\0');
    std::fill(goodText.begin(), goodText.end(), '\0');
}

EVENT_TYPE PASSWORD_FIELD::Event(const UI_EVENT &event) {
    // The placeholder goes as soon as the operator types or deletes: it is never part of a
    // password.
    if (event.type == KIT_EVENT_KEY && text == kPasswordPlaceholder &&
        !(woFlags & (WOF_VIEW_ONLY | WOF_NON_SELECTABLE))) {
        unsigned char c = event.rawCode & 0xFF;
        // Backspace and delete need their own tests because their low bytes, 8 and 0, lie below
        // the limit of 0x20 for typed characters.
        if (event.rawCode == backspaceKey || event.rawCode == deleteKey ||
            (c >= 0x20 && c != 0x7F && (event.rawCode >> 8) != 0xE0)) {
            text.clear();
            // Cursor and scroll would otherwise point past the end of the emptied text when the
            // base class handles the same key.
            cursor = 0;
            scroll = 0;
        }
    }
    return UIW_STRING::Event(event);
}

EVENT_TYPE PASSWORD_FIELD::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    std::string shown = text;
    // The base class paints whatever text holds, so stars stand in for it during the call. Keeping
    // the same length keeps the cursor and scroll positions valid. The real text must be back
    // before the return, because TakeValues reads it.
    text.assign(shown.size(), '*');
    EVENT_TYPE result = UIW_STRING::DrawItem(event, ccode);
    text.swap(shown);
    std::fill(shown.begin(), shown.end(), '\0');
    return result;
}

// The old field is deleted, so a pointer to it must not be used afterwards. Callers take the
// returned pointer or look the number up again.
PASSWORD_FIELD *MaskField(UI_WINDOW_OBJECT *field) {
    if (!field) return nullptr;
    UIW_WINDOW *owner = field->ParentWindow();
    if (!owner) return nullptr;
    int length = 100;
    // The limit comes from the old field when it is a string field; 100 serves for other kinds.
    if (field->IsA(ID_STRING)) length = static_cast<UIW_STRING *>(field)->maxLength;
    auto *masked = new PASSWORD_FIELD(0, 0, 0, length);
    masked->relative = field->relative;
    masked->woFlags = field->woFlags;
    masked->woAdvancedFlags = field->woAdvancedFlags;
    masked->helpContext = field->helpContext;
    masked->numberID = field->numberID;
    masked->stringID = field->stringID;
    masked->font = field->font;
    // Taken out of the owner before it is deleted, so that the owner holds no pointer to freed
    // memory, and before its successor with the same number goes in.
    owner->SubtractObject(field);
    delete field;
    owner->AddObject(masked);
    return masked;
}

// --- GRUND_EINSTELLUNGEN ---

GRUND_EINSTELLUNGEN::GRUND_EINSTELLUNGEN() : SETTINGS_DIALOG("GRUNDEINSTELLUNGEN") {
    SetInteger(Field(G_GENERAL, F_PICK_DISTANCE), pickDistance);
    for (const BitBox &b : kOptionBoxes)
        SetCheck(Field(b.group, b.field), basicOptions & b.bit);
    // Without a machine these two fields are not filled, and TakeValues skips them under the same
    // test.
    if (machineObject) {
        SetReal(Field(G_JOG, F_HAND), machineObject->handValue);
        SetInteger(Field(G_SIMULATION, F_SIM_SPEED), machineObject->simulationSpeed);
    }
    SetReal(Field(G_EDIT, 550), nudgeStepShift);
    SetReal(Field(G_EDIT, 551), nudgeStepCtrl);
    SetReal(Field(G_EDIT, 552), nudgeStep);
    for (const BitBox &b : kOpenLockBoxes)
        SetCheck(Field(b.group, b.field), menuLockMask & b.bit);
    for (const BitBox &b : kLockedBoxes) {
        SetCheck(Field(b.group, b.field), menuLockMask & b.bit);
        DisableField(Field(b.group, b.field));
    }
    // Masking comes before clearing and greying, since it replaces the object that those steps
    // work on.
    password = MaskField(Field(G_LOCKED, F_PASSWORD));
    if (password) {
        SetText(password, "");
        DisableField(password);
    }
}

void GRUND_EINSTELLUNGEN::Unlock() {
    // Stays 0 unless the dialog finds the password right, so a cancelled question counts as a
    // refusal.
    int16_t accepted = 0;
    if (settingsPassword.IsSet()) {
        if (!windowManager) return;
        auto *ask = new PASSWORT_DIALOG(&settingsPassword, &accepted);
        windowManager->AddCentred(ask);
        // The result is not used: the dialog can also be closed with OK after a wrong password,
        // and only accepted tells the difference.
        RunModal(this, ask);
    } else {
        accepted = 1; // nothing protects the settings
    }
    if (accepted != 1) return;
    unlocked = true;
    if (password) {
        EnableField(password);
        SetText(password, settingsPassword.Stored().empty() ? "" : kPasswordPlaceholder);
    }
    for (const BitBox &b : kLockedBoxes)
        EnableField(Field(b.group, b.field));
}

EVENT_TYPE GRUND_EINSTELLUNGEN::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == CMD_UNLOCK_SETTINGS) {
        Unlock();
        return ccode;
    }
    return SETTINGS_DIALOG::Event(event);
}

// Each getter receives the present value as its fallback. The locked boxes and the password are
// written only when this opening was unlocked.
void GRUND_EINSTELLUNGEN::TakeValues() {
    pickDistance = uint16_t(GetInteger(Field(G_GENERAL, F_PICK_DISTANCE), pickDistance));
    for (const BitBox &b : kOptionBoxes)
        SetBits(basicOptions, b.bit, GetCheck(Field(b.group, b.field), basicOptions & b.bit));
    if (machineObject) {
        machineObject->handValue = GetReal(Field(G_JOG, F_HAND), machineObject->handValue);
        machineObject->simulationSpeed =
            GetInteger(Field(G_SIMULATION, F_SIM_SPEED), machineObject->simulationSpeed);
    }
    nudgeStepShift = GetReal(Field(G_EDIT, 550), nudgeStepShift);
    nudgeStepCtrl = GetReal(Field(G_EDIT, 551), nudgeStepCtrl);
    nudgeStep = GetReal(Field(G_EDIT, 552), nudgeStep);
    for (const BitBox &b : kOpenLockBoxes)
        SetBits(menuLockMask, b.bit, GetCheck(Field(b.group, b.field), menuLockMask & b.bit));
    if (unlocked) {
        for (const BitBox &b : kLockedBoxes)
            SetBits(menuLockMask, b.bit, GetCheck(Field(b.group, b.field), menuLockMask & b.bit));
        if (password) {
            if (password->text.empty())
                settingsPassword.Remove();
            else if (password->text != kPasswordPlaceholder)
                settingsPassword.Set(password->text);
        }
    }
    // Called last, so that the callback finds all the new values in place.
    if (basicSettingsChanged) basicSettingsChanged();
}

// --- PASSWORT_DIALOG ---

PASSWORT_DIALOG::PASSWORT_DIALOG(const SettingsPassword *password, int16_t *accepted)
    : SETTINGS_DIALOG("PASS_DIALOG"), password(password), accepted(accepted) {
    // The returned pointer can be dropped because the masked field keeps number 380, by which
    // TakeValues finds it.
    MaskField(Get(380));
}

void PASSWORT_DIALOG::TakeValues() {
    UI_WINDOW_OBJECT *field = Get(380);
    // An empty answer is passed over silently; a wrong one beeps.
    if (!field || field->text.empty()) return;
    if (password && password->Check(field->text)) {
        if (accepted) *accepted = 1;
    } else if (Screen *screen = CurrentScreen()) {
        screen->Beep(200, 100);
    }
}

// --- SCHNITT_DEFINITION ---

namespace {
// The group is 0 and is not read: this dialog finds its boxes by number alone.
constexpr BitBox kCutBoxes[] = {
    {0, 380, 0x0001}, {0, 381, 0x0004}, {0, 382, 0x0100},
    {0, 383, 0x0200}, {0, 384, 0x0400}, {0, 385, 0x0800},
};
constexpr uint16_t F_CUT_END_STOP = 384;
constexpr uint16_t kCutEndToZero = 0x0200;
} // namespace

SCHNITT_DEFINITION::SCHNITT_DEFINITION() : SETTINGS_DIALOG("SCHNITT_DEFINITION") {
    options = uint16_t(drawingHeader.flags & 0xFFFF);
    for (const BitBox &b : kCutBoxes)
        SetCheck(Get(b.field), options & b.bit);
    // The stop box can be used only while the bit of box 383, return to zero, is set.
    if (!(options & kCutEndToZero)) DisableField(Get(F_CUT_END_STOP));
}

EVENT_TYPE SCHNITT_DEFINITION::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == EV_CUT_END_TO_ZERO_BOX) {
        bool on = GetCheck(static_cast<UI_WINDOW_OBJECT *>(event.data));
        // Only the working copy changes here. The drawing header keeps its flags until TakeValues,
        // which reads the boxes themselves and not this copy.
        SetBits(options, kCutEndToZero, on);
        if (on)
            EnableField(Get(F_CUT_END_STOP));
        else
            DisableField(Get(F_CUT_END_STOP));
        return ccode;
    }
    return SETTINGS_DIALOG::Event(event);
}

void SCHNITT_DEFINITION::TakeValues() {
    // The stop box counts as it stands, also while it is greyed.
    for (const BitBox &b : kCutBoxes)
        SetBits(drawingHeader.flags, uint32_t(b.bit),
                GetCheck(Get(b.field), drawingHeader.flags & b.bit));
    // Set even when no box has changed.
    documentModified = 1;
}

int16_t RunBasicSettingsDialog(UI_WINDOW_OBJECT *owner) {
    return RunCentred(owner, new GRUND_EINSTELLUNGEN);
}

int16_t RunCutDefinitionDialog(UI_WINDOW_OBJECT *owner) {
    return RunCentred(owner, new SCHNITT_DEFINITION);
}

int16_t AskSettingsPassword(UI_WINDOW_OBJECT *owner) {
    if (!settingsPassword.IsSet()) return 1;
    int16_t accepted = 0;
    // The dialog's own result is ignored in favour of accepted. Without a window manager accepted
    // stays 0, so access is refused.
    RunCentred(owner, new PASSWORT_DIALOG(&settingsPassword, &accepted));
    return accepted;
}

EVENT_TYPE DrawingInfoCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    // The event carries a pointer to the field and is handled later from the end of the queue, so
    // the field must still exist by then.
    if (ccode == KIT_EVENT_SELECT && UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(EV_DRAWING_INFO_ENTERED, object), Q_END);
    return ccode;
}
