// GWIN::Event: the drawing window's event handling. Keys, scrolling, nudging the selection with
// the arrow keys, deleting by keyboard, the contour walk, the window's geometry and the
// scroll-bar update at the end of every event; the mouse goes on to GWIN::MouseEvent.
#pragma once

#include "platform/kit/event.h"
#include "platform/kit/event_map.h"

// Logical events of the drawing window's own key rows.
constexpr EVENT_TYPE EV_NUDGE_UP = 1060;
constexpr EVENT_TYPE EV_NUDGE_DOWN = 1061;
constexpr EVENT_TYPE EV_NUDGE_LEFT = 1062;
constexpr EVENT_TYPE EV_NUDGE_RIGHT = 1063;
// A key of the drawing window's event handler that it did not take.
constexpr EVENT_TYPE EV_NOT_TAKEN = -2;
// Sent by the cut-order window's owner: the window shows the element again.
constexpr EVENT_TYPE EV_INFO_WINDOW_REFRESH = 12212;

// The key rows of the drawing window's class (Shift+grey, Alt and Ctrl+grey arrows).
extern const UI_EVENT_MAP drawingWindowEventMap[];

// How long the contour walk shows the start and each step (milliseconds), and its step.
constexpr int kWalkStartMs = 500;
constexpr int kWalkStepMs = 50;
constexpr float kWalkStepPixels = 20.0f;
constexpr float kWalkZoomFactor = 1.5f;
