// The layer list window and the layer record editor.
#include "app/layer_list_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config_file.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/error_win.h"
#include "ui/field_state.h"
#include "ui/material_dialogs.h"
#include "ui/rotary_dialogs.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"
#include "ui/table_window.h"
#include "view/view_box.h"

namespace {

// Shows the layer records as a scrolling table and edits one record at a time. The list window
// works directly on layerList: moves take effect at once, and Select is the path by which the
// current row, the two step buttons, the painting and the vertical scroll bar stay in agreement.
// The editor instead holds its values in its fields and a copy of the material, and writes them to
// the record only on OK, passing changed material and plane values on to the contours. Table
// measurements must be taken before rows are selected or drawn.
constexpr int kHeaderHeight = 32; // pixels above the first row
constexpr int kRowPitch = 16;
constexpr int kRowHeight = 13;
constexpr int kTableFont = LAYER_TABLE_FONT;
constexpr uint16_t kLayerNumberText = 47;

// The previous press for the double click on a row; kept for the program's run.
int64_t lastPressTime = -1000000; // hundredths of a second
// Row -1 matches no current row, so a first press cannot count as the second half of a double
// click.
int16_t lastPressRow = -1;

// The heading texts live as long as the program, since the column table points into them.
std::string headingTexts[2][11];

void PostFront(EVENT_TYPE type) {
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(type), Q_BEGIN);
}

// Without a screen the time stands at 0. Hundredths are used because the result is compared with
// doubleClickTime.
int64_t NowHundredths() {
    Screen *screen = CurrentScreen();
    return screen ? screen->TheClock().NowMs() / 10 : 0;
}

// The highlighted look of the count field: white on red.
const UI_PALETTE_MAP highlightedLook[] = {
    {ID_WINDOW_OBJECT, PM_ANY, {' ', 0x4F, 0x70, 1, 15, 4, 0, 15, 0, 15}},
    {-1, PM_ANY, {}},
};

// False for null and for list entries that are no CutElement, which is what lets the caller use a
// static_cast afterwards.
bool EditsLayer(CutObject *object, uint8_t number) {
    auto *element = dynamic_cast<CutElement *>(object);
    return element && element->layer == number;
}

} // namespace

// The zero width of the last entry ends the drawing loops, so a real column must not have width 0.
LayerColumn layerColumns[12] = {
    {nullptr, 160, 0, 0, nullptr}, {nullptr, 100, 2, 1, nullptr},  {nullptr, 100, 2, 2, nullptr},
    {nullptr, 100, 2, 3, nullptr}, {nullptr, 100, 2, 4, nullptr},  {nullptr, 100, 2, 5, nullptr},
    {nullptr, 100, 2, 6, nullptr}, {nullptr, 100, 2, 7, nullptr},  {nullptr, 100, 2, 8, nullptr},
    {nullptr, 100, 2, 9, nullptr}, {nullptr, 320, 0, 10, nullptr}, {nullptr, 0, 0, 0, nullptr},
};

// Item i of a text whose items are separated by ";"; false when it has no item i.
bool LayerTextItem(const char *text, int i, std::string &out) {
    if (!text) return false;
    std::string all = text;
    size_t start = 0;
    for (int n = 0; n < i; ++n) {
        size_t at = all.find(';', start);
        if (at == std::string::npos) return false;
        start = at + 1;
    }
    size_t end = all.find(';', start);
    out = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// The text may set widths from 1 to 1999. Anything else, including words, for which atoi gives 0,
// falls back to the built-in width; the index must lie within layerColumns.
int16_t LayerColumnWidth(const char *widths, int i) {
    std::string item;
    if (LayerTextItem(widths, i, item)) {
        // A width that is no sensible number leaves the built-in one.
        int w = std::atoi(item.c_str());
        if (w > 0 && w < 2000) return int16_t(w);
    }
    return layerColumns[i].width;
}

// Whole steps nearest to the range: 360 by 45 gives 8, and 100 by 30 gives 3. A zero step, a
// quotient that is not finite or one beyond 32767 in size gives 0, so the rounding gets only
// numbers within that bound.
int32_t LayerStepCount(float range, float step) {
    if (step == 0) return 0;
    double q = double(range) / double(step);
    if (!std::isfinite(q) || std::fabs(q) > 32767) return 0;
    return RoundHalfAway(q);
}

// Each pair is judged from its A side: B contours are skipped, and the first partner found in a
// different layer settles the answer.
bool LayerHasPartnerElsewhere(uint8_t layer) {
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *element = dynamic_cast<CutElement *>(e);
        if (!element || element->layer != layer || element->IsBSide()) continue;
        if (CutElement *partner = element->Partner(); partner && partner->layer != layer)
            return true;
    }
    return false;
}

