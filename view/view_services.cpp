// Small operations of the drawing window that the view and the editor call all the time: the
// repaint of the screen area of a world box, the status text that describes the selection, the
// enabled state of the edit-menu items, the drawing primitives that know the two sides of the
// machine views, the dimension line, and the coordinate-entry window of a drawing tool.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/layer_bar.h"
#include "ui/line_float.h"
#include "ui/message_format.h"
#include "ui/pointer_images.h"
#include "ui/program_window.h"
#include "ui/pull_down_bar.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

// Repaints parts of the drawing, describes the selection in the status line, switches the
// edit-menu items and paints primitives for the two machine sides. RedrawArea turns world boxes
// into screen regions, hands them to DrawItem and then has UpdateStatusText rebuild the shared
// statusTextBuffer. The menu state is likewise worked out afresh from the selection on every call.
// The sided primitives take screen coordinates and ask DrawBothSides for a copy moved to face 6,
// then SideVisible for one in place, so the copy in place is painted last.
char statusTextBuffer[kStatusTextSize] = "";
// While this is nonzero, both passes over the edit-menu items disable the four items of
// IsUndoRedoItem. Nothing here enables them again, so whoever ends the run must restore them.
int16_t renumberRunActive = 0;
// Owned by ShowToolPositionWindow, which deletes it. It is set only after a new window has passed
// the read check, and is null again once the window is closed.
UIW_WINDOW *toolPositionWindow = nullptr;
// Called with the name of the window to build; the caller takes over the result. While it is null
// no coordinate-entry window opens, though an open one can still be closed.
UI_WINDOW_OBJECT *(*makeToolPositionWindow)(const char *name) = nullptr;

