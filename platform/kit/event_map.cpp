// Event maps.
#include "platform/kit/event_map.h"

// Turns raw key and mouse events into logical ones. MapEvent passes mouse events to MapMouseCode,
// which goes by the button bits, and looks keys up in a table, one id after the other, so the
// first matching row of the earliest id wins. Several codes may give one logical event, as 0x48E0
// and 0x4800 both give up. A table must close with an ID_END row, because the search has no other
// stop.
const UI_EVENT_MAP kitEventMapTable[] = {
    {ID_WINDOW_OBJECT, KIT_EVENT_CANCEL, KIT_EVENT_KEY, 0x011B, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_SELECT, KIT_EVENT_KEY, 0x1C0D, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_SELECT, KIT_EVENT_KEY, 0xE00D, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_NEXT, KIT_EVENT_KEY, 0x0F09, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_PREVIOUS, KIT_EVENT_KEY, 0x0F00, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_HELP, KIT_EVENT_KEY, 0x3B00, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_EXIT_FUNCTION, KIT_EVENT_KEY, 0x6B00, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_UP, KIT_EVENT_KEY, 0x48E0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_UP, KIT_EVENT_KEY, 0x4800, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_DOWN, KIT_EVENT_KEY, 0x50E0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_DOWN, KIT_EVENT_KEY, 0x5000, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_LEFT, KIT_EVENT_KEY, 0x4BE0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_LEFT, KIT_EVENT_KEY, 0x4B00, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_RIGHT, KIT_EVENT_KEY, 0x4DE0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_RIGHT, KIT_EVENT_KEY, 0x4D00, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_TOP, KIT_EVENT_KEY, 0x47E0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_TOP, KIT_EVENT_KEY, 0x4700, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_BOTTOM, KIT_EVENT_KEY, 0x4FE0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_BOTTOM, KIT_EVENT_KEY, 0x4F00, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_PAGE_UP, KIT_EVENT_KEY, 0x49E0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_PAGE_UP, KIT_EVENT_KEY, 0x4900, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_PAGE_DOWN, KIT_EVENT_KEY, 0x51E0, 0},
    {ID_WINDOW_OBJECT, KIT_EVENT_PAGE_DOWN, KIT_EVENT_KEY, 0x5100, 0},
    {ID_END, 0, 0, 0, 0},
};

EVENT_TYPE MapMouseCode(RAW_CODE raw) {
    // Changes are tested before held buttons: a fresh press carries both bits and would otherwise
    // read as a drag. When both buttons change at once, only the left one is reported.
    if (raw & M_LEFT_CHANGE) return raw & M_LEFT ? KIT_EVENT_LEFT_DOWN : KIT_EVENT_LEFT_UP;
    if (raw & M_RIGHT_CHANGE) return raw & M_RIGHT ? KIT_EVENT_RIGHT_DOWN : KIT_EVENT_RIGHT_UP;
    if (raw & M_LEFT) return KIT_EVENT_LEFT_DRAG;
    if (raw & M_RIGHT) return KIT_EVENT_RIGHT_DRAG;
    // The middle button has no logical event of its own and keeps the raw mouse type.
    if (raw & (M_MIDDLE | M_MIDDLE_CHANGE)) return KIT_EVENT_MOUSE;
    return KIT_EVENT_MOUSE_MOVE;
}

EVENT_TYPE MapEvent(const UI_EVENT_MAP *table, const UI_EVENT &event, int16_t id1, int16_t id2,
                    int16_t id3, int16_t id4, int16_t id5) {
    if (event.type == KIT_EVENT_MOUSE) return MapMouseCode(event.rawCode);
    if (event.type != KIT_EVENT_KEY || !table) return event.type;
    const int16_t ids[] = {id1, id2, id3, id4, id5, ID_WINDOW_OBJECT};
    for (int16_t id : ids) {
        // Zero is what an argument left out holds, so it is passed over and the search still
        // reaches the ID_WINDOW_OBJECT rows.
        if (id == 0) continue;
        for (const UI_EVENT_MAP *row = table; row->objectID != ID_END; ++row)
            if (row->objectID == id && row->eventType == event.type &&
                row->rawCode == event.rawCode &&
                (row->modifiers == 0 || (event.modifiers & row->modifiers)))
                return row->logicalValue;
    }
    return event.type;
}
