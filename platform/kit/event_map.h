// Event maps: how raw device events become the logical events that windows and controls handle.
//
// A table row maps a key (raw code, optionally only with some modifier bits held) for one object
// class, or for every object with ID_WINDOW_OBJECT. Mouse events are mapped by their raw code:
// a pressed or released button gives its down or up event, a held one its drag event, and
// anything else a move. What no row maps keeps its raw type (10 for keys, 30 for the mouse).
#pragma once

#include "platform/kit/event.h"

struct UI_EVENT_MAP {
    int16_t objectID;        // class search number, ID_WINDOW_OBJECT for all, ID_END ends
    EVENT_TYPE logicalValue; // the event the row gives
    EVENT_TYPE eventType;    // raw type it applies to (KIT_EVENT_KEY)
    RAW_CODE rawCode;
    RAW_CODE modifiers; // 0: any; else one of these bits must be held
};

constexpr int16_t ID_END = -1;
constexpr int16_t ID_WINDOW_OBJECT = 2000;

// The kit's default map: Esc, Enter, Tab, F1, Alt+F4 and the cursor keys (grey and keypad).
extern const UI_EVENT_MAP kitEventMapTable[];

// The logical event for event, looking for rows of the given ids first to last (0 ends the list
// early), then ID_WINDOW_OBJECT rows.
EVENT_TYPE MapEvent(const UI_EVENT_MAP *table, const UI_EVENT &event, int16_t id1 = 0,
                    int16_t id2 = 0, int16_t id3 = 0, int16_t id4 = 0, int16_t id5 = 0);
// The logical event of a mouse raw code.
EVENT_TYPE MapMouseCode(RAW_CODE rawCode);
