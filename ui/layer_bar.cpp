// The layer bar and its two pop-ups.
#include "ui/layer_bar.h"

#include "document/element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/layer_colour.h"
#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/time.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/drawing_window_ui.h"
#include "ui/run_modal.h"
#include "ui/status_line.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int cellPitch = 15;        // pixels from one cell of the bar to the next
constexpr int16_t barFont = 3;       // font of the bar and the pop-ups
constexpr uint16_t currentMark = 14; // colour of the current layer's number
constexpr int16_t objectIdentifier = 18;
constexpr uint16_t modifierBits = 0x000F; // Shift, Ctrl and Alt in a mouse raw code

// Keys the bar takes itself, before the kit's mapping.
struct KeyRow {
    // Compared as a whole, so each way of producing a key needs a row of its own.
    RAW_CODE raw;
    EVENT_TYPE logical;
};
constexpr KeyRow barKeys[] = {
    {0x48E0, KIT_EVENT_UP},        {0x4800, KIT_EVENT_UP},        {0x50E0, KIT_EVENT_DOWN},
    {0x5000, KIT_EVENT_DOWN},      {0x4900, KIT_EVENT_PAGE_UP},   {0x49E0, KIT_EVENT_PAGE_UP},
    {0x5100, KIT_EVENT_PAGE_DOWN}, {0x51E0, KIT_EVENT_PAGE_DOWN},
};

// Edges are inclusive, so an inset of 2 makes the region 4 pixels narrower and lower. A small
// region can come out empty, which DrawButton checks for.
UI_REGION Inset(const UI_REGION &r, int by) {
    return UI_REGION{int16_t(r.left + by), int16_t(r.top + by), int16_t(r.right - by),
                     int16_t(r.bottom - by)};
}

UI_REGION Rect(int l, int t, int r, int b) {
    return UI_REGION{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
}

std::string LayerLabel(int layer) {
    // A byte holds 0 to 255 while the user counts 1 to 256, so layer 0 takes the last number.
    return std::to_string(layer == 0 ? 256 : layer);
}

UI_EVENT_MANAGER *Events(UI_WINDOW_OBJECT *o) {
    // The result can still be null, and callers check it before they post.
    return o->eventManager ? o->eventManager : kitEventManager;
}

// The value may be negative for the side buttons. The receiver casts the raw code back to int16_t,
// which restores the sign.
void PostLayerSelected(UI_WINDOW_OBJECT *o, int16_t value) {
    if (UI_EVENT_MANAGER *events = Events(o))
        events->Put(UI_EVENT(EV_LAYER_SELECTED, RAW_CODE(value)), Q_END);
}

// A left press, also one with Shift, Ctrl or Alt held, which the kit's mapping leaves raw.
bool ModifiedLeftPress(const UI_EVENT &event) {
    // All three must hold: the left button has just changed, it is now down, and a modifier is
    // held. A plain press is left to the kit's mapping.
    return event.type == KIT_EVENT_MOUSE && (event.rawCode & M_LEFT_CHANGE) &&
           (event.rawCode & M_LEFT) && (event.rawCode & modifierBits);
}

// The shift state of a press: the mouse raw code's low bits, else the keyboard's.
RAW_CODE PressModifiers(const UI_EVENT &event) {
    // A raw mouse event carries the state at the moment of the press. For a press that is already
    // mapped, the keyboard is asked now; without a screen no modifier counts.
    if (event.type == KIT_EVENT_MOUSE) return event.rawCode & modifierBits;
    Screen *screen = CurrentScreen();
    return screen ? screen->ShiftFlags() & modifierBits : 0;
}

// A text centred in area, in the object's font.
void CentredText(UI_WINDOW_OBJECT *o, const UI_REGION &area, const std::string &text,
                 const UI_PALETTE *palette, bool fill) {
    int w = o->display->TextWidth(text.c_str(), o->font);
    int h = o->display->TextHeight(text.c_str(), o->font);
    // A text 16 wide in an area 30 wide starts 7 pixels in. A wider text gets a negative offset
    // and sticks out on both sides, where the area passed as the clip cuts it.
    int x = area.left + (area.Width() - w) / 2;
    int y = area.top + (area.Height() - h) / 2;
    o->display->Text(o->screenID, x, y, text.c_str(), palette, -1, fill, false, &area, o->font);
}

// A button of the bar: its 3-D edge, sunk while active, and its centred label.
void DrawButton(UI_WINDOW_OBJECT *o, const UI_REGION &r, const char *label, bool sunk,
                const UI_REGION &clip) {
    if (r.Empty() || !r.Overlap(clip)) return;
    KitFill(o, Inset(r, 2), KIT_LIGHT_GREY);
    KitDrawBevel(o, r, !sunk);
    UI_PALETTE p = KitColours(KIT_BLACK, KIT_LIGHT_GREY);
    UI_REGION inner = Inset(r, 2);
    // The label moves one pixel right and down with the sunk face.
    if (sunk) inner = Rect(inner.left + 1, inner.top + 1, inner.right + 1, inner.bottom + 1);
    CentredText(o, inner, label, &p, false);
}

// The area a pop-up covers: the drawing window's drawing area, else the screen.
UI_REGION PopupRegion() {
    UI_REGION area;
    // The hook may be unset or report that there is no drawing area; the display size is next, and
    // 640 by 480 is used when there is no display either.
    if (drawingWindowUi.drawArea && drawingWindowUi.drawArea(area)) return area;
    if (kitDisplay) return Rect(0, 0, kitDisplay->columns - 1, kitDisplay->lines - 1);
    return Rect(0, 0, 639, 479);
}

} // namespace

