// Pieces shared by the table windows.
#include "ui/table_window.h"

#include <algorithm>

#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/window_manager.h"

// Does the geometry, scroll arithmetic and drawing for windows that show rows under a heading. The
// functions keep no state between calls: the caller owns the first visible row and the scroll
// values and passes them in. The area from TableArea feeds the row count, the hit test and the
// drawing, so heading height and pitch must be the same in all of them. The heading band is filled
// before its titles are drawn, or it would cover them.
UI_REGION TableArea(UIW_WINDOW &window) {
    window.ComputeRegion();
    if (UI_REGION_ELEMENT *first = window.clipList.First()) return first->region;
    return window.ClientRegion();
}

void SetScrollRange(UI_SCROLL_INFORMATION &scroll, int maximum, int current, int showing) {
    scroll.minimum = 0;
    scroll.maximum = maximum;
    scroll.current = current;
    scroll.showing = showing;
    scroll.page = showing;
    scroll.delta = 1;
}

UIW_SCROLL_BAR *TableScrollBar(UIW_WINDOW &window, bool vertical) {
    for (UI_ELEMENT *e = window.support.First(); e; e = e->Next())
        if (auto *bar = dynamic_cast<UIW_SCROLL_BAR *>(e); bar && bar->Vertical() == vertical)
            return bar;
    return nullptr;
}

void ShowTableScroll(UIW_WINDOW &window, bool vertical, UI_SCROLL_INFORMATION &scroll) {
    if (UIW_SCROLL_BAR *bar = TableScrollBar(window, vertical))
        bar->Event(UI_EVENT(vertical ? KIT_EVENT_VSCROLL_SET : KIT_EVENT_HSCROLL_SET, &scroll));
}

// The pitch must not be zero. With top 100, heading 40, pitch 20 and first row 3, a press at 185
// gives 45 / 20 = 2, so row 5. An empty table also gives 0, so the result alone does not prove
// that a row exists.
int TableRowAt(const UI_REGION &area, int line, int headerHeight, int pitch, int firstRow,
               int rowCount) {
    int row = (line - area.top - headerHeight) / pitch + firstRow;
    return std::clamp(row, 0, std::max(0, rowCount - 1));
}

void DrawTableCell(UIW_WINDOW &window, const UI_REGION &area, int x, int y, int width, int height,
                   int alignment, const char *text, const UI_PALETTE &cell, int font) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    UI_REGION r{int16_t(x + 1), int16_t(y), int16_t(x + width + 5), int16_t(y + height - 1)};
    UI_REGION clipped;
    if (!display || !r.Overlap(area, clipped)) return;
    display->Rectangle(window.screenID, clipped, &cell, 0, true, false, &area);
    int w = display->TextWidth(text, font);
    // With x 10, width 100 and a text 30 wide, left starts at 15, right at 115 - 30 = 85 and
    // centred at 45.
    int tx = alignment == 0 ? x + 5 : alignment == 1 ? r.right - w : x + (width - w) / 2;
    display->Text(window.screenID, tx, y, text, &cell, -1, false, false, &clipped, font);
}

void SetRowScroll(UI_SCROLL_INFORMATION &scroll, int rowCount, int current) {
    // Rows count from 0, so 25 rows give maximum 24 and showing 10; an empty table gives 0 for
    // both.
    SetScrollRange(scroll, std::max(0, rowCount - 1), current, std::min(10, rowCount));
}

int16_t VisibleRows(const UI_REGION &area, int headerHeight, int pitch) {
    return int16_t(std::max(0, (area.Height() - headerHeight) / pitch));
}

bool TableOnScreen(const UIW_WINDOW &window) {
    return window.display && window.windowManager && window.windowManager->Index(&window) >= 0;
}

void FirstRowAfterResize(int16_t &firstRow, int row, int visibleRows) {
    // A table still at its top stays there. Otherwise row 12 with 5 visible rows gives first row
    // 8, showing 8 to 12.
    if (firstRow != 0) firstRow = int16_t(std::max(0, row - visibleRows + 1));
}

void KeepRowInView(int row, int16_t &firstRow, int visibleRows) {
    if (row < firstRow) firstRow = int16_t(row);
    // Without the test for 0 visible rows, firstRow would land one past row.
    if (visibleRows > 0 && row - firstRow >= visibleRows) firstRow = int16_t(row - visibleRows + 1);
}

UI_REGION DrawHeadingBand(UIW_WINDOW &window, const UI_REGION &area, int headerHeight) {
    UI_REGION band{area.left, area.top, area.right, int16_t(area.top + headerHeight - 2)};
    UI_PALETTE header = KitColours(KIT_BLACK, KIT_LIGHT_GREY);
    if (UI_DISPLAY *display = UI_WINDOW_OBJECT::display)
        display->Rectangle(window.screenID, band, &header, 0, true, false, &area);
    return band;
}

void DrawColumnHeading(UIW_WINDOW &window, const UI_REGION &area, int x, int width,
                       const char *title, int titleTop, int titleFont, const char *subtitle,
                       int subtitleTop, int subtitleFont) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (!display) return;
    UI_PALETTE ink = KitColours(KIT_BLACK, KIT_LIGHT_GREY);
    int w = display->TextWidth(title, titleFont);
    display->Text(window.screenID, x + (width - w) / 2, titleTop, title, &ink, -1, false, false,
                  &area, titleFont);
    // Measured again because the subtitle has its own text and font.
    w = display->TextWidth(subtitle, subtitleFont);
    display->Text(window.screenID, x + (width - w) / 2, subtitleTop, subtitle, &ink, -1, false,
                  false, &area, subtitleFont);
}
