// GWIN: the drawing window, the one window in which the drawing is shown, zoomed, panned,
// picked and edited. It is at the same time a window of the kit (placed inside the main window
// by the main window's resource description) and an input device that the event manager polls
// on every pass of the main loop. There is exactly one; its constructor stores it in
// `drawingWindow`, through which every other part of the program reaches the view.
//
// The class's operations live in several files: the object itself, its poll, the attaching of
// a drawing and the view chunk here (drawing_window.cpp); the world-to-screen arithmetic
// (view_arithmetic.cpp); the repaint of an area, the status text, the edit-menu state and the
// side-aware primitives (view_services.cpp); the drawing of one element and the hit tests
// (element_drawing.cpp); the paint (painting.cpp); the wire markers, the fit of the view and the
// side offsets (position_markers.cpp). The event handling and the command interface are the
// drawing editor's.
//
// GWIN alone is the view: it paints the drawing as its view stands, keeps its rulers and its
// view chunk, and edits nothing. Its Event keeps the device switched on or off and hands every
// other event to the kit's window; its Information takes the rulers' registration and the grid
// dialog's refresh (a repaint) and hands every other command to the kit's window. So a command
// of the editor, the zoom, a key or a click in the drawing change neither the drawing, the
// selection, the tool nor the view. Its MouseEvent answers the mapped code unchanged, and
// DrawingToolMouse and MultiPointInput take nothing.
// The drawing editor's window (EDITOR_GWIN, editor/drawing_editor.h) derives from it and
// overrides them; the program's loader table builds that one where the resource file names the
// class of the drawing window.
#pragma once

#include <cstdint>

#include "document/point.h"
#include "platform/kit/device.h"
#include "platform/kit/window.h"
#include "view/view_box.h"

class CutElement;
class CutObject;
class EbenenCfg;
class ElementListe;
class j8ifstream;
class j8ofstream;
class UIW_POP_UP_MENU;
class UIW_RULER;
struct ViewPainter;

// Device type of the drawing window.
constexpr DEVICE_TYPE E_DRAWING_WINDOW = 60;
// Class number of the drawing window in the loader's object table.
constexpr int16_t ID_DRAWING_WINDOW = 3507;

// The tool word: exactly one tool value, or 0, plus the two added bits.
enum : uint32_t {
    TW_GOTO_POSITION = 0x8,
    TW_OBJECT = 0x20, // the default
    TW_ELEMENT_INFO = 0x80,
    TW_RENUMBER = 0x100,
    TW_CUT_DIRECTION = 0x400,
    TW_KERF = 0x800, // always together with TW_OBJECT
    TW_POINT = 0x1000,
    TW_PICK_PAIR = 0x2000,
    TW_DRAW = 0x4000,
    TW_KERF_POINT = 0x8000,
    TW_CUT_WAY = 0x10000, // the only value in the high word
    // Added bits, cleared on their own.
    TW_ZOOM_WINDOW = 0x4,     // the next drag draws a zoom rectangle
    TW_ROTATE_HANDLES = 0x40, // the selection frame shows the rotation handles
};

// Flags of GWIN::HitTestObject.
enum : int16_t {
    HIT_KERF = 0x02,          // the kerf paths instead of the contours
    HIT_LINKED_ONLY = 0x04,   // with HIT_KERF: only points with a value and bit 0x4000 or 0x8000
    HIT_KERF_SEGMENTS = 0x08, // with HIT_KERF: the segments of the kerf path too
    HIT_SYNC_ONLY = 0x10,     // only synchronisation points, no segments
};
// Modes of GWIN::HighlightElement: the picked pair in bold with its letter, bold, and plain
// (dotted while pairs are picked or the cut way is edited).
constexpr int16_t HIGHLIGHT_PAIR = 8192;
constexpr int16_t HIGHLIGHT_BOLD = 256;
constexpr int16_t HIGHLIGHT_PLAIN = 1;

