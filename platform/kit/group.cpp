// Groups of controls.
#include "platform/kit/group.h"

#include "platform/kit/display.h"

UIW_GROUP::UIW_GROUP(int left, int top, int width, int height, const char *label)
    : UIW_WINDOW(left, top, width, height, 0) {
    text = label ? label : "";
    Init();
}

UIW_GROUP::UIW_GROUP(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    Init();
}

void UIW_GROUP::Init() {
    searchID = windowID[0] = ID_GROUP;
    windowID[1] = ID_WINDOW;
    hotKey = HOT_KEY_SUB_WINDOW; // the buttons of a group answer their hot keys
}

UI_WINDOW_OBJECT *UIW_GROUP::Selected() const {
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        if (o->woStatus & WOS_SELECTED) return o;
    return nullptr;
}

EVENT_TYPE UIW_GROUP::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_CURRENT:
        if (!Current()) KitMoveFocus(this, true, false);
        return ccode;
    case KIT_EVENT_NON_CURRENT:
        // The control inside loses the focus with its group (a field then checks its value).
        if (UI_WINDOW_OBJECT *current = Current()) {
            current->Event(event);
            KitRedisplay(current);
        }
        return ccode;
    case KIT_EVENT_UP:
    case KIT_EVENT_LEFT:
    case KIT_EVENT_DOWN:
    case KIT_EVENT_RIGHT: {
        EVENT_TYPE answer = Current() ? Current()->Event(event) : S_UNKNOWN;
        if (answer != S_UNKNOWN) return answer;
        KitMoveFocus(this, ccode == KIT_EVENT_DOWN || ccode == KIT_EVENT_RIGHT, true);
        return ccode;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}

EVENT_TYPE UIW_GROUP::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    // A repaint of a part of the group paints only that part: the children outside it keep
    // what they show.
    UI_REGION area = region;
    if (event.type == KIT_EVENT_REDISPLAY && !event.region.Empty() &&
        !event.region.Overlap(region, area))
        return ccode;
    KitFill(this, area, KIT_LIGHT_GREY);
    // An etched frame: a dark line with a white one beside it, through the middle of the label.
    int half = KitLineHeight(this) / 2;
    UI_REGION frame{region.left, int16_t(region.top + half), int16_t(region.right - 1),
                    int16_t(region.bottom - 1)};
    UI_PALETTE dark = KitColours(KIT_DARK_GREY, KIT_DARK_GREY);
    UI_PALETTE white = KitColours(KIT_WHITE, KIT_WHITE);
    UI_REGION light{int16_t(frame.left + 1), int16_t(frame.top + 1), int16_t(frame.right + 1),
                    int16_t(frame.bottom + 1)};
    display->Rectangle(screenID, light, &white, 1, false, false, &area);
    display->Rectangle(screenID, frame, &dark, 1, false, false, &area);
    if (!text.empty()) {
        int w = display->TextWidth(text.c_str(), font);
        UI_REGION label{int16_t(region.left + 6), region.top, int16_t(region.left + 10 + w),
                        int16_t(region.top + KitLineHeight(this) - 1)};
        UI_REGION shown;
        if (label.Overlap(area, shown)) {
            KitFill(this, shown, KIT_LIGHT_GREY);
            KitText(this, label.left + 2, region.top, text,
                    (woFlags & WOF_NON_SELECTABLE) ? KIT_DARK_GREY : KIT_BLACK, shown);
        }
    }
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        if (o->region.Overlap(area)) o->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, area), ccode);
    return ccode;
}
