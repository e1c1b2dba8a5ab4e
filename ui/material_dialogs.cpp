// The material database window and the material record dialog.
#include "ui/material_dialogs.h"
#include "ui/mouse_device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/message_table.h"
#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/help_system.h"
#include "ui/message.h"
#include "ui/pointer_images.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"
#include "ui/table_window.h"

namespace {

// Lets the operator browse, search and change the material records and pick the current one. The
// database window keeps a selected and a first visible row; keys, presses and scrolling move the
// selection through Select, and DrawList paints what the change needs. New and edit run the record
// dialog on a copy, which goes into the database after an OK. In that dialog the points array ties
// the kerf fields and the curve together: a field edit reaches it through AbrandCallback, and a
// refresh event then updates the curve.
constexpr int kHeaderHeight = 32; // pixels above the first row
constexpr int kRowHeight = 18;
constexpr int kCellHeight = 16; // of a row's coloured cells
// There are ten columns, 0 to 9; scrolled to the end, the list starts with column 7 and so keeps
// the last three.
constexpr int kLastFirstColumn = 7;
constexpr int kListFont = MATERIAL_TITLE_FONT;
constexpr int kSubtitleFont = MATERIAL_SUBTITLE_FONT;
constexpr EVENT_TYPE kRefresh = 20011;
constexpr EVENT_TYPE kCurveDragged = 20018;
constexpr EVENT_TYPE kHelp = 10003;
constexpr int kMsgHeatOutOfRange = 68;

// The press before, for the double click on a row; kept for the program's run.
int64_t lastPressMs = -1000000;
int16_t lastPressRow = -1;

void PostFront(EVENT_TYPE type) {
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(type), Q_BEGIN);
}

void ShowHelp(UIW_WINDOW *window) {
    if (kitHelpSystem)
        kitHelpSystem->DisplayHelp(UI_WINDOW_OBJECT::windowManager, window->helpContext, window);
}

int64_t NowMs() {
    Screen *screen = CurrentScreen();
    return screen ? screen->TheClock().NowMs() : 0;
}

// Text n of the program's language table; empty when it has none.
const char *LanguageText(uint16_t n) {
    const char *text = MessageText(n);
    return text ? text : "";
}

float RealOf(UI_WINDOW_OBJECT *field) {
    if (auto *real = dynamic_cast<UIW_REAL *>(field)) return real->value;
    if (auto *integer = dynamic_cast<UIW_INTEGER *>(field)) return integer->value;
    return field ? float(std::atof(field->text.c_str())) : 0.0f;
}

void SetReal(UI_WINDOW_OBJECT *field, float v) {
    if (auto *real = dynamic_cast<UIW_REAL *>(field)) real->SetValue(v);
}

std::string Format(const char *format, double v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The letter must be passed in upper case, since just the name's side is converted. The cast is
// needed because toupper is undefined for negative char values other than EOF.
bool StartsWith(const std::string &name, char c) {
    return !name.empty() && std::toupper(static_cast<unsigned char>(name[0])) == c;
}

} // namespace

// Each entry holds title, width, alignment, record field and subtitle, and the width 0 ends the
// table. The titles stay null until the window's constructor fills them from the language table.
// Column 9 shows record field 10; field 9 has no column.
MaterialColumn materialColumns[11] = {
    {nullptr, 160, 0, 0, nullptr},  {nullptr, 100, 2, 1, nullptr}, {nullptr, 100, 2, 2, nullptr},
    {nullptr, 100, 2, 3, nullptr},  {nullptr, 100, 2, 4, nullptr}, {nullptr, 100, 2, 5, nullptr},
    {nullptr, 100, 2, 6, nullptr},  {nullptr, 100, 2, 7, nullptr}, {nullptr, 100, 2, 8, nullptr},
    {nullptr, 320, 0, 10, nullptr}, {nullptr, 0, 0, 0, nullptr},
};

