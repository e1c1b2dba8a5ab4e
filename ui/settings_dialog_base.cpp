// The common part of the settings dialogs.
#include "ui/settings_dialog_base.h"

#include "document/program_events.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/help_system.h"
#include "ui/run_modal.h"

namespace {
constexpr EVENT_TYPE helpCommand = 10003; // the help buttons
} // namespace

// The class adds no state of its own. What a dialog takes over is decided in TakeValues and
// Cancelled, which Event calls before it queues the close.
SETTINGS_DIALOG::SETTINGS_DIALOG(const char *name, ZIL_STORAGE *storage)
    : UIW_WINDOW(name, storage) {}

UIW_WINDOW *SETTINGS_DIALOG::Group(uint16_t number) const {
    UI_WINDOW_OBJECT *object = Get(number);
    // Get finds a control of whatever kind under the number. The cast below is valid just for
    // windows, so a plain field with that number counts as no group.
    if (!object || !object->IsA(ID_WINDOW)) return nullptr;
    return static_cast<UIW_WINDOW *>(object);
}

UI_WINDOW_OBJECT *SETTINGS_DIALOG::Field(uint16_t group, uint16_t number) const {
    if (group == 0) return Get(number);
    UIW_WINDOW *g = Group(group);
    return g ? g->Get(number) : nullptr;
}

uint16_t SETTINGS_DIALOG::GroupOf(const UI_WINDOW_OBJECT *object) const {
    // Climbs until the object whose parent is this dialog, so with nested groups the outermost one
    // counts: a field in group 30 inside group 20 gives 20. An object outside the dialog runs out
    // of parents and gives 0.
    for (const UI_WINDOW_OBJECT *o = object ? object->parent : nullptr; o && o != this;
         o = o->parent)
        if (o->parent == this) return o->numberID;
    return 0;
}

void SETTINGS_DIALOG::RemoveGroup(uint16_t number) {
    if (UIW_WINDOW *g = Group(number)) {
        // The parent must let go of the group before the delete, or it would keep a pointer to a
        // deleted object.
        if (auto *owner = g->ParentWindow()) owner->SubtractObject(g);
        delete g;
    }
}

void SETTINGS_DIALOG::RemoveField(uint16_t group, uint16_t number) {
    if (UI_WINDOW_OBJECT *field = Field(group, number)) {
        if (auto *owner = field->ParentWindow()) owner->SubtractObject(field);
        delete field;
    }
}

void SETTINGS_DIALOG::Close() {
    // The close is only queued, ahead of the events already waiting. The dialog therefore still
    // exists when this returns, and Event may go on using it.
    if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
}

EVENT_TYPE SETTINGS_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        // TakeValues has no result, so the close follows whatever it finds. A dialog that refuses
        // a value has to answer EV_OK_REFUSED before it passes the OK on to this method.
        TakeValues();
        Close();
        return ccode;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        Cancelled();
        Close();
        return ccode;
    case helpCommand:
        if (kitHelpSystem) kitHelpSystem->DisplayHelp(windowManager, helpContext, this);
        return ccode;
    default:
        // The base class gets the event as it came, not the mapped code.
        return UIW_WINDOW::Event(event);
    }
}

void SetCheck(UI_WINDOW_OBJECT *box, bool checked) {
    if (!box) return;
    uint16_t old = box->woStatus;
    SetBits(box->woStatus, uint16_t(WOS_SELECTED), checked);
    // Setting a box to the state it already has causes no redraw.
    if (old != box->woStatus) KitRedisplay(box);
}

bool GetCheck(const UI_WINDOW_OBJECT *box, bool otherwise) {
    return box ? (box->woStatus & WOS_SELECTED) != 0 : otherwise;
}

void SetInteger(UI_WINDOW_OBJECT *field, int32_t value) {
    if (!field) return;
    if (field->IsA(ID_INTEGER)) {
        // An integer field exchanges a 16-bit value through the pointer, so the value must lie
        // between -32768 and 32767. Other fields get the number as text.
        int16_t v = int16_t(value);
        field->Information(I_SET_VALUE, &v);
    } else {
        SetText(field, std::to_string(value));
    }
}

int32_t GetInteger(UI_WINDOW_OBJECT *field, int32_t otherwise) {
    if (!field) return otherwise;
    if (field->IsA(ID_INTEGER)) {
        // Filled beforehand, so that a field that writes nothing back yields the caller's default.
        int16_t v = int16_t(otherwise);
        field->Information(I_GET_VALUE, &v);
        return v;
    }
    std::string text = GetText(field);
    try {
        // stol skips leading blanks and stops at the first character that is no digit: "12 mm"
        // gives 12. Text without a number, the empty text included, throws and yields the default.
        return int32_t(std::stol(text));
    } catch (...) {
        return otherwise;
    }
}

void SetReal(UI_WINDOW_OBJECT *field, float value) {
    if (field) field->Information(I_SET_VALUE, &value);
}

float GetReal(UI_WINDOW_OBJECT *field, float otherwise) {
    float value = otherwise;
    if (field) field->Information(I_GET_VALUE, &value);
    return value;
}

void SetText(UI_WINDOW_OBJECT *field, const std::string &text) {
    if (!field) return;
    field->Information(I_SET_TEXT, const_cast<char *>(text.c_str()));
    KitRedisplay(field);
}

std::string GetText(UI_WINDOW_OBJECT *field) {
    std::string text;
    if (field) field->Information(I_GET_TEXT, &text);
    return text;
}

EVENT_TYPE SettingsFieldCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if (!object) return ccode;
    if (ccode == KIT_EVENT_SELECT || ccode == KIT_EVENT_NON_CURRENT || ccode == 26 || ccode == 27) {
        // The dialog is the outermost window the field lies in.
        UI_WINDOW_OBJECT *dialog = object;
        while (dialog->parent)
            dialog = dialog->parent;
        // A direct call, not a queued event: the dialog has finished its recalculation when the
        // callback returns. A field without a parent has no dialog to tell.
        if (dialog != object) dialog->Event(UI_EVENT(EV_FIELD_CHANGED, object));
    }
    return ccode;
}
