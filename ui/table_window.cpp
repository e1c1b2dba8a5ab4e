// Pieces shared by the table windows.
#include "ui/table_window.h"

#include <algorithm>

#include "platform/kit/display.h"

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
    int tx = alignment == 0 ? x + 5 : alignment == 1 ? r.right - w : x + (width - w) / 2;
    display->Text(window.screenID, tx, y, text, &cell, -1, false, false, &clipped, font);
}