// ---- the database window ---------------------------------------------------------------------

MATDBF_DIALOG::MATDBF_DIALOG() : UIW_WINDOW("MATDBF_WINDOW") {
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnDisplay();
    for (int i = 0; materialColumns[i].width; ++i) {
        materialColumns[i].title = LanguageText(uint16_t(MATERIAL_TITLE_TEXT + i));
        materialColumns[i].subtitle = LanguageText(uint16_t(MATERIAL_SUBTITLE_TEXT + i));
    }
    if (database.Open() != 0) {
        PostFront(KIT_EVENT_CLOSE); // the message is shown; the window goes at once
        return;
    }
    recordCount = database.Count();
    // Selects the record that was current before. The first three fields must all match, so
    // materials that share a name are told apart. The first match is taken, and without one
    // selectedRow keeps its initial value.
    for (int n = 0; n < recordCount; ++n) {
        MaterialRecord r = database.ReadRecord(n);
        if (r.FieldText(0) == currentMaterial.FieldText(0) &&
            r.FieldText(1) == currentMaterial.FieldText(1) &&
            r.FieldText(2) == currentMaterial.FieldText(2)) {
            selectedRow = int16_t(n);
            break;
        }
    }
    TakeListArea();
    UpdateVerticalScroll();
    UpdateHorizontalScroll();
}

MATDBF_DIALOG::~MATDBF_DIALOG() {
    database.Close();
}

void MATDBF_DIALOG::TakeListArea() {
    listArea = TableArea(*this);
    visibleRows = VisibleRows(listArea, kHeaderHeight, kRowHeight);
}

void MATDBF_DIALOG::UpdateVerticalScroll() {
    SetRowScroll(verticalScroll, recordCount, selectedRow);
    ShowTableScroll(*this, true, verticalScroll);
}

void MATDBF_DIALOG::UpdateHorizontalScroll() {
    SetScrollRange(horizontalScroll, kLastFirstColumn, firstColumn, 5);
    ShowTableScroll(*this, false, horizontalScroll);
}

// Brings the row into range, so callers may pass values beyond the ends: with 12 records, a page
// down by 9 from row 5 asks for 14 and gets 11. An empty database gives row 0 although no record
// exists, which is why the edit and delete commands look at recordCount.
void MATDBF_DIALOG::Select(int row, int mode) {
    selectedRow = int16_t(std::clamp(row, 0, std::max(0, recordCount - 1)));
    DrawList(mode);
    UpdateVerticalScroll();
}

EVENT_TYPE MATDBF_DIALOG::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    EVENT_TYPE answer = UIW_WINDOW::DrawItem(event, ccode);
    DrawList(0);
    return answer;
}

// Mode 1 repaints the rows, mode 2 just the row that lost the selection and the one that has it,
// and other values the headings and background as well. Mode 2 falls back to the rows from
// firstRow on when that has moved, as then the rows stand elsewhere. drawnSelected and drawnFirst
// remember the last drawn state for this.
void MATDBF_DIALOG::DrawList(int mode) {
    // The selected row stays in view.
    KeepRowInView(selectedRow, firstRow, visibleRows);
    if (!TableOnScreen(*this)) {
        drawnSelected = selectedRow, drawnFirst = firstRow;
        return;
    }
    display->BeginPaint(screenID, listArea);
    if (mode != 1 && mode != 2) {
        UI_REGION band = DrawHeadingBand(*this, listArea, kHeaderHeight);
        UI_PALETTE body = KitColours(KIT_BLACK, KIT_WHITE);
        UI_REGION below{listArea.left, int16_t(band.bottom + 1), listArea.right, listArea.bottom};
        display->Rectangle(screenID, below, &body, 0, true, false, &listArea);
        int x = listArea.left;
        // Columns follow with a gap of 4 pixels until the right edge is reached: after the first
        // one, 160 wide, the next starts at 164. DrawRow steps in the same way, which keeps the
        // cells under their headings.
        for (int c = firstColumn; c <= 10 && materialColumns[c].width && x < listArea.right; ++c) {
            const MaterialColumn &column = materialColumns[c];
            DrawColumnHeading(*this, listArea, x, column.width, column.title, listArea.top + 1,
                              kListFont, column.subtitle, listArea.top + 18, kSubtitleFont);
            x += column.width + 4;
        }
    }
    if (mode == 2 && firstRow == drawnFirst) {
        if (drawnSelected >= 0 && drawnSelected != selectedRow) DrawRow(drawnSelected);
        DrawRow(selectedRow);
    } else {
        for (int n = firstRow; n < recordCount; ++n)
            if (DrawRow(n)) break;
    }
    drawnSelected = selectedRow;
    drawnFirst = firstRow;
    display->EndPaint();
}

