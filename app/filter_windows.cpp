// The windows of the filter commands.
#include "app/filter_windows.h"

#include "app/filter_command.h"
#include "app/loader_tables.h"
#include "document/globals.h"
#include "document/profile.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "platform/extender/filter_abi.h"
#include "platform/extender/module.h"
#include "platform/kit/button.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/help_system.h"
#include "ui/message.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr EVENT_TYPE kHelpCommand = 10003;

void SetInteger(UI_WINDOW_OBJECT *field, int16_t value) {
    if (field) field->Information(I_SET_VALUE, &value);
}

// The fallback is put into the value before the field is asked, so a missing field returns it
// unchanged.
int16_t GetInteger(UI_WINDOW_OBJECT *field, int16_t otherwise) {
    int16_t value = otherwise;
    if (field) field->Information(I_GET_VALUE, &value);
    return value;
}

std::string Key(const char *name, int n) {
    return name + std::to_string(n);
}

} // namespace

// The window is handed to the window manager here, before the derived constructors look up and
// fill their fields.
FilterDialog::FilterDialog(const char *resourceName)
    : UIW_WINDOW(resourceName, nullptr, nullptr, objectTable, userFunctionTable) {
    if (windowManager) windowManager->AddCentred(this);
}

// Only queues the close event, ahead of those already waiting. The window still exists when this
// returns, so callers may go on using their members.
void FilterDialog::Close() {
    if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
}

void FilterDialog::FieldMissing() {
    MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterWindowField, stringID.c_str());
    Close();
}

// The text is kept in the window and also copied to the title object among the support objects,
// which is what gets redrawn. Null counts as an empty title.
void FilterDialog::SetTitleText(const char *title) {
    text = title ? title : "";
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_TITLE)) {
            o->text = text;
            KitRedisplay(o);
        }
    }
}

// OK takes the values before it queues the close, while cancel closes without taking them. Derived
// windows handle their own commands first and pass the rest here.
EVENT_TYPE FilterDialog::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        TakeValues();
        Close();
        return ccode;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        Close();
        return ccode;
    case kHelpCommand:
        if (kitHelpSystem) kitHelpSystem->DisplayHelp(windowManager, helpContext, this);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

KONTUR_IMPORT::KONTUR_IMPORT(ProFile *s, int16_t *l, const char *section)
    : FilterDialog("IMPORT_WINDOW"), settings(s), last(l) {
    SetTitleText(section);
    UI_WINDOW_OBJECT *field = Get(FILTER_LIST);
    if (!field || !field->IsA(ID_VT_LIST)) {
        FieldMissing();
        return;
    }
    list = static_cast<UIW_WINDOW *>(field);
    int remembered = -1;
    // Filters must be numbered from 1 without gaps, since the first empty name ends the list.
    // Without settings the list stays empty.
    for (int n = 1; settings && n <= kMaxFilterChoices; ++n) {
        char name[79] = "";
        settings->SetKey(Key("FILTER", n).c_str());
        settings->SetWidth(sizeof name);
        settings->GetString(name);
        // The width set for the local buffer is put back to 0, so that later reads from the same
        // settings object don't inherit it.
        settings->SetWidth(0);
        if (!name[0]) break;
        // Each line is a button that sends CMD_OK, so activating a filter does the same as the OK
        // button.
        list->AddObject(
            new UIW_BUTTON(0, 0, 22, name, BTF_NO_TOGGLE | BTF_SEND_MESSAGE, 0, nullptr, CMD_OK));
        // LAST counts from 1 and the list from 0: a stored 3 selects index 2. A number that
        // matches no line falls back to the first.
        if (last && n == *last) remembered = n - 1;
    }
    auto *vt = static_cast<UIW_VT_LIST *>(list);
    vt->Choose(remembered >= 0 ? remembered : 0);
}

// Turns the list index back into a filter number, so index 2 is stored as 3. The caller's variable
// changes only on this path, never on cancel.
void KONTUR_IMPORT::TakeValues() {
    if (!list || !last) return;
    *last = int16_t(static_cast<UIW_VT_LIST *>(list)->CurrentIndex() + 1);
}

