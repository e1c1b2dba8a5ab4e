// The drawing window object: construction and destruction, the device poll with the blink of
// the picked pair, the attaching of a drawing, the kerf attributes of an element and the view
// chunk "\nLAN" of the drawing file.
//
// "\nLAN" payload, little-endian: scale (float, pixels per mm), offset x (float, mm), offset y
// (float, mm), as they stand in the window when the drawing is saved.
#include "view/drawing_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/j8stream.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/undo.h"
#include "machine/jog.h"
#include "machine/run_block.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/palette.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/storage.h"
#include "platform/kit/time.h"
#include "ui/grid_dialog.h"
#include "ui/layer_bar.h"
#include "ui/ruler.h"
#include "view/view_flags.h"

GWIN *drawingWindow = nullptr;

CutElement *pickedElementA = nullptr;
CutElement *pickedElementB = nullptr;
gpoint *pickedPointA = nullptr;
gpoint *pickedPointB = nullptr;

namespace {

// The kit's initialisation request.
constexpr int16_t kInitialiseRequest = 200;
// The scroll bars of the drawing window report every move while the thumb is dragged.
constexpr uint16_t kScrollBarTracking = 0x10;
// Feed override of a new drawing: 128 is 100 percent.
constexpr uint16_t kFullFeed = 128;
// Kerf attribute mask bit: the side marks follow the side flags.
constexpr uint16_t kMaskSideMarks = 0x0001;

UI_EVENT_MANAGER *KitEventManager() {
    return UI_WINDOW_OBJECT::eventManager ? UI_WINDOW_OBJECT::eventManager : kitEventManager;
}

void SetEmpty(Box &b) {
    BoxSetEmpty(b);
}

// The grid dialog's view refresh goes to the drawing window. The refresh is a command of the
// window's command interface, which its event handler does not take: it goes there.
EVENT_TYPE DrawingWindowEvent(const UI_EVENT &event) {
    if (!drawingWindow) return S_UNKNOWN;
    if (event.type == CMD_REFRESH_VIEW) {
        drawingWindow->Information(int16_t(event.type), event.data);
        return event.type;
    }
    return drawingWindow->Event(event);
}

// The mapping the wire marks of the machine's moves draw with.
bool DrawingWindowMarkerView(MarkerView &view) {
    if (!drawingWindow) return false;
    const GWIN &w = *drawingWindow;
    view.scale = w.viewScale;
    view.offsetX = w.viewOffsetX;
    view.offsetY = w.viewOffsetY;
    view.left = w.drawArea.left;
    view.top = w.drawArea.top;
    view.right = w.drawArea.right;
    view.bottom = w.drawArea.bottom;
    view.viewFlags = viewFlags;
    return true;
}

} // namespace

int LoadResourceBitmap(const char *name, BitmapBuffer *out) {
    *out = nullptr;
    ZIL_STORAGE *storage = kitResourceStorage;
    if (!storage || !name) return 0;
    storage->ChDir(ZIL_DIRECTORY_BITMAP);
    ZIL_STORAGE_OBJECT object(*storage, name, ZIL_CLASS_IMAGE);
    if (object.objectError) return 0;
    uint16_t width = 0, height = 0;
    object.Load(&width);
    object.Load(&height);
    const size_t size = size_t(width) * height;
    // A damaged image that holds fewer pixels than its size promises is left out, as a missing
    // one is, rather than drawn from memory it does not own.
    if (object.objectError || object.Remaining() < size) return 0;
    uint8_t *buffer = new uint8_t[size ? size : 1];
    if (size && object.Load(buffer, 1, int(size)) < 0) {
        delete[] buffer;
        return 0;
    }
    *out = buffer;
    return 1;
}

