// The compiled-in set of mouse pointer images "UI_MOUSE". Every image is a record of bytes: hot x,
// hot y, width and height (one byte each), then width x height colour indices row by row, 0xFF
// where the screen shows through.
#pragma once

#include "platform/kit/kit_codes.h"

#include <cstdint>
#include <vector>

// Pointer images the program asks the mouse device for. The kit's images run from -1224 to
// -1220 and from -1213 to -1200; ids of that range without a picture of their own show the arrow.
constexpr EVENT_TYPE POINTER_NORMAL = -1200;
constexpr EVENT_TYPE POINTER_TEXT = -1201;
constexpr EVENT_TYPE POINTER_BUSY = -1202;
constexpr EVENT_TYPE POINTER_MOVE = -1203;
constexpr EVENT_TYPE POINTER_SIZE_WE = -1204;
constexpr EVENT_TYPE POINTER_SIZE_NS = -1205;
constexpr EVENT_TYPE POINTER_SIZE_NWSE = -1206;
constexpr EVENT_TYPE POINTER_SIZE_NESW = -1207;
constexpr EVENT_TYPE POINTER_POSITION = -1208;
constexpr EVENT_TYPE POINTER_ZOOM = -1220;
constexpr EVENT_TYPE POINTER_TRACK = -1221;
constexpr EVENT_TYPE POINTER_LINK = -1222;

// True for the identifiers of the kit's pointer images.
inline bool IsPointerImage(EVENT_TYPE id) {
    return (id >= -1224 && id <= -1220) || (id >= -1213 && id <= -1200);
}

struct PointerImageSet {
    const char *name;
    // The record of an image, or null for an identifier outside the set's range.
    const std::vector<uint8_t> *Find(EVENT_TYPE id) const;
};

// The set "UI_MOUSE", built the first time it is asked for.
const PointerImageSet *MousePointerImages();