EVENT_TYPE KONTUR_IMPORT::Event(const UI_EVENT &event) {
    if (MapEvent(event) == CMD_FILTER_INFO) {
        ShowInformation();
        return CMD_FILTER_INFO;
    }
    return FilterDialog::Event(event);
}

// Loads the chosen module just to ask for its version text, shows that text in a modal window and
// frees the module again. The import dialog stays open throughout.
void KONTUR_IMPORT::ShowInformation() {
    if (!list || !settings) return;
    int n = static_cast<UIW_VT_LIST *>(list)->CurrentIndex() + 1;
    if (n < 1) return;
    char name[79] = "", dll[79] = "", config[79] = "";
    settings->SetKey(Key("FILTER", n).c_str());
    settings->SetWidth(sizeof name);
    // The name isn't used here, but it is the first item of the line and must be read to reach the
    // module file behind it.
    settings->GetString(name);
    settings->SetWidth(sizeof dll);
    settings->GetString(dll);
    settings->SetKey(Key("CONFIG", n).c_str());
    settings->SetWidth(sizeof config);
    settings->GetString(config);
    settings->SetWidth(0);
    uint16_t module = LoadFilterModule(dll);
    if (module <= MODULE_LAST_ERROR) {
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterLibrary, -1, dll);
        return;
    }
    auto version = reinterpret_cast<FilterVersionEntry>(ModuleEntry(module, "_VERSION"));
    if (!version) {
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterLibrary, -1, dll);
        FreeFilterModule(module);
        return;
    }
    char buffer[512] = {};
    // The module writes its text into the buffer, and its return value decides whether the CONFIG
    // text is added below as the CFGFILE line.
    int16_t filled = version(buffer);
    buffer[sizeof buffer - 1] = 0;
    std::string info = buffer;
    if (filled && config[0]) info += std::string("\n\n   CFGFILE:  ") + config;
    // FILTER_INFO takes a writable char pointer, so the text is copied into a vector that lives
    // until the modal window has finished.
    std::vector<char> textCopy(info.begin(), info.end());
    textCopy.push_back(0);
    RunModal(this, new FILTER_INFO(textCopy.data()));
    FreeFilterModule(module);
}

FILTER_INFO::FILTER_INFO(char *text) : FilterDialog("FILTER_INFO") {
    if (UI_WINDOW_OBJECT *field = Get(FILTER_INFO_TEXT)) field->Information(I_SET_TEXT, text);
}

IMPORT_WINDOW::IMPORT_WINDOW(const char *filterName, const char *baseName, ImportParams *p)
    : FilterDialog("HPGL_IMPORT"), params(p) {
    SetTitleText(
        (std::string(filterName ? filterName : "") + " : " + (baseName ? baseName : "")).c_str());
    joinOff = Get(IMPORT_JOIN_OFF);
    joinOn = Get(IMPORT_JOIN_ON);
    toOrigin = Get(IMPORT_ORIGIN);
    joinDistance = Get(IMPORT_JOIN_DISTANCE);
    resolution = Get(FILTER_RESOLUTION);
    xScale = Get(FILTER_X_SCALE);
    yScale = Get(FILTER_Y_SCALE);
    cresA = Get(IMPORT_FIELD_CRES_A);
    cresAChoice = Get(IMPORT_FIELD_CRES_A_CHOICE);
    cresB = Get(IMPORT_FIELD_CRES_B);
    cresBChoice = Get(IMPORT_FIELD_CRES_B_CHOICE);
    // The curve resolution fields aren't among the required ones. On failure params is set to
    // null, so that neither Event nor TakeValues touches the caller's block before the queued
    // close arrives.
    if (!joinOff || !joinOn || !toOrigin || !joinDistance || !resolution || !xScale || !yScale ||
        !params) {
        params = nullptr;
        FieldMissing();
        return;
    }
    SetCheck(toOrigin, params->flags & IMPORT_TO_ORIGIN);
    SetReal(cresA, params->value14);
    SetReal(cresB, params->value18);
    if (!(params->flags & IMPORT_HAS_CRES)) {
        DisableField(cresA);
        DisableField(cresB);
        DisableField(cresAChoice);
        DisableField(cresBChoice);
    }
    // This step disables one more field and enables none, so without IMPORT_HAS_CRES both values
    // stay greyed whichever is chosen.
    if (!(params->flags & IMPORT_CRES_B)) {
        SetCheck(cresAChoice, true);
        SetCheck(cresBChoice, false);
        DisableField(cresB);
    } else {
        SetCheck(cresBChoice, true);
        SetCheck(cresAChoice, false);
        DisableField(cresA);
    }
    bool join = params->flags & IMPORT_JOIN;
    SetCheck(joinOn, join);
    SetCheck(joinOff, !join);
    SetReal(joinDistance, params->joinDistance);
    SetReal(resolution, params->resolution);
    // The percentages are unsigned in the block but signed in the field. The casts keep the bits,
    // so 65535 shows as -1 and is read back as 65535.
    SetInteger(xScale, int16_t(params->xScalePercent));
    SetInteger(yScale, int16_t(params->yScalePercent));
}