GWIN::GWIN(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *objectFile,
           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UI_DEVICE(E_DRAWING_WINDOW, EV_DEVICE_ON),
      UIW_WINDOW(name, storage, objectFile, objectTable, userTable) {
    SetEmpty(drawAreaBox);
    SetEmpty(pickBox);
    for (Box &b : gripBox)
        SetEmpty(b);
    drawingWindow = this;
    woAdvancedFlags |= WOAF_NON_CURRENT;
    viewStackTop = 0;
    viewScale = 1.0f;
    restoreView = 0;
    Information(kInitialiseRequest, nullptr);
    hitElement = nullptr;
    toolWord = TW_OBJECT;
    rotateCentre = {0, 0};
    for (ViewState &v : viewStack)
        v.scale = 0;
    for (int i = 1; i <= 5; ++i) {
        char imageName[16];
        std::snprintf(imageName, sizeof imageName, "drehen_%d", i);
        LoadResourceBitmap(imageName, &rotateImage[i - 1]);
    }
    inputDevice = this;
    if (UI_EVENT_MANAGER *manager = KitEventManager()) manager->Add(this);
    horizontalRuler = dynamic_cast<UIW_RULER *>(Get(NUMID_HZ_RULER));
    verticalRuler = dynamic_cast<UIW_RULER *>(Get(NUMID_VT_RULER));
    // The horizontal ruler copies its tick parameters to the vertical one whenever the zoom
    // changes, so both count in the same steps.
    if (horizontalRuler) horizontalRuler->partner = verticalRuler;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        if (dynamic_cast<UIW_SCROLL_BAR *>(o)) o->userFlags |= kScrollBarTracking;
    for (UI_ELEMENT *e = support.First(); e; e = e->Next())
        if (auto *bar = dynamic_cast<UIW_SCROLL_BAR *>(e)) bar->userFlags |= kScrollBarTracking;
    // Both rulers are polled from now on, so that their marks follow the pointer.
    if (UI_EVENT_MANAGER *manager = KitEventManager())
        for (UIW_RULER *ruler : {horizontalRuler, verticalRuler})
            if (ruler) manager->Event(UI_EVENT(EV_DEVICE_ON), ruler->type);
    objectList = &elementList;
    drawingWindowEvent = DrawingWindowEvent;
    markerViewSource = DrawingWindowMarkerView;
    LoadResourceBitmap("p_ref", &refMarkerImage);
    LoadResourceBitmap("p_null", &zeroMarkerImage);
}

GWIN::~GWIN() {
    // The general settings written at shutdown keep whether the end markers were shown.
    if (viewFlags & VIEW_END_MARKERS)
        basicOptions |= OPT_END_MARKERS;
    else
        basicOptions &= uint16_t(~OPT_END_MARKERS);
    delete[] refMarkerImage;
    delete[] zeroMarkerImage;
    refMarkerImage = zeroMarkerImage = nullptr;
    if (UI_DEVICE::eventManager) UI_DEVICE::eventManager->Subtract(this);
    for (BitmapBuffer &image : rotateImage) {
        delete[] image;
        image = nullptr;
    }
    // The handlers serve whichever window is the drawing window; they go when none is left,
    // also when the main window let go of this one before the kit destroys its children.
    if (drawingWindow == this) drawingWindow = nullptr;
    if (!drawingWindow) {
        if (drawingWindowEvent == DrawingWindowEvent) drawingWindowEvent = nullptr;
        if (markerViewSource == DrawingWindowMarkerView) markerViewSource = nullptr;
    }
}

UI_WINDOW_OBJECT *GWIN::New(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                            const ObjectTableEntry *objectTable,
                            const UserFunctionEntry *userTable) {
    return new GWIN(nullptr, storage, object, objectTable, userTable);
}

void GWIN::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    const UI_REGION inside = ClientRegion();
    UI_REGION area = inside;
    // The rulers run the whole length of their edge, whatever length the resource gave them;
    // the horizontal one goes first, and the vertical one starts below it.
    if (horizontalRuler && horizontalRuler->parent == this) {
        UI_REGION &r = horizontalRuler->relative;
        r = UI_REGION{0, 0, int16_t(inside.Width() - 1), int16_t(r.bottom - r.top)};
        horizontalRuler->ComputeRegion();
        if (!horizontalRuler->region.Empty())
            area.top = std::max(area.top, int16_t(horizontalRuler->region.bottom + 1));
    }
    if (verticalRuler && verticalRuler->parent == this) {
        UI_REGION &r = verticalRuler->relative;
        r = UI_REGION{0, int16_t(area.top - inside.top), int16_t(r.right - r.left),
                      int16_t(inside.Height() - 1)};
        verticalRuler->ComputeRegion();
        if (!verticalRuler->region.Empty())
            area.left = std::max(area.left, int16_t(verticalRuler->region.right + 1));
    }
    drawArea = area;
    drawAreaBox = RegionToBox(drawArea);
    woStatus |= WOS_DISPLAY_OBJECT;
}