// Returns 1 when the row would start below the list area, which ends DrawList's loop, and 0
// otherwise. The row 3 places after the first visible one starts 32 + 3 * 18 = 86 pixels below the
// area's top. The record is read from the database for each draw, so a stored edit shows at the
// next repaint.
int MATDBF_DIALOG::DrawRow(int n) {
    int y = listArea.top + kHeaderHeight + kRowHeight * (n - firstRow);
    if (y > listArea.bottom) return 1;
    if (!display || n < 0 || n >= recordCount) return 0;
    bool selected = n == selectedRow;
    UI_PALETTE cell = selected ? KitColours(KIT_WHITE, KIT_BLUE) : KitColours(KIT_BLACK, KIT_WHITE);
    MaterialRecord record = database.ReadRecord(n);
    int x = listArea.left;
    for (int c = firstColumn; c <= 10 && materialColumns[c].width && x < listArea.right; ++c) {
        const MaterialColumn &column = materialColumns[c];
        DrawTableCell(*this, listArea, x, y, column.width, kCellHeight, column.alignment,
                      record.FieldText(column.field).c_str(), cell, kListFont);
        x += column.width + 4;
    }
    return 0;
}

// The dialog keeps a pointer to the caller's record and writes to it on an accepted OK, so the
// record must live until the modal run returns. A non-zero answer counts as accepted.
bool MATDBF_DIALOG::EditRecord(MaterialRecord &record) {
    return RunBuiltWindow(this, new MAT_DIALOG(&record)) != 0;
}

