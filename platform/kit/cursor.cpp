// The text cursor device.
#include "platform/kit/cursor.h"

#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"

// Draws and erases the text cursor with one exclusive-or fill, so a second identical Toggle
// restores the pixels. Event therefore takes the mark off before position or image changes, and
// Poll puts it back at the next poll while the device is on.
UID_CURSOR::UID_CURSOR(DEVICE_STATE s, DEVICE_STATE img) : UI_DEVICE(E_CURSOR, s), image(img) {}

UID_CURSOR::~UID_CURSOR() {
    if (shown) Toggle();
}

void UID_CURSOR::Toggle() {
    // A narrower clip left by other drawing could cut one of the two fills and leave part of the
    // mark behind.
    GfxRect saved = gfxClipRect;
    gfxClipRect = GfxRect{0, 0, int16_t(GfxScreenWidth() - 1), int16_t(GfxScreenHeight() - 1)};
    int width = image == CURSOR_OVERSTRIKE ? cellWidth : 1;
    GfxFillRectangle(position.column, position.line, position.column + width - 1,
                     position.line + cellHeight - 1, 15 | GFX_XOR);
    gfxClipRect = saved;
    shown = !shown;
}

EVENT_TYPE UID_CURSOR::Event(const UI_EVENT &event) {
    switch (event.type) {
    case EV_DEVICE_ON:
    case EV_DEVICE_OFF:
    case EV_DEVICE_HIDE:
        if (shown) Toggle();
        state = event.type;
        return state;
    case EV_DEVICE_QUERY:
        return state;
    case CURSOR_INSERT:
    case CURSOR_OVERSTRIKE: {
        DEVICE_STATE old = image;
        if (shown) Toggle();
        image = event.type;
        return old;
    }
    case KIT_EVENT_POSITION:
        if (shown) Toggle();
        position = event.position;
        return event.type;
    default:
        return event.type;
    }
}

void UID_CURSOR::Poll() {
    if (state != EV_DEVICE_ON) return;
    ZIL_TIME now;
    // A negative difference means the clock went back; without that test blinking would stall.
    if (!shown || now - lastBlink >= 25 || now - lastBlink < 0) {
        Toggle();
        lastBlink = now;
    }
}