// The cell store.

EBENEN::EBENEN() : UI_WINDOW_OBJECT(0, 0, 0, 0) {}

EBENEN::~EBENEN() = default;

// The used and free marks are kept by layerList; the bar passes them on and does not repaint here.
void EBENEN::MarkLayerUsed(uint8_t layer) {
    layerList.MarkLayerUsed(layer);
}

void EBENEN::MarkLayerFree(uint8_t layer) {
    layerList.MarkLayerFree(layer);
}

// The stand-in bar and the pointer.

EBENEN &StandInLayerBar() {
    // Never deleted: the view may still ask it while the program ends.
    static CUTEBENEN *bar = new CUTEBENEN(CUTEBENEN::StandIn{});
    return *bar;
}

EBENEN *layerBar = &StandInLayerBar();
int layerBarRefreshes = 0;

void LayerBarRefresh() {
    ++layerBarRefreshes;
    // The bar repaints on this event only when redrawNeeded is set, so calling it often costs
    // little.
    layerBar->Event(UI_EVENT(EV_REFRESH));
}

// The control.

CUTEBENEN::CUTEBENEN() {
    Init();
}

CUTEBENEN::CUTEBENEN(StandIn) : standIn(true) {
    Init();
}

CUTEBENEN::CUTEBENEN(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    // Loading comes before Init, so the identifiers, font and empty text set there replace what
    // the resource gave.
    KitLoadControl(this, object, userTable);
    Init();
}

void CUTEBENEN::Init() {
    searchID = windowID[0] = ID_CUTEBENEN;
    windowID[1] = ID_WINDOW_OBJECT;
    font = barFont;
    woFlags |= 0x0001;
    woStatus |= WOS_DISPLAY_OBJECT;
    text.clear();
    if (!standIn) layerBar = this;
}

CUTEBENEN::~CUTEBENEN() {
    // If a newer bar has taken over meanwhile, the pointer stays with it.
    if (layerBar == this) layerBar = &StandInLayerBar();
}

int16_t CUTEBENEN::LayerShown(uint8_t layer) {
    // Returns the masked bit, so test the result for non-zero and not for 1.
    return int16_t(cells[layer] & CELL_SHOWN);
}

int16_t CUTEBENEN::ObjectVisible(const Element *element) {
    return element && layerList.ElementShown(*element) ? 1 : 0;
}

void CUTEBENEN::ResetCells() {
    layerList.ResetCells();
    RepaintCells();
}

void CUTEBENEN::Layout() {
    const int L = region.left, T = region.top, R = region.right, B = region.bottom;
    const int W = R - L + 1;
    infoButton = Inset(Rect(L, T, R, T + 10), 1);
    backButton = Inset(Rect(L, T + 9, R, T + 24), 1);
    sideAButton = Inset(Rect(L, T + 23, L + W / 2, T + 38), 1);
    sideBButton = Inset(Rect(R - W / 2, T + 23, R, T + 38), 1);
    forwardButton = Inset(Rect(L, B - 15, R, B), 1);
    cellArea = Inset(Rect(L, T + 37, R, B - 14), 1);
    const int height = cellArea.Height();
    // A cell area 347 pixels high holds 347 / 15 = 23 cells. An area without height gives 0, and
    // the cap keeps the count within its byte.
    visibleCount = uint8_t(height > 0 ? std::min(height / cellPitch, 255) : 0);
}