// Paint codes of GWIN::DrawItem: whoever changes what the exclusive-or overlay shows erases it
// first and draws it again afterwards.
constexpr EVENT_TYPE GWIN_DRAW_OVERLAY = 10000;
constexpr EVENT_TYPE GWIN_ERASE_OVERLAY = 10001;
constexpr EVENT_TYPE GWIN_REDRAW = 10002;     // the objects again, without background
constexpr EVENT_TYPE GWIN_REDRAW_ALL = 10003; // the whole drawing area
// Paint code of a repaint of the damaged region the event carries.
constexpr EVENT_TYPE GWIN_REDRAW_REGION = 1;

// To GWIN::Information: step back in the view stack or zoom out. To GWIN::Event: the view has
// already changed, repaint the whole window. Every operation that changes the view itself ends
// by sending it to GWIN::Event.
constexpr EVENT_TYPE CMD_ZOOM_BACK = 12209;

// basicOptions bits the drawing window reads and writes.
enum : uint16_t {
    OPT_END_MARKERS = 0x0010,    // the view's end markers, kept over a restart
    OPT_KERF_DIRECTION = 0x2000, // a kerf side reverses a closed contour to fit it
    OPT_RESTORE_VIEW = 0x4000,   // a loaded drawing keeps its stored view
};

// Undo step of an object added to the drawing.
constexpr int16_t kUndoAddObject = 13;
constexpr int kTextAddObject = 205;

// One entry of the zoom history, and the payload of the view chunk "\nLAN".
struct ViewState {
    float scale = 0;   // pixels per millimetre; 0 = an unused entry
    float offsetX = 0; // mm
    float offsetY = 0; // mm
};

// The picked A/B contour pair, shared by the pair tools; shown and forgotten only through
// GWIN::MarkPickedPair.
extern CutElement *pickedElementA;
extern CutElement *pickedElementB;
extern gpoint *pickedPointA;
extern gpoint *pickedPointB;

// Images of "~UI_BITMAP" as the drawing window keeps them: width x height colour indices, row
// by row. The users draw them with fixed sizes, so the size is not kept with the pixels.
using BitmapBuffer = uint8_t *;

// Reads the image of that name from the default resource storage's "~UI_BITMAP" directory into
// a new buffer (delete[]); 1, or 0 with a null buffer when there is no such image.
int LoadResourceBitmap(const char *name, BitmapBuffer *out);

class GWIN : public UI_DEVICE, public UIW_WINDOW {
public:
    GWIN(const char *name, ZIL_STORAGE *storage = nullptr, ZIL_STORAGE_OBJECT *objectFile = nullptr,
         const ObjectTableEntry *objectTable = nullptr,
         const UserFunctionEntry *userTable = nullptr);
    ~GWIN() override;

    // The factory of the loader's object table.
    static UI_WINDOW_OBJECT *New(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                 const ObjectTableEntry *objectTable,
                                 const UserFunctionEntry *userTable);