bool RunLayerListDialog(UI_WINDOW_OBJECT *owner) {
    return RunBuiltWindow(owner, new EBENEN_WIN_DIALOG) != 0;
}

// ---- the list window -------------------------------------------------------------------------

EBENEN_WIN_DIALOG::EBENEN_WIN_DIALOG() : UIW_WINDOW("EBENEN_WINDOW") {
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnDisplay();
    // Counted once for the life of the window; moving a record removes and reinserts it, so the
    // number stays right.
    rowCount = int16_t(layerList.Count());
    const char *titles = MessageText(LAYER_TITLES_TEXT);
    const char *subtitles = MessageText(LAYER_SUBTITLES_TEXT);
    const char *widths = MessageText(LAYER_WIDTHS_TEXT);
    for (int i = 0; i < columnCount; ++i) {
        std::string item;
        // The strings are assigned before their c_str pointers are taken. Assigning to them later
        // would leave the column table with stale pointers.
        headingTexts[0][i] = LayerTextItem(titles, i, item) ? item : "";
        headingTexts[1][i] = LayerTextItem(subtitles, i, item) ? item : "";
        columns[i].title = headingTexts[0][i].c_str();
        columns[i].subtitle = headingTexts[1][i].c_str();
        columns[i].width = LayerColumnWidth(widths, i);
    }
    font = kTableFont;
    firstColumn = firstRow = 0;
    previousButton = Get(351);
    nextButton = Get(352);
    // Select draws the table and keeps the row in view, so it needs the table area and the number
    // of visible rows from this call, and the two buttons fetched above it.
    TakeTableArea();
    Select(0, 0);
    UpdateHorizontalScroll();
}

void EBENEN_WIN_DIALOG::TakeTableArea() {
    tableArea = TableArea(*this);
    visibleRows = VisibleRows(tableArea, kHeaderHeight, kRowPitch);
}

void EBENEN_WIN_DIALOG::UpdateVerticalScroll() {
    SetRowScroll(verticalScroll, rowCount, currentRow);
}

void EBENEN_WIN_DIALOG::UpdateHorizontalScroll() {
    // The scroll range stops four columns short of the count: 11 columns would give a range up to
    // 7. With four or fewer it is 0.
    SetScrollRange(horizontalScroll, std::max(0, columnCount - 4), firstColumn, 5);
}

// Any row may be passed, as it is clamped here; callers can add a page or a scroll distance
// without checking. An empty list ends at row 0 with both buttons disabled. The mode goes on to
// DrawTable.
void EBENEN_WIN_DIALOG::Select(int row, int mode) {
    currentRow = int16_t(std::clamp(row, 0, std::max(0, rowCount - 1)));
    bool up = rowCount > 1 && currentRow > 0;
    bool down = currentRow < rowCount - 1;
    if (previousButton) up ? EnableField(previousButton) : DisableField(previousButton);
    if (nextButton) down ? EnableField(nextButton) : DisableField(nextButton);
    DrawTable(mode);
    UpdateVerticalScroll();
}

EVENT_TYPE EBENEN_WIN_DIALOG::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    EVENT_TYPE answer = UIW_WINDOW::DrawItem(event, ccode);
    DrawTable(0);
    return answer;
}

