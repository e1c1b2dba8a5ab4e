// The small windows that steer the drawing tools: the tools palette, the option dialogs of the
// circle, rounding and chamfer tools, the typed circle and rectangle, the dialogs that edit one
// contour point or move all marked points, and the coordinate-entry window that sits beside the
// drawing while the line, rectangle or circle tool is active.
//
// Each dialog takes its values on OK, closes on OK or on the kit's cancel code by putting the
// close event at the front of the queue, and hands everything else to the kit window.
#pragma once

#include <cstdint>

#include "platform/kit/window.h"

class UIW_BUTTON;

// Events of the tool windows.
constexpr EVENT_TYPE CMD_DRAW_FROM_FIELDS = 12022; // coordinate-entry window: draw what it shows
constexpr EVENT_TYPE CMD_CIRCLE_BY_DIAMETER = 12016;
constexpr EVENT_TYPE CMD_CIRCLE_BY_RADII = 12017;
constexpr EVENT_TYPE CMD_POINTS_ABSOLUTE = 12012;
constexpr EVENT_TYPE CMD_POINTS_RELATIVE = 12013;
constexpr EVENT_TYPE CMD_TOOL_PALETTE_DEFAULT = 12218;

// The drawing tools' options; they live for the run.
extern int16_t circleSegments;   // at least 3
extern int16_t circleStartAngle; // degrees
extern int16_t circleEndAngle;   // degrees; equal to the start angle: a full circle
extern int16_t circleClockwise;  // 1 clockwise, 0 counter-clockwise
extern float roundingRadius;     // mm
extern int16_t roundingMarkCentre;
extern float chamferLengthA; // mm
extern float chamferLengthB; // mm

// The palette of drawing tools beside the draw button it was opened for.
class DRAW_DIALOG : public UIW_WINDOW {
public:
    explicit DRAW_DIALOG(UIW_BUTTON *drawButton);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Runs the palette modally (it is kept, not deleted, afterwards) until a tool is chosen
    // (after the options of the circle, rounding and chamfer tools) or the palette is left;
    // the chosen tool code, which the drawing window takes as its drawing mode. While it runs,
    // a further Run opens nothing and gives the tool chosen so far.
    int16_t Run(UI_WINDOW_OBJECT *owner);
    // Puts the palette beside the draw button, wholly on the screen.
    void PlaceBesideButton();
    // Shows the chosen tool's button pressed and the others raised.
    void ShowChosenTool();

    UIW_BUTTON *drawButton;
    int16_t chosenTool = CMD_TOOL_PALETTE_DEFAULT;
    bool running = false; // Run is under way
};

// The circle tool's segment count, start angle and sense.
class CIRCLE_DIALOG : public UIW_WINDOW {
public:
    CIRCLE_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// The rounding tool's radius and whether the centre is marked.
class RUNDEN_DIALOG : public UIW_WINDOW {
public:
    RUNDEN_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// The chamfer tool's two lengths.
class FASEN_DIALOG : public UIW_WINDOW {
public:
    FASEN_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// A circle or an ellipse (arc) by typed values; the caller's centre and radii are written on OK.
class DRAW_CIRCLE : public UIW_WINDOW {
public:
    DRAW_CIRCLE(float *centreX, float *centreY, float *radiusX, float *radiusY);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    float *centreX, *centreY, *radiusX, *radiusY;
    int16_t mode = 0; // 0 circle by diameter, 1 ellipse by radii
};

// A rectangle by typed corners or by one corner and its size; the caller's corners are written
// on OK.
class DRAW_RECT : public UIW_WINDOW {
public:
    DRAW_RECT(float *x1, float *y1, float *x2, float *y2);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    float *x1, *y1, *x2, *y2;
    float height = 0, width = 0;
    // Fields 308, 309, 380, 381, 302, 303.
    UI_WINDOW_OBJECT *fields[6] = {};
};

// Edits the drawing window's hit point, or offers the point operations at the marked place.
// Made once and kept; Prepare is its start before every run.
class POINT_DIALOG : public UIW_WINDOW {
public:
    POINT_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Result 0, the buttons made selectable by the hit, the position in fields 302 and 303.
    void Prepare();
    // Prepares, shows and runs the dialog modally; the result code.
    int16_t Run(UI_WINDOW_OBJECT *owner);
    float X() const;
    float Y() const;

    int16_t result = 0;
    UI_WINDOW_OBJECT *fieldX = nullptr;
    UI_WINDOW_OBJECT *fieldY = nullptr;
    UI_REGION fullSize{};
};

// Moves all marked points of the selected objects to typed positions or by a typed offset, as
// one undo step. Made once and kept; Prepare is its start before every run.
class MULTI_POINT_DIALOG : public UIW_WINDOW {
public:
    MULTI_POINT_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Result 0 and the mean of the marked points in fields 302 and 303.
    void Prepare();
    // Prepares, shows and runs the dialog modally; the result code (10001 after OK).
    int16_t Run(UI_WINDOW_OBJECT *owner);

    int16_t result = 0;
    UI_WINDOW_OBJECT *fieldX = nullptr;
    UI_WINDOW_OBJECT *fieldY = nullptr;
};

// Moves every marked point of the first element of each selected object: to x and/or y
// (absolute) or by dx, dy. One undo step; false (and no step) when nothing is to be done.
bool MoveMarkedPoints(bool absolute, float x, float y, bool setX, bool setY);

// The coordinate-entry window of the line ("L_RES"), circle ("C_RES") and rectangle ("R_RES")
// tools. It is not added to the window manager by itself: the drawing window puts it into the
// main window.
class pos_win : public UIW_WINDOW {
public:
    explicit pos_win(const char *name);
    ~pos_win() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void ReadFields();
    void WriteFields();
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    float e[6] = {};
};

// The start point picked in the drawing goes into the open coordinate-entry window (fields 380
// and 381), which then recomputes what depends on it; nothing without an open window.
void SetToolPositionStart(float x, float y);

// Makes the coordinate-entry window for the drawing window (makeToolPositionWindow).
UI_WINDOW_OBJECT *MakeToolPositionWindow(const char *name);
// Sets the hooks of the drawing window that these windows serve.
void InstallToolDialogs();

// Field user functions: a stepped, entered or left field tells its window (spincallback) or
// the outermost window (spincallback2, also when drawn as current) that it changed.
EVENT_TYPE spincallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE spincallback2(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
