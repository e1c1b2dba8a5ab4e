// Pieces shared by the windows that show records as a table of columns below a heading band
// (the layer list, the material database): the table's area, the scroll bars' ranges, the row
// under a press and one cell of a row.
#pragma once

#include <cstdint>

#include "platform/kit/palette.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/window.h"

// The window's table area after its regions are computed: its first clip region, or the client
// region when it has none.
UI_REGION TableArea(UIW_WINDOW &window);

// A scroll bar's range from 0 to maximum at current, showing (and paging by) showing steps.
void SetScrollRange(UI_SCROLL_INFORMATION &scroll, int maximum, int current, int showing);
// The vertical bar of a table of rowCount rows at row current, ten rows a page (fewer rows: all).
void SetRowScroll(UI_SCROLL_INFORMATION &scroll, int rowCount, int current);
// The window's scroll bar at its right edge (vertical) or its bottom edge; null when it has none.
UIW_SCROLL_BAR *TableScrollBar(UIW_WINDOW &window, bool vertical);
// Shows the values on that bar, when the window has it.
void ShowTableScroll(UIW_WINDOW &window, bool vertical, UI_SCROLL_INFORMATION &scroll);
// How many rows of pitch pixels fit whole in the area below the heading of headerHeight pixels.
int16_t VisibleRows(const UI_REGION &area, int headerHeight, int pitch);
// True while the window stands on the screen: it has a display and its window manager holds it.
bool TableOnScreen(const UIW_WINDOW &window);
// After the window's size changed: a table scrolled down starts where row is its last row.
void FirstRowAfterResize(int16_t &firstRow, int row, int visibleRows);

// The row a press at line lands on, rows of pitch pixels starting below the heading of
// headerHeight pixels with firstRow at the top, held to the rows there are.
int TableRowAt(const UI_REGION &area, int line, int headerHeight, int pitch, int firstRow,
               int rowCount);

// One cell of a row: the column of width pixels at x, height pixels high from y, filled with the
// cell's colours and holding text left (0), right (1) or centred (2), clipped to the area.
void DrawTableCell(UIW_WINDOW &window, const UI_REGION &area, int x, int y, int width, int height,
                   int alignment, const char *text, const UI_PALETTE &cell, int font);

// Moves firstRow so that row is one of the visibleRows shown (none are shown when it is 0).
void KeepRowInView(int row, int16_t &firstRow, int visibleRows);

// The heading band across the top of the area, headerHeight pixels less the line below it, in
// the headings' colours; returns its region.
UI_REGION DrawHeadingBand(UIW_WINDOW &window, const UI_REGION &area, int headerHeight);

// A column's title at titleTop and its subtitle at subtitleTop, each centred in the column of
// width pixels at x, in the headings' colours.
void DrawColumnHeading(UIW_WINDOW &window, const UI_REGION &area, int x, int width,
                       const char *title, int titleTop, int titleFont, const char *subtitle,
                       int subtitleTop, int subtitleFont);
