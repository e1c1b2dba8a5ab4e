// The windows beside three tools of the drawing window: the cut-way window, which resets the
// cut ways; the kerf-point dialog, which removes all synchronisation points; and the modeless
// contour-offset window, which shifts a contour, or a stretch of an A/B pair between two
// synchronisation points, sideways as one undo step.
#pragma once

#include <cstdint>

#include "platform/kit/window.h"

class Element;

// Commands of the windows.
constexpr EVENT_TYPE CMD_CUT_WAY_CLEAR_LINKS = 12020;
constexpr EVENT_TYPE CMD_CUT_WAY_REDRAW = 12021;
constexpr EVENT_TYPE CMD_OFFSET_SELECTED_POINTS = 12025;
constexpr EVENT_TYPE CMD_OFFSET_BETWEEN_SYNC = 12026;
constexpr EVENT_TYPE CMD_OFFSET_APPLY = 10010;

// Pick states of the contour-offset window, set by the kerf-point tool as it picks points.
enum : int16_t {
    OFFSET_PICKS_DROPPED = -1,
    OFFSET_PICK_NONE = 0,
    OFFSET_PICK_FIRST = 1,
    OFFSET_PICK_SECOND = 2,
    OFFSET_PICK_DISTANCE = 3,
};

// The open cut-way window, or null; the drawing window tests it before sending it anything.
extern UIW_WINDOW *cutWayDialog;
// The open contour-offset window in the main window, or null; it clears the pointer when it
// goes, and takes keys before the main window does.
extern UIW_WINDOW *contourOffsetWindow;

class CUTWAY_DIALOG : public UIW_WINDOW {
public:
    CUTWAY_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    int16_t searchCounter = 0;
};

class KORR_POINT_DIALOG : public UIW_WINDOW {
public:
    KORR_POINT_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

class KOFFSET_WIN : public UIW_WINDOW {
public:
    // addToScreen: centred on the window manager; the main window adds it to itself instead.
    explicit KOFFSET_WIN(bool addToScreen = true);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Greys or frees the fields and the apply button as the input stands.
    void CheckFields();
    // Shifts the element by the typed distance as one undo step; false when nothing happened.
    bool Apply();
    bool BetweenSyncPoints() const;

    UI_WINDOW_OBJECT *modeButtons[2] = {}; // 389, 390
    Element *element = nullptr;
    int16_t firstOrdinal = -1;
    int16_t secondOrdinal = -1;
    int16_t pickState = OFFSET_PICK_NONE;
};

// Empties every lead-in and lead-out of the drawing; with clearLinks also the values stored in
// the contour points, so that no point leads to another element any more.
void ResetCutWays(bool clearLinks);
// Removes every synchronisation point mark; every element is marked changed.
void RemoveSyncPoints();

// The contour-offset window as the main window puts it into itself (its maker of the window).
UIW_WINDOW *MakeContourOffsetWindow();