namespace {

// Language texts of the status line.
constexpr int kTextClosed = 35;
constexpr int kTextOpen = 36;
constexpr int kTextDrawingSize = 41;
constexpr int kTextMarkedPoints = 90;
constexpr int kTextPoint = 96, kTextPoints = 97, kTextObjectWord = 98, kTextObjectsWord = 99;
constexpr int kTextContourPoints = 91;
constexpr int kTextContourNumber = 92;
constexpr int kTextObjects = 93;
constexpr int kTextGroup = 94;
constexpr int kTextContour = 95;
// The drawing tool whose text counts the marked points of every selected object.
constexpr int16_t kDrawPointer = 10301;
// Kit events the main frame is sent around the coordinate-entry window.
constexpr EVENT_TYPE kFrameChildRemoved = -21;
constexpr EVENT_TYPE kFrameChildAdded = -202;
// The number of the main window's child that holds the edit menus.
constexpr uint16_t kEditMenus = 901;
// Primitive side flags.
constexpr int16_t kPrimitiveA = 1;
constexpr int16_t kPrimitiveB = 2;
constexpr int16_t kPrimitiveBAtFace = 5;
// The dimension line's colour (light cyan) and font.
const UI_PALETTE kDimensionPalette = [] {
    UI_PALETTE p;
    p.colorForeground = 11;
    p.colorBackground = 0;
    return p;
}();
constexpr int kDimensionFont = 5;

// The layer bar's side switches: true while the contours of that side are shown.
bool SideShown(bool sideB) {
    const auto *bar = dynamic_cast<const CUTEBENEN *>(layerBar);
    // Without a layer bar there are no switches to ask, so both sides count as shown.
    if (!bar) return true;
    return (sideB ? bar->sideBShown : bar->sideAShown) != 0;
}

void ShowNormalPointer() {
    UI_EVENT_MANAGER *events =
        UI_WINDOW_OBJECT::eventManager ? UI_WINDOW_OBJECT::eventManager : kitEventManager;
    if (events) events->Event(UI_EVENT(POINTER_NORMAL), E_MOUSE);
}

// Formats language text n into the status buffer; a text the table lacks leaves it empty.
template <class... A> void FormatStatus(int n, const A &...args) {
    statusTextBuffer[0] = 0;
    const char *format = MessageText(n);
    if (!format) return;
    // The extra empty argument keeps the array from having zero length when a text takes no
    // arguments. The count passed on is sizeof...(args), so it is not counted as an argument.
    const MessageArgument list[] = {MessageArgument::From(args)..., MessageArgument()};
    FormatMessageText(format, list, sizeof...(args), statusTextBuffer, sizeof statusTextBuffer);
}

// The marked points of an element, the closing point of a closed contour not counted.
int MarkedPoints(const Element *e) {
    // The point count, not the end of the list, stops the walk. For a closed square stored as five
    // points with a count of 4, the fifth is never looked at, so a marked corner is not counted
    // twice.
    int n = 0, left = e->PointCount();
    for (gpoint *p = e->contour.First(); p && left > 0; p = p->Next(), --left)
        if (p->flags & PF_SELECTED) ++n;
    return n;
}

// A line between float points, through the program's float line when the display has it.
void FloatLine(ZIL_SCREENID screen, float x1, float y1, float x2, float y2,
               const UI_PALETTE *palette, int width, bool exclusiveOr, const UI_REGION &clip) {
    DisplayLineFloat(UI_WINDOW_OBJECT::display, screen, x1, y1, x2, y2, palette, width, exclusiveOr,
                     &clip);
}

// The item lists child 901 holds: the pop-up menu and the status bar of the edit menu's
// pull-down bar; for another kind of holder the menu it opens and the menus among its
// children, or the holder itself when it holds its items directly.
std::vector<UIW_WINDOW *> EditMenuLists(UI_WINDOW_OBJECT *holder) {
    std::vector<UIW_WINDOW *> lists;
    if (holder->IsA(ID_PULL_DOWN_BAR)) {
        auto *bar = static_cast<UIW_PULL_DOWN_BAR *>(holder);
        if (bar->menu) lists.push_back(bar->menu);
        if (bar->statusBar) lists.push_back(bar->statusBar);
        return lists;
    }
    if (auto *menu = static_cast<UIW_WINDOW *>(holder->Information(I_GET_MENU, nullptr)))
        lists.push_back(menu);
    if (auto *window = dynamic_cast<UIW_WINDOW *>(holder)) {
        for (UI_WINDOW_OBJECT *o = window->First(); o; o = o->Next())
            if (auto *inner = dynamic_cast<UIW_WINDOW *>(o)) lists.push_back(inner);
        // Reached only when the holder neither opens a menu nor has windows among its children;
        // its own children are then taken as the items.
        if (lists.empty()) lists.push_back(window);
    }
    return lists;
}

void SetItem(UI_WINDOW_OBJECT *item, bool on) {
    if (on)
        EnableField(item);
    else
        DisableField(item);
}

bool IsUndoRedoItem(uint16_t n) {
    return n == 650 || n == 651 || n == 669 || n == 670;
}

} // namespace

// With neither a selection nor a world box the whole drawing is repainted. Otherwise the
// selection's box is always repainted too, together with worldBox if one is given. A nonzero
// keepOverlay leaves out the drawing of the overlay afterwards.
void GWIN::RedrawArea(const Box *worldBox, int16_t keepOverlay) {
    const bool selected = selection.Count() > 0;
    if (!selected && !worldBox) {
        DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        ShowNormalPointer();
        return;
    }
    auto repaint = [&](const Box &box) {
        // Edges beyond the drawing area become its edges, so that a box far outside the view
        // never asks for more than the area, and no float beyond 16 bits becomes a pixel.
        const Box s = {WorldToScreenXF(box.left), WorldToScreenYF(box.top),
                       WorldToScreenXF(box.right), WorldToScreenYF(box.bottom)};
        // The test is written as not (v >= lo) so that a NaN also ends at the low edge instead of
        // reaching the cast. With an area from 0 to 639, -5 gives 0, 70000 gives 639 and 12.7
        // gives 12.
        auto edge = [](float v, float lo, float hi, int16_t low, int16_t high) -> int16_t {
            if (!(v >= lo)) return low;
            if (v > hi) return high;
            return int16_t(v);
        };
        const Box &a = drawAreaBox;
        UI_REGION r{edge(s.left, a.left, a.right, drawArea.left, drawArea.right),
                    edge(s.top, a.top, a.bottom, drawArea.top, drawArea.bottom),
                    edge(s.right, a.left, a.right, drawArea.left, drawArea.right),
                    edge(s.bottom, a.top, a.bottom, drawArea.top, drawArea.bottom)};
        r = GrowRegion(r, 4);
        DrawItem(UI_EVENT(GWIN_REDRAW_REGION, 0, r), GWIN_REDRAW_REGION);
    };
    Box box = selection.box;
    if (selected && worldBox) {
        // Overlapping boxes are joined so that their common part is painted once; separate ones
        // are painted one by one, which spares the space between them. Spans 0 to 10 and 8 to 20
        // become one repaint of 0 to 20, while 0 to 10 and 500 to 510 stay two.
        if (WorldBoxesOverlap(*worldBox, selection.box))
            box = BoxUnion(*worldBox, selection.box);
        else
            repaint(*worldBox);
    } else if (worldBox) {
        box = *worldBox;
    }
    repaint(box);
    // The overlay comes after the last repaint so that it lies on top of the fresh picture.
    if (selected && !keepOverlay) DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    UpdateStatusText(1);
    ShowNormalPointer();
}