void CUTEBENEN::ComputeRegion() {
    // The base class has to set region first, as Layout reads it.
    EBENEN::ComputeRegion();
    Layout();
}

void CUTEBENEN::MoveOrSize(const UI_REGION &newRegion) {
    EBENEN::MoveOrSize(newRegion);
    Layout();
}

UI_REGION CUTEBENEN::CellRegion(int k) const {
    const int height = cellArea.Height();
    // Pixels left over are split above and below the cells. In an area 347 high, 23 cells take
    // 345, so they start one pixel down. After the inset a cell is 15 lines high, the same as the
    // pitch, so neighbours touch without overlapping.
    const int y0 = cellArea.top + (height - cellPitch * visibleCount) / 2;
    return Inset(Rect(cellArea.left, y0 + cellPitch * k, cellArea.right, y0 + cellPitch * k + 16),
                 1);
}

int CUTEBENEN::CellAt(UI_POSITION p) const {
    // Points in the leftover rim lie inside the area but in no cell, and also give -1.
    if (!cellArea.Contains(p)) return -1;
    for (int k = 0; k < visibleCount; ++k)
        if (CellRegion(k).Contains(p)) return k;
    return -1;
}

void CUTEBENEN::Repaint(const UI_REGION &area) {
    if (!display || screenID == ID_NONE || (woFlags & WOF_NOT_PAINTED)) {
        // Nothing can be painted now, so the object is marked for a later redraw instead of losing
        // the change.
        woStatus |= WOS_REDISPLAY;
        return;
    }
    display->BeginPaint(screenID, area);
    // The area travels in the event, and DrawItem limits its work to it.
    DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, area), KIT_EVENT_REDISPLAY);
    display->EndPaint();
}

void CUTEBENEN::RepaintCells() {
    Repaint(cellArea);
}

void CUTEBENEN::RepaintCell(int k) {
    Repaint(CellRegion(k));
}

EVENT_TYPE CUTEBENEN::MapEvent(const UI_EVENT &event) {
    // The bar's own keys come first, then presses with a modifier, which the kit would leave raw.
    // Event reads the modifier again to tell Ctrl and Alt clicks apart.
    if (event.type == KIT_EVENT_KEY)
        for (const KeyRow &row : barKeys)
            if (row.raw == event.rawCode) return row.logical;
    if (ModifiedLeftPress(event) && region.Contains(event.position)) return KIT_EVENT_LEFT_DOWN;
    return ::MapEvent(eventMapTable, event, objectIdentifier, searchID, windowID[0], windowID[1],
                      windowID[2]);
}

void CUTEBENEN::Scroll(EVENT_TYPE ccode) {
    switch (ccode) {
    case KIT_EVENT_UP:
        // Up moves to higher layer numbers. The byte wraps in both directions: from 255 up to 0,
        // and from 0 down to 255.
        ++firstLayer;
        break;
    case KIT_EVENT_DOWN:
        --firstLayer;
        break;
    case KIT_EVENT_TOP:
        firstLayer = 1;
        break;
    case KIT_EVENT_PAGE_UP:
        // Moves by one screenful, also past the end: from 250 with 23 cells the sum 273 becomes
        // 17.
        firstLayer = uint8_t(firstLayer + visibleCount);
        break;
    case KIT_EVENT_PAGE_DOWN:
        firstLayer = uint8_t(firstLayer - visibleCount);
        break;
    default:
        return;
    }
    RepaintCells();
}

