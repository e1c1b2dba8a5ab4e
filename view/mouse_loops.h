// Helpers of the drawing window's modal mouse loops: requests to the mouse device, the shift
// state, the refresh of the live status text at the key-repeat rate and the release codes that
// end a loop.
#pragma once

#include <cstdint>

#include "platform/kit/event.h"
#include "platform/kit/time.h"

class UI_EVENT_MANAGER;

namespace mouse_loop {

// The kit's release of a selection drag, which ends a loop as a button release does.
constexpr EVENT_TYPE kReleaseCode = 1103;
// Raw mouse code bits: the left button held, the left button changed.
constexpr RAW_CODE kLeftHeld = 0x0100;
constexpr RAW_CODE kLeftChanged = 0x1000;
// Shift-state bits.
constexpr uint8_t kShift = 0x03;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
// A drag starts once the pointer left the square of this many pixels around its start.
constexpr int kDragThreshold = 3;

UI_EVENT_MANAGER *Events();
void ToMouse(const UI_EVENT &event);
void Pointer(EVENT_TYPE image);
void PointerTo(int x, int y);
void Clip(const UI_REGION &area);
void Unclip();
// The keyboard's shift flags as the screen reports them.
uint8_t ShiftState();
bool IsRelease(EVENT_TYPE code);

inline bool Beyond(int dx, int dy) {
    return dx > kDragThreshold || dx < -kDragThreshold || dy > kDragThreshold ||
           dy < -kDragThreshold;
}

// True when more than keyRepeatRate hundredths passed since it last answered true.
class Refresh {
public:
    bool Due();

private:
    ZIL_TIME last;
};

} // namespace mouse_loop
