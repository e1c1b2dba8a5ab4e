// The layer bar: a narrow vertical control of the main window with one cell per layer of the
// drawing (256 layers, layer 0 shown as 256). A cell tells whether the layer is in use, whether
// its elements are drawn, and which contour sides (A, B) are drawn; the view asks the bar before
// it draws or picks an element. Clicking a cell
// shows or hides its layer, Alt+click makes it the layer new elements go on, the A and B
// buttons switch the sides, and the "<" button opens a pop-up with all 256 layers (with Ctrl:
// with each layer's element count).
//
// The cells, the current layer and the redraw request are the layer list's (document/layer.h):
// the document marks layers as they come into use and go out of use, and the geometry and the
// cut run read the cells there. EBENEN is the view of that state with its queries; CUTEBENEN the
// control, which changes the state through the layer list. `layerBar` is never null: until the
// main window's bar exists (and after it is gone) a bar of its own stands in.
//
// Events the bar posts (at the end of the queue): EV_LAYER_SELECTED with the value in the raw
// code, as int16_t: the layer after it was shown or hidden (the pop-ups also after a layer was
// made current), -1 side A toggled, -2 side A was the only side and the bar switched to side B,
// -3 side B toggled, -4 side B was the only side and the bar switched to side A.
#pragma once

#include "document/layer.h"
#include "document/program_events.h"
#include "platform/kit/window.h"

#include <cstdint>

class Element;
class ZIL_STORAGE;
class ZIL_STORAGE_OBJECT;
struct ObjectTableEntry;
struct UserFunctionEntry;

// The bits of a layer's cell (CELL_SHOWN, CELL_FREE, CELL_SIDE_A, CELL_SIDE_B,
// CELL_NEW_IN_USE): document/layer.h.

constexpr int16_t ID_CUTEBENEN = 3511;
// EV_LAYER_SELECTED and EV_REFRESH: program_events.h.
constexpr EVENT_TYPE CMD_LAYERS_ALL_ON = 10215;
constexpr EVENT_TYPE CMD_LAYERS_ALL_OFF = 10216;
// Commands of the pop-ups' buttons: all layers on, all off.
constexpr EVENT_TYPE CMD_POPUP_ALL_ON = 12016;
constexpr EVENT_TYPE CMD_POPUP_ALL_OFF = 12017;

class EBENEN : public UI_WINDOW_OBJECT {
public:
    EBENEN();
    ~EBENEN() override;
    EBENEN(const EBENEN &) = delete;
    EBENEN &operator=(const EBENEN &) = delete;

    // Non-zero when the layer's cell is shown.
    virtual int16_t LayerShown(uint8_t layer) = 0;
    // 1 when the element's layer is shown together with the element's side (CELL_SIDE_B for a B
    // contour, else CELL_SIDE_A); 0 otherwise, and for null.
    virtual int16_t ObjectVisible(const Element *element) = 0;
    // Every cell back to CELL_FREE, and the cells repainted (the drawing was cleared).
    virtual void ResetCells() = 0;

    // A free layer's cell becomes CELL_NEW_IN_USE, whatever the side buttons show; a layer in
    // use loses everything but CELL_FREE. Each sets redrawNeeded when it changes a cell. The
    // layer list's marks (EbenenListe::MarkLayerUsed and MarkLayerFree).
    void MarkLayerUsed(uint8_t layer);
    void MarkLayerFree(uint8_t layer);

    uint8_t firstLayer = 1;   // the layer of the first cell; wraps modulo 256
    uint8_t visibleCount = 0; // cells that fit, computed when painting
    // The layer list's state as every bar shows it: the redraw request (set by the marks,
    // cleared by painting), the 256 cells and the layer new elements go on.
    uint8_t &redrawNeeded = layerList.cellsChanged;
    uint16_t (&cells)[256] = layerList.cells;
    UI_REGION cellArea{};
    UI_REGION backButton{};
    UI_REGION forwardButton{};
    uint8_t &currentLayer = layerList.currentLayer;
};

class CUTEBENEN : public EBENEN {
public:
    CUTEBENEN();
    CUTEBENEN(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~CUTEBENEN() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE MapEvent(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;
    void MoveOrSize(const UI_REGION &newRegion) override;

    int16_t LayerShown(uint8_t layer) override;
    int16_t ObjectVisible(const Element *element) override;
    void ResetCells() override;

    // The areas from the bar's region.
    void Layout();
    // Cell k (0 to visibleCount - 1) on the screen, and the cell under a pixel (-1: none).
    UI_REGION CellRegion(int k) const;
    int CellAt(UI_POSITION p) const;
    // Repaints the cell area, or one cell.
    void RepaintCells();
    void RepaintCell(int k);

    UI_REGION sideAButton{};
    UI_REGION sideBButton{};
    uint8_t backPressed = 0;
    uint8_t forwardPressed = 0;
    uint8_t sideAShown = 1;
    uint8_t sideBShown = 1;
    UI_REGION infoButton{};
    uint8_t popupOpen = 0;

private:
    void Init();
    void Scroll(EVENT_TYPE ccode);
    void PageButton(bool forward);
    void SideButton(bool sideB);
    void OpenPopup(bool counts);
    void Repaint(const UI_REGION &area);
    struct StandIn {};
    explicit CUTEBENEN(StandIn);
    bool standIn = false; // the bar of its own that stands in while the main window has none
    friend EBENEN &StandInLayerBar();
};

// The pop-up with all 256 layers as a grid of cells (20 to a row, in the order 1 to 255, 0),
// built from the resource "EBENENANZEIGE" over the drawing window's drawing area. A press on a
// cell shows or hides a layer in use; with Alt it makes the layer current; its two buttons
// switch all layers on or off. OK and Esc close it.
class EBENENANZEIGE : public UIW_WINDOW {
public:
    explicit EBENENANZEIGE(EBENEN *bar);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Cell i of the grid (0 to 255: layers 1 to 255, then 0), and the layer under a pixel (-1).
    virtual UI_REGION GridCell(int i) const;
    int LayerAt(UI_POSITION p) const;

protected:
    void DrawCell(int i);
    virtual void DrawCellLabel(int layer, const UI_REGION &cell, bool shown);
    EBENEN *bar;
    int perRow = 20, cellWidth = 21, cellHeight = 15, gapX = 5, gapY = 5;
};

// The same pop-up with the element count of each layer: 16 cells to a row, labelled
// "layer/count"; a narrow drawing area is widened to hold the grid.
class EBENENCNTANZEIGE : public EBENENANZEIGE {
public:
    explicit EBENENCNTANZEIGE(EBENEN *bar);
    UI_REGION GridCell(int i) const override;

protected:
    void DrawCellLabel(int layer, const UI_REGION &cell, bool shown) override;
};

// The main window's layer bar; never null.
extern EBENEN *layerBar;

// Hands EV_REFRESH to the layer bar, which repaints when a cell changed; counted, so that the
// callers' tests can see that they asked.
void LayerBarRefresh();
extern int layerBarRefreshes;