// Mode 0 paints headings and rows, mode 1 the rows without headings, and mode 2 just the previous
// and the new current row. Mode 2 falls back to all rows when the view has scrolled, because then
// every row stands at another height.
void EBENEN_WIN_DIALOG::DrawTable(int mode) {
    // The current row stays in view.
    KeepRowInView(currentRow, firstRow, visibleRows);
    if (!TableOnScreen(*this)) {
        // The state is noted even though nothing is painted; DrawItem paints the whole table with
        // mode 0 when the window is drawn.
        drawnRow = currentRow, drawnFirst = firstRow;
        return;
    }
    display->BeginPaint(screenID, tableArea);
    UI_PALETTE body = KitColours(KIT_BLACK, KIT_WHITE);
    if (mode != 1 && mode != 2) {
        DrawHeadingBand(*this, tableArea, kHeaderHeight);
        int x = tableArea.left;
        for (int c = firstColumn; c < columnCount && columns[c].width && x < tableArea.right; ++c) {
            const LayerColumn &column = columns[c];
            DrawColumnHeading(*this, tableArea, x, column.width, column.title ? column.title : "",
                              tableArea.top + 3, font, column.subtitle ? column.subtitle : "",
                              tableArea.top + 18, kTableFont);
            x += column.width + 4;
        }
    }
    if (mode == 2 && firstRow == drawnFirst) {
        if (drawnRow >= 0 && drawnRow != currentRow) DrawRow(drawnRow);
        DrawRow(currentRow);
    } else {
        int r = firstRow;
        // Stops at the end of the list or at the first row that no longer fits, which DrawRow
        // reports with 1. After the loop r is the first row not drawn, and the clearing below
        // starts at its place.
        while (r < rowCount && layerList.Get(r) && DrawRow(r) == 0)
            ++r;
        // The rest of the table below the drawn rows is cleared.
        int top = tableArea.top + (r - firstRow) * kRowPitch + kHeaderHeight;
        if (top <= tableArea.bottom) {
            UI_REGION rest{tableArea.left, int16_t(top), tableArea.right, tableArea.bottom};
            display->Rectangle(screenID, rest, &body, 0, true, false, &tableArea);
        }
    }
    drawnRow = currentRow;
    drawnFirst = firstRow;
    display->EndPaint();
}

// Row 2 with firstRow 0 starts 2 * 16 + 32 = 64 pixels below the top of the table. Only the 13
// pixels of the cells must fit, not the full pitch. The result is 0 when drawn and 1 when the row
// does not fit or has no record.
int EBENEN_WIN_DIALOG::DrawRow(int row) {
    int y = tableArea.top + (row - firstRow) * kRowPitch + kHeaderHeight;
    if (y + kRowHeight > tableArea.bottom) return 1;
    EbenenCfg *record = layerList.Get(row);
    if (!record) return 1;
    bool selected = row == currentRow;
    UI_PALETTE cell = selected ? KitColours(KIT_WHITE, KIT_BLUE) : KitColours(KIT_BLACK, KIT_WHITE);
    UI_PALETTE body = KitColours(KIT_BLACK, KIT_WHITE);
    // The band is cleared over the full pitch of 16, so the 3 pixels beneath the cells and the
    // gaps between columns keep no old pixels.
    UI_REGION band{tableArea.left, int16_t(y), tableArea.right, int16_t(y + kRowPitch - 1)};
    display->Rectangle(screenID, band, &body, 0, true, false, &tableArea);
    int x = tableArea.left;
    for (int c = firstColumn; c < columnCount && columns[c].width && x < tableArea.right; ++c) {
        const LayerColumn &column = columns[c];
        char text[128];
        record->FieldText(column.code, text, int(sizeof text));
        DrawTableCell(*this, tableArea, x, y, column.width, kRowHeight, column.alignment, text,
                      cell, font);
        x += column.width + 4;
    }
    return 0;
}

void EBENEN_WIN_DIALOG::EditCurrent() {
    EbenenCfg *record = layerList.Get(currentRow);
    if (!record) return;
    // The row has not changed, so mode 2 repaints just this one with its new values.
    if (RunBuiltWindow(this, new EDIT_EBENE(record))) DrawTable(2);
}

