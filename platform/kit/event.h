// UI_EVENT: what travels through the kit's queue. A type (raw device type, logical event or
// program command), the raw code, modifiers, and a payload: a position, a region (its left and
// top are the position) or a data pointer.
#pragma once

#include "platform/kit/kit_codes.h"
#include "platform/kit/region.h"

struct UI_EVENT {
    EVENT_TYPE type = 0;
    RAW_CODE rawCode = 0;
    RAW_CODE modifiers = 0; // BIOS shift flags of key events; a control's own word otherwise
    union {
        UI_POSITION position;
        UI_REGION region{};
    };
    void *data = nullptr;

    UI_EVENT() = default;
    explicit UI_EVENT(EVENT_TYPE t, RAW_CODE raw = 0) : type(t), rawCode(raw) {}
    UI_EVENT(EVENT_TYPE t, RAW_CODE raw, UI_POSITION p) : type(t), rawCode(raw) {
        region = UI_REGION{p.column, p.line, -1, -1};
    }
    UI_EVENT(EVENT_TYPE t, RAW_CODE raw, const UI_REGION &r) : type(t), rawCode(raw) { region = r; }
    UI_EVENT(EVENT_TYPE t, void *d) : type(t), data(d) {}
};
