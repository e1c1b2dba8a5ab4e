// The information windows of the drawing editor: the object information of one element (or,
// without an element, the drawing information with its estimated cutting time), the window of
// the zero point or the reference point, the modeless cut-order window of one element, and the
// modeless window of a renumbering run.
#pragma once

#include <cstdint>

#include "platform/kit/window.h"

class CutElement;

// Element flags of the two check boxes of the object information.
enum : uint16_t {
    OF_INFO_FLAG_1 = 0x1000,
    OF_INFO_FLAG_2 = 0x2000,
};
constexpr EVENT_TYPE CMD_APPLY = 10010;
// Kinds of POINT_INFO.
enum : int16_t {
    POINT_ZERO = 1,
    POINT_REFERENCE = 3,
};

// The open cut-order window (it takes keys before the main window does) and the open
// renumbering window, null when none (each clears its pointer when it goes), and the next
// number a renumbering run hands out.
extern UI_WINDOW_OBJECT *elementInfoWindow;
extern UI_WINDOW_OBJECT *renumberWindow;
extern int16_t renumberNext;

// The estimated cutting time of the drawing in seconds: a simulation of the cut run that only
// adds up time, with run state, options and axis positions given back afterwards. Tests may
// put something in its place.
extern double (*drawingTimeEstimate)();
double EstimateDrawingTime();

// Hours, minutes and whole seconds of a time in seconds.
struct HoursMinutesSeconds {
    int16_t hours, minutes, seconds;
};
HoursMinutesSeconds SplitTime(double seconds);

// Ways in for the drawing window and the object list: the object information of an element
// (the drawing information for null), run modally; the zero point or reference point
// information, run modally; the cut-order and the renumbering window, opened once and kept in
// elementInfoWindow and renumberWindow (an open one is brought back).
class Element;
void OpenElementInfo(Element *element);
void OpenPointInfo(int16_t kind);
void OpenCutOrderWindow(CutElement *element);
void OpenRenumberWindow();

class ELEMENT_INFO : public UIW_WINDOW {
public:
    // With an element the object information ("OBJECT_INFO_DIALOG"), without the drawing
    // information ("ELEMENT_INFO_DIALOG"); added centred to the window manager.
    explicit ELEMENT_INFO(CutElement *element);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    CutElement *element;
    // The A and the B contour; both the element when it is unpaired.
    CutElement *ContourA() const;
    CutElement *ContourB() const;

private:
    void Refresh();
    void Take();
    void ShowDrawingInformation();
    bool complete = false;
};

class POINT_INFO : public UIW_WINDOW {
public:
    // "INFO_NP" or "INFO_REF"; kind POINT_ZERO or POINT_REFERENCE.
    POINT_INFO(const char *name, int16_t kind);
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

class REIHE_INFO : public UIW_WINDOW {
public:
    explicit REIHE_INFO(CutElement *element);
    ~REIHE_INFO() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;

    CutElement *element;
};

class RENUMBER : public UIW_WINDOW {
public:
    RENUMBER();
    ~RENUMBER() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *countField = nullptr; // 380
    UI_WINDOW_OBJECT *leftField = nullptr;  // 381
};