    // The device's class name; the drawing window has none.
    virtual const char *DeviceClassName() const { return nullptr; }
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // The mouse branch of Event: the pointer, selection, view and element tools (ccode is the
    // mapped event: KIT_EVENT_MOUSE, KIT_EVENT_MOUSE_MOVE, KIT_EVENT_LEFT_DOWN to
    // KIT_EVENT_RIGHT_DOWN); its answer is Event's.
    virtual EVENT_TYPE MouseEvent(const UI_EVENT &event, EVENT_TYPE ccode);
    void Poll() override;
    // Makes list the shown drawing; newObject, when given, has just been added to it and
    // becomes the selection.
    virtual void SetDocument(ElementListe *list, CutObject *newObject);
    // A click on the zero or reference mark with the point, element-info or object tool: 1 when
    // the click took the mark's position.
    virtual int MarkerClick(const UI_EVENT &event);
    virtual void PreviewTransform(float dx, float dy, float cx, float cy, double sine,
                                  double cosine);
    virtual int HitTestObject(CutObject *object, int16_t flags);
    virtual void UpdateMenuState();
    virtual void EnableSelectionItems(UIW_WINDOW *menu, int count, bool hasGroup, bool boxEmpty);
    virtual void DisableSelectionItems(UIW_WINDOW *menu);
    // A press while the drawing tools are active: 1 when the tool used it, 0 when the normal
    // dispatch should go on with it (logicalCode is KIT_EVENT_LEFT_DOWN or KIT_EVENT_RIGHT_DOWN).
    virtual int DrawingToolMouse(const UI_EVENT &event, EVENT_TYPE logicalCode);
    // The same in the pointer mode of the drawing tools: the right button moves the marked points.
    virtual int MultiPointInput(const UI_EVENT &event, EVENT_TYPE logicalCode);
    // Drags the first or last point (hitPoint) of the open contour hitElement onto an end point:
    // dropped on the contour's other end it closes it, on an end of another open contour of the
    // same layer and group it joins the two. 1 when the rubber segment was shown.
    virtual int MovePoint();
    // Cuts hitElement at hitPoint, or at the point (x, y) inserted on the hit segment first: a
    // closed contour is opened there, an open one split in two. Answers 0.
    virtual int InsertPoint(float x, float y);
    virtual void HighlightElement(CutElement *element, const UI_REGION *clip, int16_t mode);
    // Shows the picked pair, one side in each highlight mode (0 forgets that side: its picked
    // point, or with the pick-pair tool its element).
    void MarkPickedPair(int16_t modeA, int16_t modeB);
    // The pick point within pickTolerance of the segment (world mm of an element of that side
    // and layer), and a point inside pickBox; both in the element's own coordinates.
    bool PointNearSegment(float x1, float y1, float x2, float y2, uint16_t sideFlags,
                          const EbenenCfg *layer) const;
    bool PointNearPoint(float x, float y, uint16_t sideFlags, const EbenenCfg *layer) const;
    // The kerf attributes of one element (the results of the kerf compensation dialog).
    virtual void SetElementAttributes(CutElement *element, uint16_t mask, uint16_t sideFlags,
                                      uint16_t value1, int16_t value2, float value3);
    // Formats the selection's text; with show != 0 the status line shows it.
    virtual void UpdateStatusText(int16_t show);
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // Lays the window out as every window is, then its rulers along the top and the left edge
    // of its inside (the scroll bars are support objects and lie outside it), and takes what the
    // rulers leave as drawArea and drawAreaBox.
    void ComputeRegion() override;
    virtual void ResetPositionMarkers();
    virtual void FitView(int16_t flags);
    virtual void ComputeTowerOffsets();
    virtual void UpdatePositionMarkers();
    // Draws or removes (exclusive-or) one wire-position marker: kind 3 side A, 6 side B.
    void DrawPositionMarker(int16_t x, int16_t y, int16_t kind);
    // The selection frame's grips of a world box, and the selection marks of the current tool.
    void ComputeGripBoxes(const Box &box);
    void DrawPointMarkers(const UI_REGION &clip);
    // The cut way of every layer in the overlay (cut_way.cpp).
    void DrawCutWay(const UI_REGION &clip);
    // The cut-way point or segment under the event's position, by the hit members (hitPoint
    // with hitLayer for a layer's start or end point; hitPointList and hitContour name the path);
    // 1 when one was found.
    int HitTestAt(const UI_EVENT &event);
    // A path of at least two points starts at first and ends at last (those given).
    static void SetPathEnds(P_LIST &path, gpoint *first, gpoint *last);
    // The point the first or last point of a path was joined to by the last walk of the cut
    // way; null when none.
    static gpoint *PathJoint(const gpoint *end);
    // The cut-way tool's two loops (cut_way_editing.cpp): a drag of the picked cut-way point or
    // segment, or of a path's joint along the kerf path (point: the picked point when it ends its
    // path); the input of a new path from start to end (null: to another element). Each answers
    // 1 when the pointer moved.
    int DragPickedPoint(const UI_EVENT &event, EVENT_TYPE logicalCode, gpoint *point);
    int InputPointList(CutElement *element, gpoint *start, gpoint *end);
    // The element whose contour holds the point; null when none.
    CutElement *ElementContainingPoint(const gpoint *point) const;
    // The contour point of the element that a joined kerf point stands for; any other point
    // answers itself.
    static gpoint *JoinedPoint(const CutElement *element, gpoint *point);
    // True unless the cut-way tool has a cut-way point or segment picked; then true only for the
    // picked points.
    bool CutWayFilter(const void *point) const;