// The buffer is rebuilt even when show is 0; show only decides whether the status line displays
// it. With no selection and no objects the text is empty, which also clears an earlier one from
// the line.
void GWIN::UpdateStatusText(int16_t show) {
    statusTextBuffer[0] = 0;
    const int n = selection.Count();
    SelItem *first = selection.First();
    if (n > 0 && (toolWord & TW_DRAW)) {
        if (drawMode == kDrawPointer) {
            int marked = 0;
            // Each selected object adds the marked points of its FirstElement only; an object
            // without one adds nothing but still counts in n.
            for (SelItem *s = first; s; s = s->Next())
                if (Element *e = s->object->FirstElement()) marked += MarkedPoints(e);
            auto word = [](int count, int one, int more) {
                const char *w = MessageText(count == 1 ? one : more);
                return w ? w : "";
            };
            FormatStatus(kTextMarkedPoints, marked, word(marked, kTextPoint, kTextPoints), n,
                         word(n, kTextObjectWord, kTextObjectsWord));
        } else if (Element *e = first->object->FirstElement()) {
            const int points = e->PointCount();
            // A contour of fewer than two points is described by its number alone, without open or
            // closed and without point counts.
            if (points < 2) {
                FormatStatus(kTextContourNumber, e->cutNumber);
            } else {
                const char *kind = MessageText(e->IsClosed() ? kTextClosed : kTextOpen);
                FormatStatus(kTextContourPoints, e->cutNumber, kind ? kind : "", MarkedPoints(e),
                             points);
            }
        }
    } else if (n > 0) {
        const Box &b = selection.box;
        const double left = b.left, bottom = b.bottom;
        const double width = BoxWidth(b), height = BoxHeight(b);
        CutObject *o = first->object;
        // A single selected object that is not an element is taken to be a Gruppe, and the static
        // casts in both branches rest on this IsElement test. A new kind of CutObject would need
        // its own branch here.
        if (n == 1 && !o->IsElement())
            FormatStatus(kTextGroup, static_cast<Gruppe *>(o)->Count(), left, bottom, width,
                         height);
        else if (n == 1)
            FormatStatus(kTextContour, static_cast<Element *>(o)->cutNumber, left, bottom, width,
                         height);
        else
            FormatStatus(kTextObjects, n, left, bottom, width, height);
    } else if (objectList && objectList->First()) {
        FormatStatus(kTextDrawingSize, double(BoxWidth(objectList->box)),
                     double(BoxHeight(objectList->box)));
    }
    if (show && statusLine) statusLine->ShowText(statusTextBuffer);
}