void GWIN::Poll() {
    if (state != EV_DEVICE_ON) return;
    if (toolWord & TW_RENUMBER) FollowElementInfoWindow();
    if ((toolWord & TW_KERF_POINT) && pickedElementA) BlinkPickedPair();
}

void GWIN::BlinkPickedPair() {
    const int32_t now = ZIL_TIME().Value();
    const int32_t elapsed = now - lastBlink;
    // A negative difference is a day boundary passed since the last blink.
    if (elapsed >= 0 && elapsed <= int32_t(doubleClickTime / 2)) return;
    lastBlink = now;
    if (pickedPointA) DrawPickedPoint(pickedPointA, pickedElementA);
    if (pickedElementB && pickedPointB) DrawPickedPoint(pickedPointB, pickedElementB);
}

// The one-pixel outline of a 5 x 5 square around the point, by exclusive-or, so that the next
// blink takes it away again.
void GWIN::DrawPickedPoint(const gpoint *point, const CutElement *element) {
    UI_DISPLAY *screen = UI_WINDOW_OBJECT::display;
    if (!screen) return;
    const uint16_t side = element->flags & OF_B_SIDE;
    const int16_t x = WorldToScreenXSide(point->x, side, nullptr);
    const int16_t y = WorldToScreenYSide(point->y, side, nullptr);
    const UI_REGION square{int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2)};
    screen->Rectangle(screenID, square, kitXorPalette, 1, false, true, &drawArea);
}

void GWIN::SetDocument(ElementListe *list, CutObject *newObject) {
    if (newObject) {
        DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        undoBuffer.Add(MessageText(kTextAddObject), kUndoAddObject);
        undoBuffer.WriteLong(0);
        undoBuffer.WriteLong(newObject->id);
        undoBuffer.WriteLong(0);
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
    } else {
        // A new or loaded drawing: nothing of the one before can be undone or stays picked.
        pickedElementA = nullptr;
        pickedElementB = nullptr;
        undoBuffer.Clear();
        redoBuffer.Clear();
        cutSharedBlock.speedOverride = kFullFeed;
    }
    hitElement = nullptr;
    objectList = list;
    selection.Clear(1);
    if (screenID != ID_NONE) {
        if (restoreView) {
            // Each ruler snaps the value to whole pixels and writes it back.
            if (horizontalRuler) {
                horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &viewScale);
                horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetX);
            }
            if (verticalRuler)
                verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetY);
        } else {
            FitView(0);
        }
        Event(UI_EVENT(CMD_ZOOM_BACK));
    }
    ShowLayersOfNewDrawing();
    if (newObject) selection.Add(newObject);
    DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    UpdateMenuState();
    UpdateStatusText(1);
    restoreView = 0;
}

