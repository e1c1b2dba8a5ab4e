// The running sense of a contour: clockwise or counter-clockwise.
#pragma once

#include <cstdint>

#include "document/point.h"

class Element;

// Object flags of an element that the orientation reads and sets.
enum : uint16_t {
    OF_CLOSED = 0x0001,           // the last point repeats the first
    OF_CLOCKWISE = 0x0004,        // the contour runs clockwise
    OF_COUNTERCLOCKWISE = 0x0008, // the contour runs counter-clockwise
};

// Sets OF_CLOCKWISE or OF_COUNTERCLOCKWISE in flags (an element's object flags, of which
// OF_CLOSED is read) when neither is set yet; otherwise changes nothing. The sense comes from
// the sum of the turns of the rays from the first point to all others, so it also answers for
// open and self-touching outlines.
void ContourOrientation(const P_LIST &contour, uint16_t &flags);
// The same on an element's contour and flags.
void ContourOrientation(Element &element);
