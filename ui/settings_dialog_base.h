// What the settings dialogs share: a window built by name and centred by its caller, the common
// buttons (OK takes the values and closes, cancel and Esc close without taking any, help shows
// the window's help page), and small helpers that find a field inside a numbered group and move
// values between fields and settings.
//
// A dialog is run by its caller: build it, hand it to the window manager with AddCentred and run
// it with RunModal. The Run... functions of each dialog's header do exactly that.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/window.h"

class SETTINGS_DIALOG : public UIW_WINDOW {
public:
    explicit SETTINGS_DIALOG(const char *name, ZIL_STORAGE *storage = nullptr);

    EVENT_TYPE Event(const UI_EVENT &event) override;

    // The field number inside group (null group: the whole window), or null.
    UI_WINDOW_OBJECT *Field(uint16_t group, uint16_t number) const;
    // The group with that number among the window's controls, or null.
    UIW_WINDOW *Group(uint16_t number) const;
    // The numbered group a control lies in: the first parent of class UIW_GROUP or UIW_WINDOW
    // below the dialog itself; 0 when it lies directly in the dialog.
    uint16_t GroupOf(const UI_WINDOW_OBJECT *object) const;
    // Takes a numbered group out of the window and deletes it.
    void RemoveGroup(uint16_t number);
    // Takes a field out of its group (or the window) and deletes it.
    void RemoveField(uint16_t group, uint16_t number);

protected:
    // Called on OK before the window closes.
    virtual void TakeValues() {}
    // Called on cancel and Esc before the window closes.
    virtual void Cancelled() {}
    void Close();
};

// Field values. Missing fields read as the value given and are not written.
void SetCheck(UI_WINDOW_OBJECT *box, bool checked);
bool GetCheck(const UI_WINDOW_OBJECT *box, bool otherwise = false);
void SetInteger(UI_WINDOW_OBJECT *field, int32_t value);
int32_t GetInteger(UI_WINDOW_OBJECT *field, int32_t otherwise);
void SetReal(UI_WINDOW_OBJECT *field, float value);
float GetReal(UI_WINDOW_OBJECT *field, float otherwise);
void SetText(UI_WINDOW_OBJECT *field, const std::string &text);
std::string GetText(UI_WINDOW_OBJECT *field);
// Sets or clears bits in a word.
template <typename T> void SetBits(T &word, T bits, bool on) {
    word = on ? T(word | bits) : T(word & ~bits);
}

// "settingsfieldcallback": the number fields of the settings dialogs. When a value was entered
// (1002), the field lost the focus (-13) or was stepped (26, 27), the dialog the field lies in
// gets EV_FIELD_CHANGED (20020) with the field as data at once, so that values derived from it
// follow before anything else happens. The code is returned unchanged.
EVENT_TYPE SettingsFieldCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