void CUTEBENEN::PageButton(bool forward) {
    // A reference to the flag of the button in use; DrawItem reads that flag to draw the button
    // sunk until it is cleared at the end.
    uint8_t &pressed = forward ? forwardPressed : backPressed;
    const UI_REGION &button = forward ? forwardButton : backButton;
    const EVENT_TYPE step = forward ? KIT_EVENT_PAGE_UP : KIT_EVENT_PAGE_DOWN;
    pressed = 1;
    Repaint(button);
    UI_EVENT_MANAGER *events = Events(this);
    Screen *screen = CurrentScreen();
    // The button steps while it is held, at twice the key-repeat interval, and once at the
    // release when it was let go before the first step; only while the pointer is on it.
    ZIL_TIME last;
    bool stepped = false;
    // The loop starts as if the pointer were on the button with the left button down, which is the
    // press that led here.
    int16_t x = button.left, y = button.top;
    uint8_t buttons = MOUSE_LEFT;
    while (events && screen) {
        UI_EVENT next;
        int got = events->Get(next, Q_NO_BLOCK);
        if (got == KIT_GET_NO_INPUT) break;
        if (got == KIT_GET_OK) {
            // Commands from 10000 upwards still reach the windows while the button is held. Other
            // events that are not from the mouse are dropped.
            if (next.type >= 10000) {
                if (windowManager) windowManager->Event(next);
                continue;
            }
            if (next.type == KIT_EVENT_MOUSE) {
                x = next.position.column;
                y = next.position.line;
                buttons = uint8_t(next.rawCode >> 8 & 0x07);
            }
        } else {
            // With no event waiting, the mouse is asked directly, so holding it still keeps the
            // state up to date.
            screen->MouseState(x, y, buttons);
        }
        const bool on = button.Contains(UI_POSITION{x, y});
        const bool released = !(buttons & MOUSE_LEFT);
        ZIL_TIME now;
        if (on &&
            ((!released && now - last > 2 * int32_t(keyRepeatRate)) || (released && !stepped))) {
            // The step goes through Event, so it scrolls and repaints just as the key does.
            Event(UI_EVENT(step));
            last = now;
            stepped = true;
        }
        if (released) break;
        // Waits up to 10 ms, but only when the queue was empty, so queued events are handled
        // without delay.
        if (got != KIT_GET_OK && !screen->Wait(ProgramClock().NowMs() + 10)) break;
    }
    pressed = 0;
    Repaint(button);
}

void CUTEBENEN::SideButton(bool sideB) {
    int16_t value;
    if (!sideB) {
        // One side always stays visible. A side button toggles its side while the other is shown;
        // otherwise it hides its own side and shows the other. With only A visible, pressing A
        // gives B alone and posts -2. The values -1 and -3 stand for a plain toggle of A and B,
        // and -4 for the change to A alone.
        if (sideBShown) {
            sideAShown ^= 1;
            value = -1;
        } else {
            sideAShown = 0;
            sideBShown = 1;
            value = -2;
        }
    } else {
        if (sideAShown) {
            sideBShown ^= 1;
            value = -3;
        } else {
            sideBShown = 0;
            sideAShown = 1;
            value = -4;
        }
    }
    layerList.ShowSides(sideAShown != 0, sideBShown != 0);
    Repaint(region);
    PostLayerSelected(this, value);
}

void CUTEBENEN::OpenPopup(bool counts) {
    // Set before the repaint, because DrawItem draws the info button sunk while it is on.
    popupOpen = 1;
    Repaint(infoButton);
    EBENENANZEIGE *popup = counts ? new EBENENCNTANZEIGE(this) : new EBENENANZEIGE(this);
    if (windowManager) {
        windowManager->Add(popup);
        RunModal(Root(), popup);
    } else {
        // Without a window manager the pop-up was not handed over to anyone, so it is deleted
        // here.
        delete popup;
    }
    popupOpen = 0;
    // The whole bar is repainted, since layers and the current layer may have changed in the
    // pop-up.
    Repaint(region);
}

