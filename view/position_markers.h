// The wire-position markers and the zero and reference marks of the drawing window: what the
// operations of position_markers.cpp share with the rest of the program.
#pragma once

#include <cstdint>

class GWIN;
class HW;
struct Box;

// Marker kinds, which are also their colours: side A and side B.
constexpr int16_t MARKER_SIDE_A = 3;
constexpr int16_t MARKER_SIDE_B = 6;

// How far the view's auto-scroll may go: the part of the world that fitting the whole drawing
// shows (in the cut-way tool with the cut ways). Empty when there is nothing to show.
Box ScrollExtent(GWIN &w);

// Moves the zero point of the machine by (dx, dy) millimetres, as a drag of the zero mark does;
// the move is taken only when the new zero point lies within the travel on both axes. 1 when
// taken, else 0 (the zero point stays).
int MoveZeroPoint(HW &hw, float dx, float dy);

// The information window of the zero point (resource "INFO_NP", kind 1) or of the reference
// point ("INFO_REF", kind 3), run modally by a click with the element-info tool. Null until that
// window exists: the click then shows nothing.
extern void (*showPointInfoWindow)(const char *resource, int16_t kind);
