// The windows of the filter commands: the filter choice (KONTUR_IMPORT, resource
// "IMPORT_WINDOW"), the filter information (FILTER_INFO), the import parameters (IMPORT_WINDOW,
// resource "HPGL_IMPORT"), the export parameters (EXPORT_WINDOW, resource "HPGL_EXPORT") and the
// import progress window (IMPORT_WINDOW_2). Each takes its values on OK (10001) and closes; cancel
// (10002, Esc) closes without taking them; help (10003) opens the help of its context. A window
// that lacks a field it needs shows message 12 and closes at once, which counts as cancelled.
#pragma once

#include <cstdint>

#include "document/import_list.h"
#include "platform/kit/window.h"

class ProFile;

// Fields found by number.
enum : uint16_t {
    FILTER_LIST = 206,
    FILTER_INFO_TEXT = 342,
    IMPORT_JOIN_OFF = 221,
    IMPORT_JOIN_ON = 223,
    IMPORT_ORIGIN = 382,
    IMPORT_JOIN_DISTANCE = 225,
    FILTER_RESOLUTION = 227,
    FILTER_X_SCALE = 304,
    FILTER_Y_SCALE = 305,
    IMPORT_FIELD_CRES_A = 550,
    IMPORT_FIELD_CRES_A_CHOICE = 551,
    IMPORT_FIELD_CRES_B = 552,
    IMPORT_FIELD_CRES_B_CHOICE = 553,
    EXPORT_SELECTION_ONLY = 380,
    EXPORT_CONTOUR = 381,
    EXPORT_KERF = 382,
    EXPORT_SHOWN_ONLY = 384,
    PROGRESS_ERROR_TEXT = 340,
    PROGRESS_BAR = 106,
    PROGRESS_TEXT = 380,
};

// Commands of the windows.
constexpr EVENT_TYPE CMD_FILTER_INFO = 10013;
constexpr EVENT_TYPE CMD_JOIN_OFF = 12007;
constexpr EVENT_TYPE CMD_JOIN_ON = 12008;
constexpr EVENT_TYPE CMD_CRES_A = 10901;
constexpr EVENT_TYPE CMD_CRES_B = 10903;

// The most filters the choice lists.
constexpr int kMaxFilterChoices = 16;

// Common handling of OK, cancel and help.
class FilterDialog : public UIW_WINDOW {
public:
    explicit FilterDialog(const char *resourceName);
    EVENT_TYPE Event(const UI_EVENT &event) override;

protected:
    // Takes the values on OK; the dialog closes afterwards.
    virtual void TakeValues() {}
    void Close();
    // Message 12 and closing, for a window whose resource lacks a field.
    void FieldMissing();
    void SetTitleText(const char *title);
};

class KONTUR_IMPORT : public FilterDialog {
public:
    KONTUR_IMPORT(ProFile *settings, int16_t *last, const char *section);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    ProFile *settings;
    int16_t *last;
    UIW_WINDOW *list = nullptr;

private:
    void TakeValues() override;
    void ShowInformation();
};

class FILTER_INFO : public FilterDialog {
public:
    explicit FILTER_INFO(char *text);
};

class IMPORT_WINDOW : public FilterDialog {
public:
    IMPORT_WINDOW(const char *filterName, const char *baseName, ImportParams *params);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    ImportParams *params;
    UI_WINDOW_OBJECT *joinOff = nullptr, *joinOn = nullptr, *toOrigin = nullptr,
                     *joinDistance = nullptr, *resolution = nullptr, *xScale = nullptr,
                     *yScale = nullptr, *cresA = nullptr, *cresAChoice = nullptr, *cresB = nullptr,
                     *cresBChoice = nullptr;

private:
    void TakeValues() override;
};

class EXPORT_WINDOW : public FilterDialog {
public:
    explicit EXPORT_WINDOW(const char *title);

    UI_WINDOW_OBJECT *selectionOnly = nullptr, *contour = nullptr, *kerf = nullptr,
                     *shownOnly = nullptr, *resolution = nullptr, *xScale = nullptr,
                     *yScale = nullptr;

private:
    void TakeValues() override;
};

class IMPORT_WINDOW_2 : public UIW_WINDOW {
public:
    IMPORT_WINDOW_2();
    ~IMPORT_WINDOW_2() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Puts the error text field in place of the bar and the text line and shows the text.
    void ShowError(const char *text);

    int16_t cancelRequested = 0;
    int16_t lastPercent = -1;
    UI_WINDOW_OBJECT *errorText = nullptr;
    UI_WINDOW_OBJECT *bar = nullptr;
    UI_WINDOW_OBJECT *textLine = nullptr;
    int barPaints = 0; // how often the bar was told a new value
};