EVENT_TYPE EBENEN_WIN_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_RIGHT_DOWN:
        if (tableArea.Contains(event.position)) {
            int row = TableRowAt(tableArea, event.position.line, kHeaderHeight, kRowPitch, firstRow,
                                 rowCount);
            int64_t now = NowHundredths();
            // Both presses must hit the row that is already current, and the second must come
            // within doubleClickTime. A press on another row therefore only selects it and becomes
            // the possible first half of a double click.
            bool twice = row == currentRow && row == lastPressRow &&
                         std::llabs(now - lastPressTime) < int64_t(doubleClickTime);
            lastPressTime = now;
            lastPressRow = int16_t(row);
            if (twice) {
                // A third click does not open the editor again.
                lastPressRow = -1;
                EditCurrent();
            } else if (row != currentRow) {
                Select(row, 2);
            }
            return ccode;
        }
        return UIW_WINDOW::Event(event);
    case KIT_EVENT_UP:
        if (currentRow > 0) Select(currentRow - 1, 2);
        return ccode;
    case KIT_EVENT_DOWN:
        if (currentRow < rowCount - 1) Select(currentRow + 1, 2);
        return ccode;
    case KIT_EVENT_TOP:
        Select(0, 2);
        return ccode;
    case KIT_EVENT_BOTTOM:
        Select(rowCount - 1, 2);
        return ccode;
    case KIT_EVENT_PAGE_UP:
        // A page keeps one row of overlap: from row 20 with 10 visible rows it goes to 11. Select
        // clamps the result at the ends of the list.
        Select(currentRow - visibleRows + 1, 2);
        return ccode;
    case KIT_EVENT_PAGE_DOWN:
        Select(currentRow + visibleRows - 1, 2);
        return ccode;
    case KIT_EVENT_VSCROLL:
        // The distance is signed, so the raw code is narrowed to 16 bits first: 0xFFFF means one
        // row up.
        Select(currentRow + int16_t(event.rawCode), 2);
        return ccode;
    case KIT_EVENT_HSCROLL:
        firstColumn =
            int16_t(std::clamp(firstColumn + int16_t(event.rawCode), 0, int(columnCount)));
        // Headings move with the columns, so the table is painted in full.
        DrawTable(0);
        UpdateHorizontalScroll();
        return ccode;
    case LAYERS_EDIT:
        EditCurrent();
        return ccode;
    case LAYERS_REPEAT:
        // Mode 1, since the records of several rows may differ after this dialog while the
        // headings stay the same.
        if (RunBuiltWindow(this, new WIEDERHOLUNGEN)) DrawTable(1);
        return ccode;
    case LAYERS_MOVE_UP: {
        EbenenCfg *record = layerList.Get(currentRow);
        EbenenCfg *above = currentRow >= 1 ? layerList.Get(currentRow - 1) : nullptr;
        // Both records are looked up before anything is removed, so a move that is impossible at
        // the first row leaves the list as it was.
        if (!record || !above) {
            ErrorBeep();
            return ccode;
        }
        layerList.Remove(record);
        layerList.AddBefore(record, above);
        Select(currentRow - 1, 1);
        return ccode;
    }
    case LAYERS_MOVE_DOWN: {
        EbenenCfg *record = layerList.Get(currentRow);
        EbenenCfg *below = currentRow < rowCount - 1 ? layerList.Get(currentRow + 1) : nullptr;
        if (!record || !below) {
            ErrorBeep();
            return ccode;
        }
        layerList.Remove(record);
        // Next is asked after the removal and so gives the record behind the lower neighbour.
        // Moving A down in A, B, C leaves B, C, and A goes in before C: B, A, C. If the neighbour
        // is the last record, the argument is null.
        layerList.AddBefore(record, below->Next());
        Select(currentRow + 1, 1);
        return ccode;
    }
    case KIT_EVENT_SIZE:
    case KIT_EVENT_REGION_CHANGED:
    case KIT_EVENT_ROOT_CHANGED: {
        // The base class handles the new size first, because the table area is measured from the
        // window afterwards.
        EVENT_TYPE answer = UIW_WINDOW::Event(event);
        TakeTableArea();
        FirstRowAfterResize(firstRow, currentRow, visibleRows);
        UpdateVerticalScroll();
        UpdateHorizontalScroll();
        return answer;
    }
    // OK and cancel do the same: moves and edits are already in layerList, and cancel does not
    // take them back.
    case CMD_OK:
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- the layer editor ------------------------------------------------------------------------

