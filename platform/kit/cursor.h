// UID_CURSOR: the text cursor of the edit fields. A field moves it with KIT_EVENT_POSITION and
// picks its image (CURSOR_INSERT, a bar, or CURSOR_OVERSTRIKE, a block of one cell); the device
// blinks it every 25 hundredths of a second by exclusive-or on the screen, so that a cursor
// switched off or moved takes itself away and leaves the screen as it was.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/time.h"

class UID_CURSOR : public UI_DEVICE {
public:
    UID_CURSOR(DEVICE_STATE state = EV_DEVICE_OFF, DEVICE_STATE image = CURSOR_INSERT);
    ~UID_CURSOR() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;

    UI_POSITION position{};
    DEVICE_STATE image;
    int16_t cellWidth = 8;   // pixels of the block image
    int16_t cellHeight = 14; // pixels of both images
    bool shown = false;      // the exclusive-or mark is on the screen now

private:
    void Toggle();
    ZIL_TIME lastBlink;
};