EVENT_TYPE IMPORT_WINDOW::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_JOIN_OFF:
        // Taken at once: the choice stays even when the dialog is cancelled afterwards.
        if (params) params->flags &= uint16_t(~IMPORT_JOIN);
        return ccode;
    case CMD_JOIN_ON:
        if (params) params->flags |= IMPORT_JOIN;
        return ccode;
    case CMD_CRES_A:
    case CMD_CRES_B: {
        // Each command reads the box that sent it: A counts as chosen if its own box is checked,
        // or if B's box has just been cleared. Only the greying changes here; the flag waits for
        // TakeValues.
        bool aChosen = ccode == CMD_CRES_A ? GetCheck(cresAChoice) : !GetCheck(cresBChoice);
        if (aChosen) {
            EnableField(cresA);
            DisableField(cresB);
        } else {
            DisableField(cresA);
            EnableField(cresB);
        }
        return ccode;
    }
    default:
        return FilterDialog::Event(event);
    }
}

// Runs on OK. The join flag is absent here because Event has already written it, and each number
// falls back to its present value.
void IMPORT_WINDOW::TakeValues() {
    if (!params) return;
    params->joinDistance = GetReal(joinDistance, params->joinDistance);
    params->resolution = GetReal(resolution, params->resolution);
    params->xScalePercent = uint16_t(GetInteger(xScale, int16_t(params->xScalePercent)));
    params->yScalePercent = uint16_t(GetInteger(yScale, int16_t(params->yScalePercent)));
    params->value14 = GetReal(cresA, params->value14);
    params->value18 = GetReal(cresB, params->value18);
    // The flags are changed bit by bit so that the others survive: 0x0190 with A chosen and the
    // origin box cleared becomes 0x0080.
    if (GetCheck(cresAChoice))
        params->flags &= uint16_t(~IMPORT_CRES_B);
    else
        params->flags |= IMPORT_CRES_B;
    if (GetCheck(toOrigin))
        params->flags |= IMPORT_TO_ORIGIN;
    else
        params->flags &= uint16_t(~IMPORT_TO_ORIGIN);
}

EXPORT_WINDOW::EXPORT_WINDOW(const char *title) : FilterDialog("HPGL_EXPORT") {
    SetTitleText(title);
    selectionOnly = Get(EXPORT_SELECTION_ONLY);
    contour = Get(EXPORT_CONTOUR);
    kerf = Get(EXPORT_KERF);
    shownOnly = Get(EXPORT_SHOWN_ONLY);
    resolution = Get(FILTER_RESOLUTION);
    xScale = Get(FILTER_X_SCALE);
    yScale = Get(FILTER_Y_SCALE);
    // The box is cleared and greyed when nothing is selected, even if the saved flags ask for the
    // selection only.
    if (selection.Count() == 0) {
        SetCheck(selectionOnly, false);
        DisableField(selectionOnly);
    } else {
        SetCheck(selectionOnly, exportParams.flags & EXPORT_SELECTION);
    }
    // One flag drives the pair of choices, and TakeValues reads back only the kerf box, so the
    // contour box merely shows the opposite.
    bool kerfPath = exportParams.flags & EXPORT_KERF_PATH;
    SetCheck(kerf, kerfPath);
    SetCheck(contour, !kerfPath);
    SetCheck(shownOnly, exportParams.flags & EXPORT_SHOWN_LAYERS);
    SetInteger(xScale, int16_t(exportParams.xScalePercent));
    SetInteger(yScale, int16_t(exportParams.yScalePercent));
    SetReal(resolution, exportParams.resolution);
}