EDIT_EBENE::EDIT_EBENE(EbenenCfg *target) : UIW_WINDOW("EDIT_EBENE"), layer(target) {
    woStatus |= WOS_SAVE_UNDER;
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnDisplay();
    RequiredFields need(*this);
    startField = need(380);
    endField = need(381);
    countField = need(382);
    stepField = need(383);
    speedField = need(384);
    kindValueField = need(385);
    distanceField = need(387);
    offsetField = need(388);
    // The lookups are gathered and tested once; after this return the field pointers above may be
    // null, and no values have been loaded.
    if (!need.Error().empty() || !layer) {
        woStatus |= WOS_READ_ERROR;
        if (loadError.empty()) loadError = need.Error().empty() ? "no layer record" : need.Error();
        return;
    }
    // The editor works on a copy, so that choosing a material and then cancelling leaves the
    // record alone.
    material = layer->material;
    SetReal(startField, layer->startAngle);
    SetReal(endField, layer->endAngle);
    SetReal(stepField, layer->angleStep);
    SetReal(kindValueField, layer->pathAngle);
    SetReal(speedField, layer->rotarySpeed);
    SetReal(distanceField, layer->planeDistance);
    SetReal(offsetField, layer->planeOffset);
    if (!material.IsEmpty()) SetText(Get(389), material.FieldText(0));
    SetText(Get(230), layer->name ? layer->name : "");

    int kind = layer->mode & LAYER_ROTARY_MODE_MASK;
    SetCheck(Get(550), kind == 0);
    SetCheck(Get(551), kind == 1);
    SetCheck(Get(552), kind == 2);
    if (kind == 2)
        EnableField(kindValueField);
    else
        DisableField(kindValueField);
    SetCheck(Get(554), (layer->mode & LAYER_SWITCHED_OFF) != 0);

    // The record holds no count; it is worked out from the angles and the step. The field turns
    // red when the steps miss the range by more than 1: range 100 with step 30 gives 3 steps,
    // which cover only 90.
    int32_t count = LayerStepCount(Range(), layer->angleStep);
    SetInteger(countField, count);
    Highlight(std::fabs(double(count) * layer->angleStep - Range()) > 1);

    UI_WINDOW_OBJECT *together = Get(555);
    bool together8 = (layer->mode & LAYER_SIDES_TOGETHER) != 0;
    // Sides in different layers cannot be treated together, so the box is switched off and
    // disabled; the OK branch checks for the disabled state as well.
    if (LayerHasPartnerElsewhere(layer->number)) {
        DisableField(together);
        together8 = false;
    }
    SetCheck(together, together8);
    if (!together8) DisableField(Get(22));

    // The title names the layer.
    char number[64];
    const char *format = MessageText(kLayerNumberText);
    std::snprintf(number, sizeof number, format ? format : "%d", int(layer->number));
    char title[160];
    // The old window text is read here before it is replaced; the title objects then get the same
    // string, as they hold a text of their own.
    std::snprintf(title, sizeof title, "%s (%s)", text.c_str(), number);
    text = title;
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_TITLE) && !o->text.empty()) o->text = title;
    }
}

EDIT_EBENE::~EDIT_EBENE() {
    Highlight(false);
}

// The angle from start to end in the positive direction: from 350 to 10 gives -340 + 360 = 20.
// Equal angles give 0, and a difference of 360 stays 360. The finite check keeps minus infinity
// out of the loop, which it would never leave.
float EDIT_EBENE::Range() const {
    float range = GetReal(endField, 0) - GetReal(startField, 0);
    if (std::isfinite(range))
        while (range < 0)
            range += 360.0f;
    return range;
}

void EDIT_EBENE::Highlight(bool on) {
    // Returning when the state already fits keeps a second call from saving the red look as the
    // field's own.
    if (!countField || on == CountHighlighted()) return;
    if (on) {
        savedLook = countField->paletteMapTable;
        countField->paletteMapTable = highlightedLook;
    } else {
        countField->paletteMapTable = savedLook;
        savedLook = nullptr;
    }
    KitRedisplay(countField);
}

