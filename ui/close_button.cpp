// The close button of a window's title line.
#include "ui/close_button.h"

#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"

namespace {
constexpr uint16_t closeWindowFlags = 0x0225;
constexpr EVENT_TYPE programCommands = 10000; // event types from here on are the program's
} // namespace

UIW_CLOSE_BUTTON::UIW_CLOSE_BUTTON(int left, int top, int width)
    : UIW_BUTTON(left, top, width, "", 0, closeWindowFlags, nullptr, KIT_EVENT_CLOSE) {
    Init(0x0601);
}

UIW_CLOSE_BUTTON::UIW_CLOSE_BUTTON(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                                   const ObjectTableEntry *, const UserFunctionEntry *userTable)
    : UIW_BUTTON(0, 0, 0, "", 0, closeWindowFlags, nullptr, KIT_EVENT_CLOSE) {
    // The stored record is read past; the button takes nothing from it but its place.
    KitLoadControl(this, object, userTable);
    woFlags = closeWindowFlags;
    value = KIT_EVENT_CLOSE;
    userFlags = 0;
    Init(0x0200);
}

void UIW_CLOSE_BUTTON::Init(uint16_t buttonFlags) {
    searchID = windowID[0] = ID_CLOSE_BUTTON;
    windowID[1] = ID_BUTTON;
    numberID = uint16_t(-22);
    stringID = "NUMID_CLOSE";
    woAdvancedFlags |= WOAF_NON_CURRENT;
    userFlags |= uint16_t(buttonFlags | 0x0201);
    text.clear();
}

void UIW_CLOSE_BUTTON::Layout() {
    // The window that holds the button decides whether it asks for the close or closes.
    UIW_WINDOW *window = ParentWindow();
    value = window && (window->woAdvancedFlags & WOAF_CLOSE_REQUEST)
                ? KIT_EVENT_WINDOW_CLOSE_REQUEST
                : KIT_EVENT_CLOSE;
    text.clear();
    int side = KitLineHeight(this);
    region.left = int16_t(region.right - side + 1);
    region.bottom = int16_t(region.top + side - 1);
}

void UIW_CLOSE_BUTTON::ComputeRegion() {
    UIW_BUTTON::ComputeRegion();
    Layout();
}

EVENT_TYPE UIW_CLOSE_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_SIZE:
    case KIT_EVENT_ROOT_CHANGED:
        Layout();
        return ccode;
    case KIT_EVENT_LEFT_DRAG:
        return ccode;
    case KIT_EVENT_LEFT_DOWN: {
        UIW_BUTTON::Event(event);
        if (!eventManager) return ccode;
        // Keep the mouse until the release; commands still go to the window manager.
        UI_EVENT next;
        while (eventManager->Get(next, Q_BLOCK) == KIT_GET_OK) {
            if (next.type >= programCommands) {
                if (windowManager) windowManager->Event(next);
                continue;
            }
            EVENT_TYPE mapped = MapEvent(next);
            UIW_BUTTON::Event(next);
            if (mapped == KIT_EVENT_LEFT_UP) break;
        }
        pressed = false;
        return ccode;
    }
    default:
        return UIW_BUTTON::Event(event);
    }
}

EVENT_TYPE UIW_CLOSE_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    KitDrawBevel(this, region, !pressed);
    // The close symbol: a cross, two pixels thick.
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    int s = pressed ? 1 : 0;
    int l = region.left + 4 + s, t = region.top + 4 + s;
    int r = region.right - 4 + s, b = region.bottom - 4 + s;
    for (int d = 0; d < 2; ++d) {
        display->Line(screenID, l + d, t, r + d - 1, b, &black);
        display->Line(screenID, l + d, b, r + d - 1, t, &black);
    }
    return ccode;
}