void GWIN::SetElementAttributes(CutElement *element, uint16_t mask, uint16_t sideFlags,
                                uint16_t value1, int16_t value2, float value3) {
    if (!element) return;
    if (mask & kMaskSideMarks) {
        const uint16_t before = element->flags;
        uint16_t marks = 0;
        if (sideFlags & OF_KERF_INSIDE)
            marks = OF_KERF_INSIDE;
        else if (sideFlags & OF_KERF_OUTSIDE)
            marks = OF_KERF_OUTSIDE;
        element->flags = uint16_t((element->flags & ~(OF_KERF_INSIDE | OF_KERF_OUTSIDE)) | marks);
        // With the option set, a closed contour turns to the sense its kerf side asks for.
        if ((basicOptions & OPT_KERF_DIRECTION) && element->IsClosed()) {
            if ((marks == OF_KERF_INSIDE && (element->flags & OF_COUNTERCLOCKWISE)) ||
                (marks == OF_KERF_OUTSIDE && (element->flags & OF_CLOCKWISE)))
                element->Reverse();
        }
        if (element->flags != before) element->flags |= OF_CHANGED;
    }
    if (element->cornerLoopOptions != value1) {
        element->cornerLoopOptions = value1;
        element->flags |= OF_CHANGED;
    }
    if (element->cornerLoopAngle != value2) {
        element->cornerLoopAngle = value2;
        element->flags |= OF_CHANGED;
    }
    if (element->cornerLoopLength != value3) {
        element->cornerLoopLength = value3;
        element->flags |= OF_CHANGED;
    }
}

// The layer bar scrolls back to its first layer, so that it shows the layers of the new drawing
// from the start.
void GWIN::ShowLayersOfNewDrawing() {
    if (layerBar) layerBar->Event(UI_EVENT(KIT_EVENT_TOP));
}

int GWIN::LoadView(j8ifstream &stream) {
    ViewState v;
    stream.ReadLong(v.scale).ReadLong(v.offsetX).ReadLong(v.offsetY);
    // A short payload is a read error that ends the load as a damaged file; the view stays.
    if (!stream.Good()) return -1;
    // A scale the view cannot divide by, or values that are not numbers, would leave a drawing
    // that cannot be shown: the view stays as it is and the drawing is fitted instead.
    if (!(v.scale > 0) || !std::isfinite(v.scale) || !std::isfinite(v.offsetX) ||
        !std::isfinite(v.offsetY))
        return -1;
    if (!drawingWindow) return 0;
    drawingWindow->viewScale = v.scale;
    drawingWindow->viewOffsetX = v.offsetX;
    drawingWindow->viewOffsetY = v.offsetY;
    if (basicOptions & OPT_RESTORE_VIEW) drawingWindow->restoreView = 1;
    return 0;
}

void GWIN::SaveView(j8ofstream &stream) {
    // Without a drawing window the drawing is written with the view a new window starts with.
    ViewState v{1.0f, 0, 0};
    if (drawingWindow)
        v = {drawingWindow->viewScale, drawingWindow->viewOffsetX, drawingWindow->viewOffsetY};
    stream.WriteLong(v.scale).WriteLong(v.offsetX).WriteLong(v.offsetY);
}

// ---- the view alone ---------------------------------------------------------------------------
// The editor's window overrides these and leaves what it does not take to them. The view by
// itself keeps its device state, its rulers and its picture, and hands the rest to the kit.

EVENT_TYPE GWIN::Event(const UI_EVENT &event) {
    switch (event.type) {
    case EV_DEVICE_ON:
    case EV_DEVICE_OFF:
        state = event.type;
        return event.type;
    default:
        return UIW_WINDOW::Event(event);
    }
}

void *GWIN::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case CMD_REFRESH_VIEW:
        ResetPositionMarkers();
        DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        return data;
    case UIW_RULER::RULER_REGISTER_HORIZONTAL:
        horizontalRuler = static_cast<UIW_RULER *>(data);
        return data;
    case UIW_RULER::RULER_REGISTER_VERTICAL:
        verticalRuler = static_cast<UIW_RULER *>(data);
        return data;
    default:
        return UIW_WINDOW::Information(request, data, objectID);
    }
}

EVENT_TYPE GWIN::MouseEvent(const UI_EVENT &, EVENT_TYPE ccode) {
    return ccode;
}

int GWIN::DrawingToolMouse(const UI_EVENT &, EVENT_TYPE) {
    return 0;
}

int GWIN::MultiPointInput(const UI_EVENT &, EVENT_TYPE) {
    return 0;
}

void GWIN::FollowElementInfoWindow() {}