    // The view chunk "\nLAN": scale, offset x, offset y of `drawingWindow`.
    static int LoadView(j8ifstream &stream);
    static void SaveView(j8ofstream &stream);

    // --- View arithmetic (view_arithmetic.cpp) ---
    int16_t UnitsToPixels(float length) const;
    float PixelsToUnits(int16_t pixels) const;
    float PixelsToUnitsF(float pixels) const;
    int16_t WorldToScreenX(float x) const;
    int16_t WorldToScreenY(float y) const;
    float WorldToScreenXF(float x) const;
    float WorldToScreenYF(float y) const;
    float ScreenToWorldX(int16_t px) const;
    float ScreenToWorldY(int16_t py) const;
    float ScreenToWorldXF(float px) const;
    float ScreenToWorldYF(float py) const;
    // Side offsets of the machine views (0 in the plain view).
    float TowerOffsetX(uint16_t sideFlags, const EbenenCfg *layer) const;
    float TowerOffsetY(uint16_t sideFlags, const EbenenCfg *layer) const;
    int16_t WorldToScreenXSide(float x, uint16_t sideFlags, const EbenenCfg *layer) const;
    int16_t WorldToScreenYSide(float y, uint16_t sideFlags, const EbenenCfg *layer) const;
    float WorldToScreenXFSide(float x, uint16_t sideFlags, const EbenenCfg *layer) const;
    float WorldToScreenYFSide(float y, uint16_t sideFlags, const EbenenCfg *layer) const;
    float ScreenToWorldXSide(int16_t px, uint16_t sideFlags, const EbenenCfg *layer) const;
    float ScreenToWorldYSide(int16_t py, uint16_t sideFlags, const EbenenCfg *layer) const;
    float ScreenToWorldXFSide(float px, uint16_t sideFlags) const;
    float ScreenToWorldYFSide(float py, uint16_t sideFlags) const;
    ViewPoint WorldToScreenPoint(ViewPoint world, uint16_t sideFlags) const;
    ViewPoint ContourPointToScreen(const gpoint &point, uint16_t sideFlags) const;
    ViewPoint ScreenToWorldPoint(ViewPoint screen, uint16_t sideFlags) const;
    Box WorldBoxToScreen(const Box &world, uint16_t sideFlags) const;
    Box ScreenBoxToWorld(const Box &screen, uint16_t sideFlags) const;
    ViewPoint ShiftToFace(ViewPoint screen, uint16_t sideFlags) const;
    ViewPoint ShiftFromFace(int16_t x, int16_t y, uint16_t sideFlags) const;
    // Grid snapping (gridStepX, gridStepY, gridFlags).
    float SnapX(float x) const;
    float SnapY(float y) const;
    float ScreenToSnappedX(int16_t px) const;
    float ScreenToSnappedY(int16_t py) const;
    int16_t SnapPixelX(int16_t px) const;
    int16_t SnapPixelY(int16_t py) const;
    // True in the machine and the 3D view, where the side offsets apply.
    static bool MachineView();