void GWIN::UpdateMenuState() {
    if (!programWindow) return;
    UI_WINDOW_OBJECT *holder = programWindow->Get(kEditMenus);
    if (!holder) return;
    int n = selection.Count();
    // A locked menu and the 3D view are treated like an empty selection, so the items are disabled
    // although objects may still be selected.
    if ((menuLockMask & 0x0020) || (viewFlags & VIEW_3D)) n = 0;
    const std::vector<UIW_WINDOW *> lists = EditMenuLists(holder);
    if (n == 0) {
        for (UIW_WINDOW *list : lists)
            DisableSelectionItems(list);
        return;
    }
    bool hasGroup = false;
    for (SelItem *s = selection.First(); s; s = s->Next())
        if (!s->object->IsElement()) hasGroup = true;
    // The box counts as empty only when both extents are 0. A horizontal line of width 50 and
    // height 0 still has an extent and keeps the items that depend on it enabled.
    const bool boxEmpty = BoxWidth(selection.box) == 0 && BoxHeight(selection.box) == 0;
    for (UIW_WINDOW *list : lists)
        EnableSelectionItems(list, n, hasGroup, boxEmpty);
}

// Items are chosen by number, and numbers not named here are enabled. A new item that needs a
// condition must therefore be added to this chain, before the final else.
void GWIN::EnableSelectionItems(UIW_WINDOW *list, int count, bool hasGroup, bool boxEmpty) {
    if (!list) return;
    for (UI_WINDOW_OBJECT *item = list->First(); item; item = item->Next()) {
        const uint16_t n = item->numberID;
        if ((n >= 642 && n <= 645) || n == 654 || (n >= 662 && n <= 665) || n == 671)
            SetItem(item, !boxEmpty);
        else if (n == 646 || n == 666)
            SetItem(item, count >= 2);
        else if (n == 647 || n == 667)
            SetItem(item, hasGroup);
        else if (IsUndoRedoItem(n)) {
            // Outside a renumbering run these items are left as they are, because their state does
            // not depend on the selection.
            if (renumberRunActive) DisableField(item);
        } else
            EnableField(item);
    }
}

void GWIN::DisableSelectionItems(UIW_WINDOW *list) {
    if (!list) return;
    for (UI_WINDOW_OBJECT *item = list->First(); item; item = item->Next()) {
        const uint16_t n = item->numberID;
        // These four items do not need a selection and keep whatever state they have.
        if (n == 649 || n == 652 || n == 655 || n == 656) continue;
        if (IsUndoRedoItem(n)) {
            if (renumberRunActive) DisableField(item);
            continue;
        }
        DisableField(item);
    }
}

// Tells whether the primitive is painted at its unshifted place. In 3D a pure B primitive (2) is
// not, since DrawBothSides supplies its shifted copy. The value 5 holds bit 1 but not bit 2: it
// gets no shifted copy, and in 3D it is visible even with side A switched off. Flags 3 in 3D with
// both sides on give both copies.
bool GWIN::SideVisible(int16_t flags) {
    if (flags == kPrimitiveBAtFace && (viewFlags & VIEW_3D)) return true;
    if (SideShown(false) && (flags & kPrimitiveA)) return true;
    return !(viewFlags & VIEW_3D) && (flags & kPrimitiveB) && SideShown(true);
}

// Despite the name, true asks only for the shifted B copy; the caller must still ask SideVisible
// about the unshifted one.
bool GWIN::DrawBothSides(int16_t flags) {
    return (viewFlags & VIEW_3D) && (flags & kPrimitiveB) && SideShown(true);
}

// The offsets are stored in pairs, x at index face and y at face + 1, so face 4 reads entries 4
// and 5 and face 6 reads 6 and 7. The y offset is negated because screen y grows downward.
ViewPoint GWIN::FaceShift(int face) const {
    return {float(UnitsToPixels(towerOffset[face])), -float(UnitsToPixels(towerOffset[face + 1]))};
}

