// The frame every modal mouse loop of the drawing window shares: the loop reads the events
// itself, hands program commands on to the window manager so that hot keys keep working, and
// scrolls the view when the mouse device reports that the pointer crossed the clipped area's
// edge.
#include "view/mouse_loops.h"

#include "document/settings.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/mouse_device.h"
#include "ui/ruler.h"
#include "view/drawing_window.h"
#include "view/position_markers.h"

#include <algorithm>
#include <cmath>

namespace mouse_loop {

UI_EVENT_MANAGER *Events() {
    return UI_WINDOW_OBJECT::eventManager ? UI_WINDOW_OBJECT::eventManager : kitEventManager;
}

void ToMouse(const UI_EVENT &event) {
    if (UI_EVENT_MANAGER *events = Events()) events->Event(event, E_MOUSE);
}

void Pointer(EVENT_TYPE image) {
    ToMouse(UI_EVENT(image));
}

void PointerTo(int x, int y) {
    ToMouse(UI_EVENT(KIT_EVENT_POSITION, 0, UI_POSITION{int16_t(x), int16_t(y)}));
}

void Clip(const UI_REGION &area) {
    ToMouse(UI_EVENT(EV_MOUSE_CLIP, 0, area));
}

void Unclip() {
    ToMouse(UI_EVENT(EV_MOUSE_UNCLIP));
}

uint8_t ShiftState() {
    Screen *screen = CurrentScreen();
    return screen ? screen->ShiftFlags() : 0;
}

bool Refresh::Due() {
    const ZIL_TIME now;
    const int32_t since = now - last;
    if (since > int32_t(keyRepeatRate) || since < 0) {
        last = now;
        return true;
    }
    return false;
}

bool IsRelease(EVENT_TYPE code) {
    return code == KIT_EVENT_LEFT_UP || code == KIT_EVENT_RIGHT_UP || code == kReleaseCode;
}

} // namespace mouse_loop

EVENT_TYPE GWIN::NextEvent(UI_EVENT &event, bool wait) {
    UI_EVENT_MANAGER *events = mouse_loop::Events();
    if (!events) {
        // Nothing can arrive: the loop is told that the button went up.
        event = UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(0));
        return mouse_loop::kReleaseCode;
    }
    int got = events->Get(event, wait ? Q_BLOCK : Q_NO_BLOCK);
    if (got == KIT_GET_EMPTY) {
        // A short idle, so that a loop that polls gives the screen time to bring input.
        if (Screen *screen = CurrentScreen()) {
            screen->Flush();
            screen->Wait(screen->TheClock().NowMs() + 10);
        }
        return 0;
    }
    if (got != KIT_GET_OK) {
        event = UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(0));
        return mouse_loop::kReleaseCode;
    }
    if (event.type > 9999 && UI_WINDOW_OBJECT::windowManager)
        UI_WINDOW_OBJECT::windowManager->Event(event);
    return MapEvent(event);
}

void GWIN::AutoScroll(const UI_EVENT &event) {
    const int16_t dx = event.position.column, dy = event.position.line;
    // The shown part of the world: left and top edge, width and height.
    const float left = -viewOffsetX, top = -viewOffsetY;
    const float width = float(drawArea.right - drawArea.left) / viewScale;
    const float height = float(drawArea.bottom - drawArea.top) / viewScale;
    float newLeft = left - dx / viewScale, newTop = top + dy / viewScale;
    // The scroll stops where the middle of the view would leave the drawing; a view whose
    // middle is off it already goes no further away.
    const Box e = ScrollExtent(*this);
    if (e.left <= e.right && e.bottom <= e.top && std::isfinite(e.left) && std::isfinite(e.right) &&
        std::isfinite(e.top) && std::isfinite(e.bottom)) {
        const float halfW = width / 2, halfH = height / 2;
        if (dx < 0 && newLeft + halfW > e.right) newLeft = std::max(left, e.right - halfW);
        if (dx > 0 && newLeft + halfW < e.left) newLeft = std::min(left, e.left - halfW);
        if (dy < 0 && newTop - halfH < e.bottom) newTop = std::min(top, e.bottom + halfH);
        if (dy > 0 && newTop - halfH > e.top) newTop = std::max(top, e.top + halfH);
    }
    viewOffsetX = -newLeft;
    viewOffsetY = -newTop;
    if (dx && horizontalRuler)
        horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetX);
    if (dy && verticalRuler) verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetY);
    ResetPositionMarkers();
    Event(UI_EVENT(CMD_ZOOM_BACK));
}