    // --- View services (view_services.cpp) ---
    // Repaints the screen area of a world box (null: the selection's) and the selection.
    void RedrawArea(const Box *box, int16_t keepOverlay);
    // Whether a primitive of the side flags (1 A, 2 B, 5 the B copy at the B face) is drawn.
    static bool SideVisible(int16_t flags);
    static bool DrawBothSides(int16_t flags);
    void DrawImage(ZIL_SCREENID screen, float x, float y, int width, int height, int16_t flags,
                   const UI_PALETTE *palette, const UI_REGION &clip, BitmapBuffer image);
    void DrawQuad(ZIL_SCREENID screen, const ViewPoint points[4], int16_t flags,
                  const UI_PALETTE *palette, int width, bool exclusiveOr, const UI_REGION &clip);
    void DrawShiftedLine(ZIL_SCREENID screen, float x1, float y1, float x2, float y2, int16_t flags,
                         const UI_PALETTE *palette, int width, bool exclusiveOr,
                         const UI_REGION &clip);
    void DrawBox(ZIL_SCREENID screen, const Box &box, int16_t flags, const UI_PALETTE *palette,
                 int width, bool fill, bool exclusiveOr, const UI_REGION &clip);
    void DrawFrame(ZIL_SCREENID screen, const Box &box, const UI_PALETTE *palette, int width,
                   bool exclusiveOr, const UI_REGION &clip);
    void DrawDimension(ZIL_SCREENID screen, float x1, float y, float x2, const char *text,
                       const UI_REGION &clip);
    // Opens, replaces or closes the coordinate-entry window of the drawing tool drawMode.
    void ShowToolPositionWindow();

    // --- Picking and selection handles (picking.cpp) ---
    // The pick window around a screen point: pickPoint, pickBox and pickTolerance.
    void SetPickPoint(int16_t px, int16_t py);
    // What lies under a mouse event: 1 when an object was hit (the hit members tell which) or a
    // rubber band selected something, else 0. flags 0x01 allows the band on empty background,
    // 0x02 skips the pixel test; every object hit test gets the flags too.
    int PickAt(const UI_EVENT &event, EVENT_TYPE logicalCode, int16_t flags);
    // The handle of the selection frame under a screen point: 0 to 7 (gripBox), 8 the rotation
    // centre, -1 none; 256 added when found at the B face. Callers pass recursive = 0.
    int HitSelectionHandle(ViewPoint point, int recursive);
    // ComputeGripBoxes and DrawPointMarkers (declared with the paint) live there too.

    // --- Modal mouse loops (mouse_loops.cpp, transform_loops.cpp, tracking_loops.cpp) ---
    // The next event of a loop and its logical code; a program command (type above 9999) also
    // goes to the window manager. Without wait an empty queue answers 0 after a short idle.
    EVENT_TYPE NextEvent(UI_EVENT &event, bool wait = true);
    // The common answer of every loop to EV_AUTO_SCROLL: the view moves by the step in pixels
    // and the window is repainted.
    void AutoScroll(const UI_EVENT &event);
    int RotateByMouse(const UI_EVENT &event, EVENT_TYPE logicalCode, int handle,
                      const Box &selectionBox, double &angle);
    int MoveByMouse(const UI_EVENT &event, EVENT_TYPE logicalCode, Box &frame);
    int StretchByMouse(const UI_EVENT &event, EVENT_TYPE logicalCode, int handle, Box &frame);
    // A rubber line from the event position; 1 drawn, 0 ended within the drag threshold, -1
    // cancelled. end, when given, gets the screen point the line ended at (the start for 0).
    int TrackLine(const UI_EVENT &event, uint16_t flags, ViewPoint *end = nullptr);
    int DragPoints(const UI_EVENT &event);
    int DragMarker(const UI_EVENT &event, EVENT_TYPE logicalCode, ViewPoint &point,
                   uint16_t sideFlags);
    // A rubber band from the event position; 1 when it is at least 3 x 3 pixels. With
    // clickAndClick a release within the drag threshold leaves the band following the pointer
    // until the next left press; the right button or Esc then takes it back (answer 0).
    int TrackRubberBand(const UI_EVENT &event, EVENT_TYPE logicalCode, UI_REGION &band, int snap,
                        bool clickAndClick = false);
    int ZoomToRubberBand(const UI_EVENT &event, EVENT_TYPE logicalCode);
    void PickPoint(const UI_EVENT &event, float &x, float &y);