void EXPORT_WINDOW::TakeValues() {
    exportParams.xScalePercent = uint16_t(GetInteger(xScale, int16_t(exportParams.xScalePercent)));
    exportParams.yScalePercent = uint16_t(GetInteger(yScale, int16_t(exportParams.yScalePercent)));
    exportParams.resolution = GetReal(resolution, exportParams.resolution);
    // Keeps the upper twelve bits and builds the lower four anew from the boxes: 0x0013 with only
    // the shown layers chosen becomes 0x0014.
    uint16_t flags = uint16_t(exportParams.flags & 0xFFF0);
    // A greyed box can't be set: with no selection the export is never limited to it.
    if (GetCheck(selectionOnly) && !(selectionOnly->woFlags & WOF_NON_SELECTABLE))
        flags |= EXPORT_SELECTION;
    if (GetCheck(kerf)) flags |= EXPORT_KERF_PATH;
    if (GetCheck(shownOnly)) flags |= EXPORT_SHOWN_LAYERS;
    exportParams.flags = flags;
}

// Shows the progress of a running filter. The three fields are remembered by pointer because they
// are taken out of the window and put back as its state changes, and a parent other than this
// window marks one that is out.
IMPORT_WINDOW_2::IMPORT_WINDOW_2()
    : UIW_WINDOW("IMPORT_WINDOW_2", nullptr, nullptr, objectTable, userFunctionTable) {
    errorText = Get(PROGRESS_ERROR_TEXT);
    bar = Get(PROGRESS_BAR);
    textLine = Get(PROGRESS_TEXT);
    // The error text is shown only when the filter reports an error.
    if (errorText) SubtractObject(errorText);
}

IMPORT_WINDOW_2::~IMPORT_WINDOW_2() {
    // A field that was taken out no longer belongs to the window and has to be deleted here. Those
    // still attached are left to the window, as deleting them here as well would free them twice.
    for (UI_WINDOW_OBJECT *field : {errorText, bar, textLine})
        if (field && field->parent != this) delete field;
}

EVENT_TYPE IMPORT_WINDOW_2::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_CANCEL:
        // The window stays: the filter stops when its next progress call hears of it.
        cancelRequested = 1;
        return ccode;
    // The percentage arrives in region.left. The answer is 1 once cancel has been pressed and 0
    // until then, which is how the sender learns of it.
    case EV_REFRESH: {
        int16_t percent = event.region.left;
        // A repeated percentage isn't drawn again: 10, 10, 11 paints the bar at most twice.
        if (percent != lastPercent) {
            lastPercent = percent;
            // After ShowError the bar is out of the window, so later progress events leave it
            // alone but still get the cancel answer.
            if (bar && bar->parent == this) {
                UI_EVENT show(EV_SET_TEXT);
                show.region.left = percent;
                bar->Event(show);
                ++barPaints;
            }
        }
        return cancelRequested != 0;
    }
    // The text comes through event.data, and the answer follows the same cancel rule as for
    // EV_REFRESH.
    case EV_SET_TEXT:
        if (textLine && textLine->parent == this) {
            textLine->Information(I_SET_TEXT, event.data);
            KitRedisplay(textLine);
        }
        return cancelRequested != 0;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// Swaps the bar and the text line for the error text. The parent checks let it be called again: a
// second error changes only the message, without removing or adding a field twice.
void IMPORT_WINDOW_2::ShowError(const char *message) {
    if (bar && bar->parent == this) SubtractObject(bar);
    if (textLine && textLine->parent == this) SubtractObject(textLine);
    if (errorText && errorText->parent != this) AddObject(errorText);
    if (errorText) errorText->Information(I_SET_TEXT, const_cast<char *>(message));
    KitRedisplay(this);
}