void GWIN::DrawImage(ZIL_SCREENID screen, float x, float y, int width, int height, int16_t flags,
                     const UI_PALETTE *, const UI_REGION &clip, BitmapBuffer image) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (!image || !display || width <= 0 || height <= 0) return;
    // The stored pixels with 255 where the picture shows through; the put leaves colour 0 out.
    GfxImage picture;
    picture.width = int16_t(width);
    picture.height = int16_t(height);
    picture.data.assign(picture.DataSize(), 0);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // The image holds one byte per pixel in rows of exactly width bytes, without padding.
            // Both 255 and 0 end as 0 in the picture and so stay transparent.
            uint8_t c = image[row * width + column];
            picture.SetPixel(column, row, c == 255 ? 0 : c);
        }
    auto put = [&](float px, float py) {
        display->Bitmap(screen, int(px), int(py), &picture, GFX_PUT_COPY | GFX_PUT_TRANSPARENT,
                        &clip);
    };
    if (DrawBothSides(flags)) {
        const ViewPoint d = FaceShift(6);
        put(x + d.x, y + d.y);
    }
    if (SideVisible(flags)) put(x, y);
}

void GWIN::DrawQuad(ZIL_SCREENID screen, const ViewPoint points[4], int16_t flags,
                    const UI_PALETTE *palette, int width, bool exclusiveOr, const UI_REGION &clip) {
    // The modulo joins the last corner to the first, closing the outline: the edges run 0-1, 1-2,
    // 2-3 and 3-0. The corners must therefore be given in order around the outline.
    auto quad = [&](ViewPoint d) {
        for (int i = 0; i < 4; ++i) {
            const ViewPoint a = points[i], b = points[(i + 1) % 4];
            FloatLine(screen, a.x + d.x, a.y + d.y, b.x + d.x, b.y + d.y, palette, width,
                      exclusiveOr, clip);
        }
    };
    if (DrawBothSides(flags)) quad(FaceShift(6));
    if (SideVisible(flags)) quad({0, 0});
}

void GWIN::DrawShiftedLine(ZIL_SCREENID screen, float x1, float y1, float x2, float y2,
                           int16_t flags, const UI_PALETTE *palette, int width, bool exclusiveOr,
                           const UI_REGION &clip) {
    // Both the copy and the line itself stand at the A face, in every view.
    const ViewPoint a = FaceShift(4);
    // The two shifts add up: the B copy is moved by face 4 plus face 6, the line itself by face 4
    // alone.
    auto line = [&](ViewPoint d) {
        FloatLine(screen, x1 + d.x + a.x, y1 + d.y + a.y, x2 + d.x + a.x, y2 + d.y + a.y, palette,
                  width, exclusiveOr, clip);
    };
    if (DrawBothSides(flags)) line(FaceShift(6));
    if (SideVisible(flags)) line({0, 0});
}

// The box is in screen coordinates with left <= right and top <= bottom; a reversed one would have
// a negative extent and pass for too small. The two directions are tested separately: 100 to 101
// across becomes 98 to 103, while a height of 40 stays.
void GWIN::DrawBox(ZIL_SCREENID screen, const Box &box, int16_t flags, const UI_PALETTE *palette,
                   int width, bool fill, bool exclusiveOr, const UI_REGION &clip) {
    Box b = box;
    // A box too small to see is drawn two pixels larger on every side.
    if (b.right - b.left < 2.0f) b.left -= 2.0f, b.right += 2.0f;
    if (b.bottom - b.top < 2.0f) b.top -= 2.0f, b.bottom += 2.0f;
    auto draw = [&](ViewPoint d) {
        const Box s{b.left + d.x, b.top + d.y, b.right + d.x, b.bottom + d.y};
        if (fill) {
            UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
            // The box is checked after the shift and before its edges are rounded and narrowed to
            // 16 bits. A frame keeps its float edges and goes to the line drawing without this
            // check.
            if (!display || !DrawableBox(s)) return;
            const UI_REGION r{int16_t(RoundHalfAway(s.left)), int16_t(RoundHalfAway(s.top)),
                              int16_t(RoundHalfAway(s.right)), int16_t(RoundHalfAway(s.bottom))};
            display->Rectangle(screen, r, palette, width, true, exclusiveOr, &clip);
        } else {
            DrawFrame(screen, s, palette, width, exclusiveOr, clip);
        }
    };
    if (DrawBothSides(flags)) draw(FaceShift(6));
    if (SideVisible(flags)) draw({0, 0});
}