    UI_DEVICE *inputDevice = nullptr;
    CutElement *hitElement = nullptr;
    UI_REGION drawArea{}; // screen pixels; left and top are the view's origin
    Box drawAreaBox{};    // the same, as floats
    gpoint *hitSegmentStart = nullptr;
    gpoint *hitSegmentEnd = nullptr;
    void *hitPoint = nullptr; // a contour point or a point held by a layer record
    EbenenCfg *hitLayer = nullptr;
    uint32_t toolWord = TW_OBJECT;
    int16_t drawMode = 0;    // the drawing tool 10301 to 10307 while toolWord is TW_DRAW
    float viewScale = 1.0f;  // pixels per millimetre
    float viewOffsetX = 0;   // mm: minus the world x at the left edge of the drawing area
    float viewOffsetY = 0;   // mm: minus the world y at the top edge of the drawing area
    int16_t restoreView = 0; // the next SetDocument keeps a loaded view instead of fitting
    CutElement *editElement = nullptr; // changed by a modal tool; the hit tests skip it
    ViewPoint toolMarkPoint{-1, -1};   // screen pixels; (-1, -1) = none
    UI_WINDOW_OBJECT *toolPositionFields[6] = {};
    // The child rulers -13 and -14; null when the window has none.
    UIW_RULER *horizontalRuler = nullptr;
    UIW_RULER *verticalRuler = nullptr;
    ElementListe *objectList = nullptr;
    // mm: [0], [1] the A tower plane; [2], [3] the B tower plane; [4], [5] the A face of the
    // block; [6], [7] its B face.
    float towerOffset[8] = {};
    int16_t viewStackTop = 0; // 0 = the fitted view
    ViewState viewStack[10];
    Box gripBox[8]{}; // screen pixels: corners from top-left clockwise, then edge middles
    uint8_t gripDisabled[8] = {};
    ViewPoint rotateCentre{0, 0}; // world
    BitmapBuffer rotateImage[5] = {};
    int16_t scrollUpdate = 0; // 1 horizontal, 2 vertical scroll bar to bring up to date
    Box pickBox{};            // world
    float pickTolerance = 0;  // mm
    ViewPoint pickPoint{0, 0};
    BitmapBuffer refMarkerImage = nullptr;
    BitmapBuffer zeroMarkerImage = nullptr;
    ViewPoint markerPoint{0, 0};
    ViewPoint measureStart{0, 0};
    ViewPoint measureEnd{0, 0};
    P_LIST *hitPointList = nullptr;
    int16_t hitContour = 0;
    int16_t drawSide = 0; // 0 side A, 0x10 side B
    int16_t wireMarkerPos[4] = {};

    // The blink timer of the picked pair (hundredths of a second).
    uint32_t lastBlink = 0;

protected:
    // Poll, with the renumbering tool: the modeless element-info window follows the drawing (the
    // editor's window has one; the view alone does nothing).
    virtual void FollowElementInfoWindow();

private:
    // The whole-pixel shift from the plain position to a block face: 4 the A face, 6 the B face.
    ViewPoint FaceShift(int face) const;
    // SetDocument: the layer bar shows the layers of the new drawing from the first one on.
    void ShowLayersOfNewDrawing();
    void BlinkPickedPair();
    // The steps of the paint (painting.cpp).
    void PaintGrid(const UI_REGION &area, const UI_REGION &clip, bool visible);
    void PaintFrames(const ViewPainter &p);
    void PaintMachineFrame(const ViewPainter &p);
    void PaintObjects(const ViewPainter &p);
    void PaintOverlay(const ViewPainter &p, int16_t action);
    void DrawPickedPoint(const gpoint *point, const CutElement *element);
};

// The one drawing window, while it exists.
extern GWIN *drawingWindow;

// The selection's text as GWIN::UpdateStatusText last formatted it.
constexpr int kStatusTextSize = 160;
extern char statusTextBuffer[kStatusTextSize];
// Set while a renumbering run of the cut order is active; the undo and redo items stay off.
extern int16_t renumberRunActive;
// The open coordinate-entry window of a drawing tool, or null; made by name through
// makeToolPositionWindow, which the coordinate-entry window's own code sets (null: none is made).
extern UIW_WINDOW *toolPositionWindow;
extern UI_WINDOW_OBJECT *(*makeToolPositionWindow)(const char *name);