EVENT_TYPE CUTEBENEN::Event(const UI_EVENT &event) {
    switch (event.type) {
    case CMD_LAYERS_ALL_ON:
    case CMD_LAYERS_ALL_OFF:
        layerList.ShowAllLayers(event.type == CMD_LAYERS_ALL_ON);
        Event(UI_EVENT(EV_REFRESH));
        return event.type;
    case EV_REFRESH:
        // DrawItem clears the flag. When Repaint cannot paint, the flag stays set and a later
        // refresh tries again.
        if (redrawNeeded) Repaint(region);
        return event.type;
    case EV_LAYER_SELECTED: {
        const int n = int16_t(event.rawCode);
        // With firstLayer 1 and 23 cells, layer 10 is already in view and nothing moves, while
        // layer 40 becomes the first cell.
        if (n >= firstLayer && n <= firstLayer + visibleCount - 1) return event.type;
        if (n < 0 || n > 255) return event.type; // the side values: nothing to scroll to
        firstLayer = uint8_t(n);
        RepaintCells();
        return event.type;
    }
    default:
        break;
    }
    const EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_SIZE:
    case KIT_EVENT_REGION_CHANGED:
    case KIT_EVENT_ROOT_CHANGED:
        EBENEN::Event(event);
        // The base class takes over the new region first; the rectangles are then derived from it.
        Layout();
        return ccode;
    case KIT_EVENT_UP:
    case KIT_EVENT_DOWN:
    case KIT_EVENT_TOP:
    case KIT_EVENT_PAGE_UP:
    case KIT_EVENT_PAGE_DOWN:
        Scroll(ccode);
        return ccode;
    case KIT_EVENT_LEFT_DOWN: {
        const UI_POSITION p = event.position;
        const RAW_CODE modifiers = PressModifiers(event);
        if (infoButton.Contains(p)) {
            // Ctrl opens the pop-up that also shows how often each layer is used.
            OpenPopup((modifiers & S_CTRL) != 0);
        } else if (backButton.Contains(p)) {
            PageButton(false);
        } else if (forwardButton.Contains(p)) {
            PageButton(true);
        } else if (sideAButton.Contains(p)) {
            SideButton(false);
        } else if (sideBButton.Contains(p)) {
            SideButton(true);
        } else if (int k = CellAt(p); k >= 0) {
            const uint8_t layer = uint8_t(firstLayer + k);
            // Alt makes the layer current without showing or hiding it. A plain click toggles it,
            // and the repaint and the message follow only if layerList accepted the change.
            if (modifiers & S_ALT) {
                currentLayer = layer;
                RepaintCells();
            } else if (layerList.ToggleLayerShown(layer)) {
                RepaintCell(k);
                PostLayerSelected(this, layer);
            }
        }
        return ccode;
    }
    case KIT_EVENT_MOUSE_MOVE:
        if (statusLine) statusLine->ShowHelp(helpContext);
        return ccode;
    case KIT_EVENT_RIGHT_DOWN:
        // The hook is set while the help system exists and is null otherwise.
        if (statusHelpRequest) statusHelpRequest(this, helpContext);
        return ccode;
    default:
        return EBENEN::Event(event);
    }
}

EVENT_TYPE CUTEBENEN::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    redrawNeeded = 0;
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || screenID == ID_NONE || (woFlags & WOF_NOT_PAINTED)) return ccode;
    Layout();
    UI_REGION area = region;
    // Cuts the area down to the part asked for, and leaves when that lies outside the bar. Other
    // events paint the full region.
    if (event.type == KIT_EVENT_REDISPLAY && !event.region.Empty() &&
        !event.region.Overlap(region, area))
        return ccode;
    // Background and frame are drawn only for a full repaint; a partial one relies on the buttons
    // and cells filling their own space.
    const bool whole = area == region;
    const UI_PALETTE *palette = MapPalette(PM_ANY);
    display->BeginPaint(screenID, area);
    if (whole) {
        display->Rectangle(screenID, Inset(region, 1), palette, 0, true);
        display->Rectangle(screenID, region, palette, 1, false);
    }
    DrawButton(this, infoButton, "<", popupOpen != 0, area);
    DrawButton(this, backButton, "\x1E\x1F", backPressed != 0, area);
    DrawButton(this, sideAButton, "A", sideAShown != 0, area);
    DrawButton(this, sideBButton, "B", sideBShown != 0, area);
    DrawButton(this, forwardButton, "\x1C\x1D", forwardPressed != 0, area);
    const UI_PALETTE inactive = *MapPalette(PM_NON_SELECTABLE);
    for (int k = 0; k < visibleCount; ++k) {
        const UI_REGION cell = CellRegion(k);
        if (!cell.Overlap(area)) continue;
        // The sum wraps, so layer 0, labelled 256, follows 255 in the column and layer 1 comes
        // next.
        const uint8_t layer = uint8_t(firstLayer + k);
        const uint16_t bits = cells[layer];
        const UI_REGION in = Inset(cell, 2);
        const int l = in.left, r = in.right, b = in.bottom, w = in.Width();
        const std::string label = LayerLabel(layer);
        const bool current = layer == currentLayer;
        UI_PALETTE mark = KitColours(currentMark, palette->colorBackground);
        // A layer in use looks pressed while shown and has a colour stripe for each side it has
        // objects on, A on the left and B on the right.
        if (!(bits & CELL_FREE)) {
            KitFill(this, in, palette->colorBackground);
            KitDrawBevel(this, cell, !(bits & CELL_SHOWN));
            if (bits & CELL_SIDE_A)
                KitFill(this, Inset(Rect(l, b - 4, l + w / 2 - 1, b), 1),
                        LayerScreenColour(layer, 0));
            if (bits & CELL_SIDE_B)
                KitFill(this, Inset(Rect(r - w / 2 + 1, b - 4, r, b), 1),
                        LayerScreenColour(layer, 1));
            const UI_REGION number = Rect(l, in.top, r, b - 4);
            if (current) {
                KitDrawFocus(this, number);
                // Drawn without a fill, so that the focus drawn just before stays visible.
                CentredText(this, number, label, &mark, false);
            } else {
                CentredText(this, number, label, palette, true);
            }
        } else {
            KitDrawBevel(this, cell, true);
            // A current layer that is still free gets a thin stripe in its colour and the current
            // mark, so it stands out from the other free ones.
            if (current) {
                KitFill(this, in, palette->colorBackground);
                KitFill(this, Inset(Rect(l, b - 2, r, b), 1), LayerScreenColour(layer, 0));
                const UI_REGION number = Rect(l, in.top, r, b - 2);
                KitDrawFocus(this, number);
                CentredText(this, number, label, &mark, false);
            } else {
                CentredText(this, in, label, &inactive, true);
            }
        }
    }
    display->EndPaint();
    return ccode;
}