void GWIN::DrawFrame(ZIL_SCREENID screen, const Box &b, const UI_PALETTE *palette, int width,
                     bool exclusiveOr, const UI_REGION &clip) {
    FloatLine(screen, b.left, b.bottom, b.left, b.top, palette, width, exclusiveOr, clip);
    FloatLine(screen, b.left, b.top, b.right, b.top, palette, width, exclusiveOr, clip);
    FloatLine(screen, b.right, b.top, b.right, b.bottom, palette, width, exclusiveOr, clip);
    FloatLine(screen, b.right, b.bottom, b.left, b.bottom, palette, width, exclusiveOr, clip);
}

// x1 must be the left end, because the arrowheads are built inward from x1 and x2. A null text
// still gets the lines and arrows.
void GWIN::DrawDimension(ZIL_SCREENID screen, float x1, float y, float x2, const char *text,
                         const UI_REGION &clip) {
    const UI_PALETTE *p = &kDimensionPalette;
    auto line = [&](float ax, float ay, float bx, float by) {
        FloatLine(screen, ax, ay, bx, by, p, 1, false, clip);
    };
    line(x1, y - 10, x1, y + 5);
    line(x2, y - 10, x2, y + 5);
    line(x1, y, x2, y);
    // Each arrowhead is two strokes from a tip one pixel inside the end line. For x1 = 100 and y =
    // 50 they run from (101, 50) to (106, 53) and to (106, 47).
    line(x1 + 1, y, x1 + 6, y + 3);
    line(x1 + 1, y, x1 + 6, y - 3);
    line(x2 - 1, y, x2 - 6, y + 3);
    line(x2 - 1, y, x2 - 6, y - 3);
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (!display || !text) return;
    // The width is measured in the font the text is drawn with, otherwise it would not be centred.
    // For x1 = 100, x2 = 201 and a text 40 wide, the middle is 150 and the text starts at 130.
    const int left = (int(x1) + int(x2)) / 2 - display->TextWidth(text, kDimensionFont) / 2;
    display->Text(screen, left, int(y) - 10, text, p, -1, false, true, &clip, kDimensionFont);
}

void GWIN::ShowToolPositionWindow() {
    // A drawing mode without an entry window leaves name null, which means that an open window is
    // closed and none is opened.
    const char *name = nullptr;
    switch (drawMode) {
    case 10302:
        name = "L_RES";
        break;
    case 10304:
        name = "C_RES";
        break;
    case 10305:
        name = "R_RES";
        break;
    default:
        break;
    }
    if (toolPositionWindow) {
        if (name && toolPositionWindow->stringID == name) return;
        // The region is copied now because the window is gone by the time its area has been dealt
        // with.
        const UI_REGION covered = toolPositionWindow->region;
        if (programWindow) {
            // The main window must let go of its child before the delete below, or it would keep a
            // pointer to a destroyed window.
            programWindow->SubtractObject(toolPositionWindow);
            programWindow->Event(UI_EVENT(kFrameChildRemoved));
        }
        // The uncovered area is repainted only when no other window is to follow.
        if (!name && UI_WINDOW_OBJECT::windowManager)
            UI_WINDOW_OBJECT::windowManager->Redisplay(covered);
        delete toolPositionWindow;
        toolPositionWindow = nullptr;
    }
    if (!name || !makeToolPositionWindow) return;
    auto *w = dynamic_cast<UIW_WINDOW *>(makeToolPositionWindow(name));
    if (!w) return;
    // A window that could not be read is discarded before it is stored or added, leaving
    // toolPositionWindow null so that a later call tries again.
    if (w->woStatus & WOS_READ_ERROR) {
        delete w;
        return;
    }
    toolPositionWindow = w;
    if (programWindow) {
        // The main window places it above its status line.
        programWindow->AddObject(w);
        // The region is read after AddObject, so the event carries the place the main window gave
        // it.
        programWindow->Event(UI_EVENT(kFrameChildAdded, 0, w->region));
        KitRedisplay(w);
    }
}