EVENT_TYPE MATDBF_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (event.type == KIT_EVENT_KEY) {
        unsigned char c = uint8_t(event.rawCode & 0xFF);
        // The grey cursor keys carry 0xE0 as their character; they move, they do not search.
        if (c >= 0x20 && c != 0x7F && !KitIsGreyKey(event.rawCode)) {
            char upper = char(std::toupper(c));
            // A letter steps through the records that start with it. If rows 4 to 6 alone start
            // with M, the key moves from 4 to 5 and then 6; from there the next row does not
            // match, and the search from the top returns to 4. Without a match the selection stays
            // and the key is still consumed.
            int next = -1;
            if (recordCount > 0 &&
                StartsWith(database.ReadRecord(selectedRow).FieldText(0), upper) &&
                selectedRow + 1 < recordCount &&
                StartsWith(database.ReadRecord(selectedRow + 1).FieldText(0), upper))
                next = selectedRow + 1;
            for (int n = 0; next < 0 && n < recordCount; ++n)
                if (StartsWith(database.ReadRecord(n).FieldText(0), upper)) next = n;
            if (next >= 0) Select(next, 2);
            return ccode;
        }
    }
    switch (ccode) {
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_RIGHT_DOWN:
        if (listArea.Contains(event.position)) {
            int row = TableRowAt(listArea, event.position.line, kHeaderHeight, kRowHeight, firstRow,
                                 recordCount);
            int64_t now = NowMs();
            // The second press must hit the selected row that was also pressed last.
            // doubleClickTime is in hundredths of a second and the clock in milliseconds, hence
            // the factor: 50 allows less than 500 ms.
            bool twice = row == selectedRow && row == lastPressRow &&
                         std::llabs(now - lastPressMs) < int64_t(doubleClickTime) * 10;
            lastPressMs = now;
            lastPressRow = int16_t(row);
            if (twice)
                Event(UI_EVENT(MAT_EDIT));
            else
                Select(row, 2);
            return ccode;
        }
        return UIW_WINDOW::Event(event);
    case KIT_EVENT_UP:
        if (selectedRow > 0) Select(selectedRow - 1, 2);
        return ccode;
    case KIT_EVENT_DOWN:
        if (selectedRow < recordCount - 1) Select(selectedRow + 1, 2);
        return ccode;
    case KIT_EVENT_TOP:
        Select(0, 1);
        return ccode;
    case KIT_EVENT_BOTTOM:
        Select(recordCount - 1, 1);
        return ccode;
    case KIT_EVENT_PAGE_UP:
        // Moves by one row less than the visible count, so 9 rows when 10 fit; Select stops it at
        // the first row.
        Select(selectedRow - (visibleRows - 1), 1);
        return ccode;
    case KIT_EVENT_PAGE_DOWN:
        Select(selectedRow + (visibleRows - 1), 1);
        return ccode;
    case KIT_EVENT_VSCROLL:
        // The window's own bar reports where it stands; a scroll from elsewhere, by how much.
        if (UIW_SCROLL_BAR *bar = TableScrollBar(*this, true); bar && event.data == bar)
            Select(int(bar->info.current), 2);
        else
            Select(selectedRow + int16_t(event.rawCode), 2);
        return ccode;
    case KIT_EVENT_HSCROLL:
    case KIT_EVENT_LEFT:
    case KIT_EVENT_RIGHT: {
        // Left and Right bring the columns beyond the window's edge into view, a column a key.
        UIW_SCROLL_BAR *bar = TableScrollBar(*this, false);
        // The window's own bar gives an absolute position, which is turned into a step: 5 with
        // firstColumn 2 gives 3. A scroll from elsewhere carries the step itself, negative to the
        // left.
        int step = ccode == KIT_EVENT_HSCROLL
                       ? (bar && event.data == bar ? int(bar->info.current) - firstColumn
                                                   : int16_t(event.rawCode))
                   : ccode == KIT_EVENT_LEFT ? -1
                                             : 1;
        firstColumn = int16_t(std::clamp(firstColumn + step, 0, kLastFirstColumn));
        DrawList(0);
        UpdateHorizontalScroll();
        return ccode;
    }
    case CMD_OK:
        // The record is taken before the sort, since sorting can put another record at this row.
        currentMaterial = database.ReadRecord(selectedRow);
        database.Sort();
        recordCount = database.Count();
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case KIT_EVENT_CANCEL:
    case CMD_CANCEL:
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case MAT_NEW: {
        // A new record starts as a copy of the selected one and is appended after the dialog is
        // accepted; the selection stays on the old row.
        MaterialRecord copy = database.ReadRecord(selectedRow);
        if (EditRecord(copy) && database.Append(copy)) {
            recordCount = database.Count();
            DrawList(1);
            UpdateVerticalScroll();
        }
        return ccode;
    }
    case MAT_EDIT: {
        MaterialRecord copy = database.ReadRecord(selectedRow);
        if (!EditRecord(copy)) return ccode;
        // An empty database gets its record 0 here.
        if (recordCount == 0 ? database.Append(copy) : database.WriteRecord(selectedRow, copy)) {
            recordCount = std::max<int16_t>(database.Count(), 1);
            DrawList(2);
        }
        return ccode;
    }
    case MAT_DELETE:
        if (recordCount > 0) recordCount = int16_t(database.Delete(selectedRow));
        // When the last row was deleted, this moves to the new last one: with 8 records and row 7
        // selected, the count falls to 7 and the selection to row 6.
        Select(selectedRow, 1);
        return ccode;
    case MAT_SORT:
        ShowPointerImage(POINTER_BUSY);
        database.Sort();
        recordCount = database.Count();
        ShowPointerImage(POINTER_NORMAL);
        // The selection keeps its row number, so after the sort it can stand on another record.
        Select(selectedRow, 1);
        return ccode;
    case MAT_IMPORT:
        if (database.ImportAscii()) {
            recordCount = database.Count();
            Select(selectedRow, 1);
        }
        return ccode;
    case MAT_EXPORT:
        database.ExportAscii();
        return ccode;
    case kHelp:
        ShowHelp(this);
        return ccode;
    case KIT_EVENT_REGION_CHANGED:
    case KIT_EVENT_ROOT_CHANGED:
    case KIT_EVENT_SIZE: {
        // The base class goes first, so that the list area is measured from the window's new
        // region.
        EVENT_TYPE answer = UIW_WINDOW::Event(event);
        TakeListArea();
        FirstRowAfterResize(firstRow, selectedRow, visibleRows);
        UpdateVerticalScroll();
        UpdateHorizontalScroll();
        return answer;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- the record dialog -----------------------------------------------------------------------

MAT_DIALOG::MAT_DIALOG(MaterialRecord *target) : UIW_WINDOW("MAT_DIALOG"), record(target) {
    woStatus |= WOS_SAVE_UNDER;
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnDisplay();
    RequiredFields need(*this);
    name = need(205);
    comment = need(230);
    value3 = need(253);
    speed = need(327);
    heat = need(504);
    timeValue = need(511);
    kerf100 = need(565);
    kerf80 = need(566);
    kerf60 = need(567);
    kerf40 = need(568);
    curve = Get(506); // the kerf curve, when the window has one
    if (!need.Error().empty() || !record) {
        woStatus |= WOS_READ_ERROR;
        if (loadError.empty()) loadError = need.Error();
        return;
    }
    name->Information(I_SET_TEXT, const_cast<char *>(record->FieldText(0).c_str()));
    comment->Information(I_SET_TEXT, const_cast<char *>(record->FieldText(10).c_str()));
    SetReal(value3, float(record->FieldValue(3)));
    SetReal(heat, float(record->FieldValue(2)));
    SetReal(timeValue, float(record->FieldValue(4)));
    if (auto *integer = dynamic_cast<UIW_INTEGER *>(speed))
        integer->SetValue(int16_t(record->FieldValue(1)));
    // The record holds the kerfs from 100 down to 40 in fields 5 to 8, while the points run
    // upwards, with 40 in points[1] and 100 in points[4].
    points[4] = float(record->FieldValue(5));
    points[3] = float(record->FieldValue(6));
    points[2] = float(record->FieldValue(7));
    points[1] = float(record->FieldValue(8));
    float k40 = points[1], k60 = points[2], k80 = points[3], k100 = points[4];
    // The lowest point is neither read from the record nor written to it, but extrapolated, with
    // the slopes further away counting less. With 0.30, 0.26, 0.24 and 0.23 for 40 to 100 it is
    // 0.30 + 0.04 + 0.01 + 0.0025 = 0.3525.
    points[0] = k40 + (k40 - k60) + (k60 - k80) / 2 + (k80 - k100) / 4;
    curveMaximum = 0;
    for (float p : points)
        curveMaximum = std::max(curveMaximum, p);
    if (auto *kerfCurve = dynamic_cast<KENNLINIE *>(curve)) {
        kerfCurve->count = 5;
        kerfCurve->maximum = curveMaximum;
        std::snprintf(kerfCurve->xLabel, sizeof kerfCurve->xLabel, "mm");
        std::snprintf(kerfCurve->yLabel, sizeof kerfCurve->yLabel, "100 %%");
        for (int i = 0; i < 5; ++i)
            kerfCurve->values[i] = points[i];
    }
    KitSetCurrent(this, name);
    // Ties each field to its point, which is how AbrandCallback finds the value to change. The
    // addresses are those of the dialog's own points, so they hold as long as the dialog does.
    kerf100->userObject = &points[4];
    kerf80->userObject = &points[3];
    kerf60->userObject = &points[2];
    kerf40->userObject = &points[1];
    ShowKerfs();
}

void MAT_DIALOG::ShowKerfs() {
    SetReal(kerf100, points[4]);
    SetReal(kerf80, points[3]);
    SetReal(kerf60, points[2]);
    SetReal(kerf40, points[1]);
}

EVENT_TYPE MAT_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        // A heat the machine cannot set (a record from before the range was kept) is not
        // taken: the dialog stays with the heat field current.
        if (!HeatValuePossible(RealOf(heat))) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgHeatOutOfRange,
                                         Format("%.2f", RealOf(heat)).c_str());
            KitSetCurrent(this, heat);
            return EV_OK_REFUSED;
        }
        // The caller's record is changed from here on, after the heat has been tested, so a
        // refused OK or a cancel leaves it as it was.
        record->Clear();
        record->SetField(0, name->text);
        record->SetField(3, Format("%.2f", RealOf(value3)));
        record->SetField(2, Format("%.2f", RealOf(heat)));
        record->SetField(4, Format("%.1f", RealOf(timeValue)));
        record->SetField(5, Format("%.2f", RealOf(kerf100)));
        record->SetField(6, Format("%.2f", RealOf(kerf80)));
        record->SetField(7, Format("%.2f", RealOf(kerf60)));
        record->SetField(8, Format("%.2f", RealOf(kerf40)));
        {
            char text[16];
            std::snprintf(text, sizeof text, "%3d", int(RealOf(speed)));
            record->SetField(1, text);
        }
        record->SetField(10, comment->text);
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case kHelp:
        ShowHelp(this);
        return ccode;
    // Queued by AbrandCallback after a field has changed a point. The maximum is worked out from 0
    // again, because a lowered highest point must lower it too.
    case kRefresh:
        curveMaximum = 0;
        for (float p : points)
            curveMaximum = std::max(curveMaximum, p);
        if (auto *kerfCurve = dynamic_cast<KENNLINIE *>(curve)) {
            kerfCurve->maximum = curveMaximum;
            for (int i = 0; i < 5; ++i)
                kerfCurve->values[i] = points[i];
            KitRedisplay(kerfCurve);
        }
        return ccode;
    case kCurveDragged:
        // A dragged point: the curve's values from the left are the points.
        if (auto *kerfCurve = dynamic_cast<KENNLINIE *>(curve))
            for (int i = 0; i < 4; ++i)
                points[i] = kerfCurve->values[i];
        ShowKerfs();
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// Acts on a spin step, on a selection and when a field stops being current; other codes return at
// once. It carries the field's number into the dialog's point and has the dialog redraw the curve.
EVENT_TYPE AbrandCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if (ccode != L_VALUE_STEPPED_UP && ccode != L_VALUE_STEPPED_DOWN && ccode != KIT_EVENT_SELECT &&
        ccode != KIT_EVENT_NON_CURRENT)
        return ccode;
    float value = RealOf(object);
    // When the event comes from an object that is not a real field itself, the point's address is
    // taken from its parent, while the number is still read from the object.
    UI_WINDOW_OBJECT *target = dynamic_cast<UIW_REAL *>(object) ? object : object->parent;
    if (!target || !target->userObject) return ccode;
    auto *point = static_cast<float *>(const_cast<void *>(target->userObject));
    // Leaving a field without a change gives an equal value and so no needless redraw.
    if (*point != value) {
        *point = value;
        if (UI_WINDOW_OBJECT::eventManager)
            UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(kRefresh, target), Q_END);
    }
    return ccode;
}