// The pop-ups.

EBENENANZEIGE::EBENENANZEIGE(EBENEN *bar) : UIW_WINDOW("EBENENANZEIGE"), bar(bar) {
    font = barFont;
    MoveOrSize(PopupRegion());
}

UI_REGION EBENENANZEIGE::GridCell(int i) const {
    // Cells run from left to right and then down, and are centred across the window below a band
    // of 30 pixels.
    const int left = region.left + (region.Width() - cellWidth * perRow - 95) / 2;
    const int top = region.top + 30;
    const int column = i % perRow, row = i / perRow;
    const int x = left + column * (cellWidth + gapX), y = top + row * (cellHeight + gapY);
    return Rect(x, y, x + cellWidth - 1, y + cellHeight - 1);
}

int EBENENANZEIGE::LayerAt(UI_POSITION p) const {
    // Cell 0 is layer 1, and cell 255 is layer 256, held as 0. Gaps between cells give -1, which
    // tells a miss from layer 0.
    for (int i = 0; i < 256; ++i)
        if (GridCell(i).Contains(p)) return (i + 1) & 0xFF;
    return -1;
}

void EBENENANZEIGE::DrawCellLabel(int layer, const UI_REGION &cell, bool shown) {
    // A shown layer is filled in its own inverse palette. For the rest no fill is needed, as
    // DrawCell has just cleared the cell.
    const UI_PALETTE *palette = shown ? LayerPaletteInverse(int16_t(layer), 0) : MapPalette(PM_ANY);
    CentredText(this, Inset(cell, 2), LayerLabel(layer), palette, shown);
}

void EBENENANZEIGE::DrawCell(int i) {
    const int layer = (i + 1) & 0xFF;
    const UI_REGION cell = GridCell(i);
    const uint16_t bits = bar->cells[layer];
    const bool inUse = !(bits & CELL_FREE);
    const bool shown = inUse && bar->LayerShown(uint8_t(layer));
    KitFill(this, cell, MapPalette(PM_ANY)->colorBackground);
    if (inUse) KitDrawBevel(this, cell, !shown);
    DrawCellLabel(layer, cell, shown);
    if (layer == bar->currentLayer) {
        // The frame takes the layer's colour, but on a shown cell, already filled from the layer's
        // palette, it takes the current mark's colour instead.
        UI_PALETTE p = KitColours(shown ? currentMark : LayerScreenColour(int16_t(layer), 0), 0);
        display->Rectangle(screenID, Inset(cell, 2), &p, 1, false);
    }
}

EVENT_TYPE EBENENANZEIGE::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // The base class draws the window first, and the grid goes on top of it.
    UIW_WINDOW::DrawItem(event, ccode);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    UI_REGION area = region;
    if (event.type == KIT_EVENT_REDISPLAY && !event.region.Empty() &&
        !event.region.Overlap(region, area))
        return ccode;
    display->BeginPaint(screenID, area);
    for (int i = 0; i < 256; ++i)
        if (GridCell(i).Overlap(area)) DrawCell(i);
    display->EndPaint();
    return ccode;
}