EVENT_TYPE EDIT_EBENE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case EV_FIELD_CHANGED: {
        float range = Range();
        // Step and count determine each other. A new step yields a new count, which may not fit
        // and is then marked; a change of another field keeps the count and recomputes the step,
        // so a range of 90 with count 4 gives 22.5. A count of 0 gives step 0 and avoids the
        // division.
        if (event.data == stepField) {
            float step = GetReal(stepField, 0);
            int32_t count = LayerStepCount(range, step);
            SetInteger(countField, count);
            Highlight(std::fabs(double(count) * step - range) > 1);
        } else {
            int32_t count = GetInteger(countField, 0);
            Highlight(false);
            SetReal(stepField, count == 0 ? 0.0f : range / float(count));
        }
        return ccode;
    }
    case LAYER_KIND_PLAIN:
        DisableField(kindValueField);
        return ccode;
    case LAYER_KIND_VALUE:
        EnableField(kindValueField);
        return ccode;
    case LAYER_PLANES_BOX:
        if (GetCheck(Get(555)))
            EnableField(Get(22));
        else
            DisableField(Get(22));
        return ccode;
    case LAYER_MATERIAL:
        if (RunBuiltWindow(this, new MATDBF_DIALOG)) {
            // The material dialog leaves its choice in currentMaterial; it is copied at once and
            // reaches the record only on OK.
            material = currentMaterial;
            SetText(Get(389), material.FieldText(0));
        }
        return ccode;
    case CMD_OK: {
        layer->startAngle = GetReal(startField, layer->startAngle);
        layer->endAngle = GetReal(endField, layer->endAngle);
        layer->angleStep = GetReal(stepField, layer->angleStep);
        layer->pathAngle = GetReal(kindValueField, layer->pathAngle);
        layer->rotarySpeed = GetReal(speedField, layer->rotarySpeed);
        std::string name = GetText(Get(230));
        layer->SetName(name.c_str());

        uint16_t mode = GetCheck(Get(552)) ? 2 : GetCheck(Get(551)) ? 1 : 0;
        if (GetCheck(Get(554))) mode |= LAYER_SWITCHED_OFF;
        UI_WINDOW_OBJECT *together = Get(555);
        if (together && !(together->woFlags & WOF_NON_SELECTABLE) && GetCheck(together))
            mode |= LAYER_SIDES_TOGETHER;
        // Only the low four bits are replaced and the higher ones survive: 0x0032 with kind 1 and
        // neither box set becomes 0x0031.
        layer->mode = uint16_t((layer->mode & ~uint16_t(0x000F)) | mode);

        float distance = GetReal(distanceField, layer->planeDistance);
        float offset = GetReal(offsetField, layer->planeOffset);
        // The comparisons for plane values and material must come before the record is
        // overwritten, or no change would ever be seen.
        bool valuesChanged = distance != layer->planeDistance || offset != layer->planeOffset;
        layer->planeDistance = distance;
        layer->planeOffset = offset;

        // Materials are compared by the text of field 0 alone.
        bool materialChanged = material.FieldText(0) != layer->material.FieldText(0);
        layer->material = material;

        if (materialChanged || valuesChanged) {
            // Every contour of the layer and its partner, also those already cut or sharing a
            // cut number, so that none keeps the old values.
            float thickness = float(material.FieldValue(2));
            auto value = int16_t(material.FieldValue(1));
            auto apply = [&](CutElement *element) {
                if (!element) return;
                // A change of the plane values alone marks the contours as changed but leaves
                // their heat and speed as they are.
                if (materialChanged) {
                    element->heat = thickness;
                    element->speed = value;
                }
                element->flags |= OF_CHANGED;
            };
            for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
                if (!EditsLayer(e, layer->number)) continue;
                auto *element = static_cast<CutElement *>(e);
                apply(element);
                // The partner is included even when it lies in another layer. One in the same
                // layer is reached twice, which does no harm because the same values are set
                // again.
                apply(element->Partner());
            }
        }
        // The layer records are part of the drawing.
        documentModified = 1;
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    }
    // The record has not been touched up to here, so closing is all that cancel needs.
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}
