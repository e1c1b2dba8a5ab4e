// The two dialogs of the material database: MATDBF_DIALOG shows "MAT.DAT" as a table of records
// from which the default material is chosen and in which records are made, edited, deleted,
// sorted, imported and exported; MAT_DIALOG edits one record on the caller's copy and writes it
// only on OK.
#pragma once

#include <cstdint>

#include "document/material.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/window.h"

// Commands of the database window's buttons.
enum : EVENT_TYPE {
    MAT_NEW = 10004,
    MAT_DELETE = 10007,
    MAT_EDIT = 10008,
    MAT_SORT = 10011,
    MAT_IMPORT = 10105,
    MAT_EXPORT = 10106,
};
// The kerf fields tell the dialog with 20011 (EV_REFRESH) that a point changed; the curve
// reports with 20018 (EV_SET_TEXT) that a point was dragged.

// One column of the table.
struct MaterialColumn {
    const char *title;    // language text 53 + column
    int16_t width;        // pixels
    int16_t alignment;    // 0 left, 1 right, 2 centred
    int16_t field;        // MaterialRecord::Field number
    const char *subtitle; // language text 64 + column
};
extern MaterialColumn materialColumns[11]; // ten columns and an end row of width 0
// Where the headings come from and the fonts they are drawn in, centred over their column.
constexpr uint16_t MATERIAL_TITLE_TEXT = 53;    // column c: language text 53 + c
constexpr uint16_t MATERIAL_SUBTITLE_TEXT = 64; // column c: language text 64 + c
constexpr int MATERIAL_TITLE_FONT = 4;
constexpr int MATERIAL_SUBTITLE_FONT = 5;

class MATDBF_DIALOG : public UIW_WINDOW {
public:
    MATDBF_DIALOG();
    ~MATDBF_DIALOG() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // mode 1: the rows; 2: the rows after a change of the selection; otherwise the whole list
    // with its headers.
    void DrawList(int mode);
    // Draws row n; 1 when it lies below the list area.
    int DrawRow(int n);

    UI_REGION listArea{};
    MaterialDatabase database;
    int16_t firstColumn = 0;
    int16_t firstRow = 0;
    int16_t visibleRows = 0;
    int16_t selectedRow = 0;
    int16_t recordCount = 0;
    // What the window's scroll bars were last told (-302 and -303).
    UI_SCROLL_INFORMATION verticalScroll, horizontalScroll;

private:
    void TakeListArea();
    void Select(int row, int mode);
    void UpdateVerticalScroll();
    void UpdateHorizontalScroll();
    bool EditRecord(MaterialRecord &record);
    int16_t drawnSelected = -1, drawnFirst = -1;
};

class MAT_DIALOG : public UIW_WINDOW {
public:
    explicit MAT_DIALOG(MaterialRecord *record);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    MaterialRecord *record;
    UI_WINDOW_OBJECT *name = nullptr, *comment = nullptr, *value3 = nullptr, *speed = nullptr,
                     *heat = nullptr, *timeValue = nullptr, *kerf100 = nullptr, *kerf80 = nullptr,
                     *kerf60 = nullptr, *kerf40 = nullptr, *curve = nullptr;
    // The curve's points from the left: [0] the kerf extrapolated to 20 % of the speed, then
    // kerf40, kerf60, kerf80 and kerf100.
    float points[5] = {};
    float curveMaximum = 0;

private:
    void ShowKerfs();
};

// The user function of the four kerf fields.
EVENT_TYPE AbrandCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