EVENT_TYPE EBENENANZEIGE::Event(const UI_EVENT &event) {
    UI_EVENT_MANAGER *events = Events(this);
    switch (event.type) {
    case CMD_OK:
    case KIT_EVENT_CANCEL:
        // Q_BEGIN puts the close ahead of whatever is already waiting in the queue.
        if (events) events->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return event.type;
    case CMD_POPUP_ALL_ON:
    case CMD_POPUP_ALL_OFF:
        if (events)
            events->Put(
                UI_EVENT(event.type == CMD_POPUP_ALL_ON ? CMD_LAYERS_ALL_ON : CMD_LAYERS_ALL_OFF),
                Q_END);
        KitRedisplay(this);
        return event.type;
    case CMD_LAYERS_ALL_ON:
    case CMD_LAYERS_ALL_OFF:
        // While the pop-up runs it is the front window and gets the commands it posted; the
        // bar applies them, and the grid shows the result.
        bar->Event(event);
        KitRedisplay(this);
        return event.type;
    default:
        break;
    }
    EVENT_TYPE ccode = ModifiedLeftPress(event) ? KIT_EVENT_LEFT_DOWN : MapEvent(event);
    if (ccode == KIT_EVENT_CANCEL) {
        if (events) events->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    }
    if (ccode == KIT_EVENT_LEFT_DOWN) {
        const int layer = LayerAt(event.position);
        if (layer >= 0) {
            if (PressModifiers(event) & S_ALT) {
                bar->currentLayer = uint8_t(layer);
                // The whole grid is redrawn, because the frame has to leave the old current layer
                // as well as appear on the new one.
                KitRedisplay(this);
                PostLayerSelected(this, int16_t(layer));
            } else if (layerList.ToggleLayerShown(uint8_t(layer))) {
                // The reverse of the step in LayerAt: layer 1 gives cell 0, and layer 0 gives (0 +
                // 255) & 0xFF = 255.
                const int i = (layer + 255) & 0xFF;
                if (display && screenID != ID_NONE) {
                    display->BeginPaint(screenID, GridCell(i));
                    DrawCell(i);
                    display->EndPaint();
                }
                PostLayerSelected(this, int16_t(layer));
            }
            return ccode;
        }
    }
    return UIW_WINDOW::Event(event);
}

EBENENCNTANZEIGE::EBENENCNTANZEIGE(EBENEN *bar) : EBENENANZEIGE(bar) {
    // The base constructor has already placed the window, so the sizes set here affect the grid
    // from now on but not that first region.
    perRow = 16;
    cellWidth = 34;
    cellHeight = 14;
    gapX = 2;
    gapY = 3;
    // Sixteen cells of 34 with 15 gaps of 2 need 574 pixels. A narrower window is widened to 591:
    // with left at 50 it then runs from 34 to 624.
    if (region.Width() < 574) {
        UI_REGION wider = region;
        wider.right = int16_t(region.left + 574);
        wider.left = int16_t(region.left - 16);
        MoveOrSize(wider);
    }
}

UI_REGION EBENENCNTANZEIGE::GridCell(int i) const {
    const int width = perRow * cellWidth + (perRow - 1) * gapX;
    const int left = region.left + (region.Width() - width) / 2;
    const int top = region.top + 30;
    const int column = i % perRow, row = i / perRow;
    // Cell 37 is in column 5 of row 2, so it lies 5 * 36 = 180 pixels right of and 2 * 17 = 34
    // below the first cell.
    const int x = left + column * (cellWidth + gapX), y = top + row * (cellHeight + gapY);
    return Rect(x, y, x + cellWidth - 1, y + cellHeight - 1);
}

void EBENENCNTANZEIGE::DrawCellLabel(int layer, const UI_REGION &cell, bool shown) {
    // A layer without a record counts as unused: layer 12 then reads "12/0".
    const EbenenCfg *record = layerList.Find(uint8_t(layer));
    const std::string label =
        LayerLabel(layer) + "/" + std::to_string(record ? record->useCount : 0);
    const UI_PALETTE *palette = shown ? LayerPaletteInverse(int16_t(layer), 0) : MapPalette(PM_ANY);
    // The inset is 1 here, which leaves the longer label a little more room.
    CentredText(this, Inset(cell, 1), label, palette, shown);
}
