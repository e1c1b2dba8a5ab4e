// The basic settings (GRUND_EINSTELLUNGEN), the question for the settings password
// (PASSWORT_DIALOG) and the cut definition (SCHNITT_DEFINITION).
//
// The basic settings edit the pick distance, the start options, the jog and simulation speeds,
// the nudge steps and the menu locks. The menu locks and the settings password stay greyed until
// the operator gave the settings password; the unlock lasts for the one opening. The password
// is never shown: once unlocked, the password field shows a row of stars when a password is
// stored. Leaving the stars as they are keeps the password, emptying the field removes it (the
// installation's default applies again), anything else typed becomes the new password.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/field.h"
#include "ui/settings_dialog_base.h"

class SettingsPassword;

constexpr EVENT_TYPE CMD_BASIC_SETTINGS = 10701;
constexpr EVENT_TYPE CMD_CUT_DEFINITION = 10606;
constexpr EVENT_TYPE CMD_UNLOCK_SETTINGS = 10900;
// Sent by the "back to the zero point" box of the cut definition.
constexpr EVENT_TYPE EV_CUT_END_TO_ZERO_BOX = 12019;
// The drawing-information dialog's event for an entered value.
constexpr EVENT_TYPE EV_DRAWING_INFO_ENTERED = 20019;

// Bits of basicOptions and menuLockMask that the basic settings edit beyond document/globals.h.
enum : uint16_t {
    OPT_RESTORE_DRAWING_VIEW = 0x4000,
};

// Called after OK of the basic settings so that the main window takes the new menu locks and
// option marks; null until the main window sets it.
extern void (*basicSettingsChanged)();

// A text field that shows a star for every character.
class PASSWORD_FIELD : public UIW_STRING {
public:
    PASSWORD_FIELD(int left, int top, int width, int maxLength);
    ~PASSWORD_FIELD() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
};
// Puts a PASSWORD_FIELD in the place of a stored text field (same number, region, flags and
// length) and returns it; null when there is no such field.
PASSWORD_FIELD *MaskField(UI_WINDOW_OBJECT *field);

class GRUND_EINSTELLUNGEN : public SETTINGS_DIALOG {
public:
    GRUND_EINSTELLUNGEN();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    bool Unlocked() const { return unlocked; }

protected:
    void TakeValues() override;

private:
    void Unlock();
    bool unlocked = false;
    PASSWORD_FIELD *password = nullptr;
};

class PASSWORT_DIALOG : public SETTINGS_DIALOG {
public:
    // accepted becomes 1 when the right password is given; it is not touched otherwise.
    PASSWORT_DIALOG(const SettingsPassword *password, int16_t *accepted);

protected:
    void TakeValues() override;

private:
    const SettingsPassword *password;
    int16_t *accepted;
};

class SCHNITT_DEFINITION : public SETTINGS_DIALOG {
public:
    SCHNITT_DEFINITION();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    uint16_t options = 0; // working copy of the low word of the cut options

protected:
    void TakeValues() override;
};

// The text the unlocked password field shows for a stored password.
inline constexpr char kPasswordPlaceholder[] = "\x7f\x7f\x7f\x7f\x7f\x7f";

// Build, centre and run modally; 1 when the dialog was closed with OK.
int16_t RunBasicSettingsDialog(UI_WINDOW_OBJECT *owner);
int16_t RunCutDefinitionDialog(UI_WINDOW_OBJECT *owner);
// 1 when the operator gave the settings password (or none protects the settings).
int16_t AskSettingsPassword(UI_WINDOW_OBJECT *owner);

// "datinfocallback": the fields of the drawing-information dialog. On an entered value (1002)
// it appends EV_DRAWING_INFO_ENTERED with the field as data; the code is returned unchanged.
EVENT_TYPE DrawingInfoCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
