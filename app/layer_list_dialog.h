// The layer list window: every layer record of the drawing as a table of its cut parameters,
// with reordering, the repetitions dialog and the editor of one layer record (EDIT_EBENE).
#pragma once

#include <cstdint>
#include <string>

#include "document/layer.h"
#include "document/material.h"
#include "platform/kit/palette.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/window.h"

// Commands of the list window's buttons.
enum : EVENT_TYPE {
    LAYERS_EDIT = 10008,
    LAYERS_REPEAT = 10014,
    LAYERS_MOVE_UP = 12052,
    LAYERS_MOVE_DOWN = 12053,
};
// Commands of the layer editor's buttons.
enum : EVENT_TYPE {
    LAYER_KIND_PLAIN = 10900, // kind choices 550 and 551: no extra value
    LAYER_KIND_VALUE = 10902, // kind choice 552: with the extra value of field 385
    LAYER_PLANES_BOX = 10905, // box 555 toggled
    LAYER_MATERIAL = 10009,   // the material database
};
// Mode bit of box 555: offered only while every A contour of the layer has its partner on the
// same layer.
constexpr uint16_t LAYER_SIDES_TOGETHER = 0x0008;

// One column of the table.
struct LayerColumn {
    const char *title;    // heading line 1: item of language text 120
    int16_t width;        // pixels; item of text 122 when it has one
    int16_t alignment;    // 0 left, 1 right, 2 centred
    int16_t code;         // the EbenenCfg::FieldText column
    const char *subtitle; // heading line 2: item of language text 121
};
extern LayerColumn layerColumns[12]; // eleven columns and an end entry of width 0
// Where the headings and widths come from (items separated by ";") and the font both heading
// lines are drawn in, centred over their column.
constexpr uint16_t LAYER_TITLES_TEXT = 120;
constexpr uint16_t LAYER_SUBTITLES_TEXT = 121;
constexpr uint16_t LAYER_WIDTHS_TEXT = 122;
constexpr int LAYER_TABLE_FONT = 5;
// Item i of a text whose items are separated by ";"; false when it has no item i.
bool LayerTextItem(const char *text, int i, std::string &out);
// The width of column i: item i of the widths text, or the built-in width where the text has
// no such item or it is no sensible number.
int16_t LayerColumnWidth(const char *widths, int i);

class EBENEN_WIN_DIALOG : public UIW_WINDOW {
public:
    // Built from "EBENEN_WINDOW" and centred; row 0 selected.
    EBENEN_WIN_DIALOG();

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // mode 1: the rows; 2: the rows after a change of the selection; otherwise everything.
    void DrawTable(int mode);
    // Selects row r (clamped), greys the move buttons that cannot act, paints and tells the
    // vertical bar.
    void Select(int row, int mode);

    LayerColumn *columns = layerColumns;
    int16_t columnCount = 11;
    UI_REGION tableArea{};
    int16_t firstColumn = 0;
    int16_t firstRow = 0;
    int16_t visibleRows = 0;
    int16_t currentRow = 0;
    int16_t rowCount = 0;
    UI_WINDOW_OBJECT *previousButton = nullptr; // 351
    UI_WINDOW_OBJECT *nextButton = nullptr;     // 352
    // What the scroll bars were last told.
    UI_SCROLL_INFORMATION verticalScroll, horizontalScroll;

private:
    void TakeTableArea();
    void UpdateVerticalScroll();
    void UpdateHorizontalScroll();
    int DrawRow(int row);
    void EditCurrent();
    int16_t drawnRow = -1, drawnFirst = -1;
};

class EDIT_EBENE : public UIW_WINDOW {
public:
    // Built from "EDIT_EBENE" over the layer record, filled and centred. A window that lacks a
    // field it needs carries WOS_READ_ERROR.
    explicit EDIT_EBENE(EbenenCfg *layer);
    ~EDIT_EBENE() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;

    EbenenCfg *layer;
    MaterialRecord material; // working copy of the layer's material
    UI_WINDOW_OBJECT *startField = nullptr, *endField = nullptr, *countField = nullptr,
                     *stepField = nullptr, *kindValueField = nullptr, *speedField = nullptr,
                     *distanceField = nullptr, *offsetField = nullptr;
    // The count field's own look while it is highlighted.
    const UI_PALETTE_MAP *savedLook = nullptr;

    bool CountHighlighted() const { return savedLook != nullptr; }

private:
    float Range() const;
    void ShowCount();
    void Highlight(bool on);
};

// True when an A contour of the layer has its partner on another layer.
bool LayerHasPartnerElsewhere(uint8_t layer);
// The count of angle steps over a range: RoundHalfAway(range / step), 0 for a step of 0 or a
// quotient that is no finite number.
int32_t LayerStepCount(float range, float step);
// Runs the layer list window over owner (may be null); true when it ended with OK.
bool RunLayerListDialog(UI_WINDOW_OBJECT *owner);
