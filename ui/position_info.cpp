// The position-info area of the menu bar.
#include "ui/position_info.h"

#include <algorithm>

namespace {
constexpr int gap = 2; // pixels between the controls
}

UIW_POS_INFO::UIW_POS_INFO(int left, int top, int width, int height, uint16_t flags)
    : UIW_WINDOW(left, top, width, height, flags) {
    Init();
}

UIW_POS_INFO::UIW_POS_INFO(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    Init();
}

void UIW_POS_INFO::Init() {
    searchID = windowID[0] = ID_POS_INFO;
    windowID[1] = ID_WINDOW;
    // The window looks for a pressed hot key among the area's children.
    if (!hotKey) hotKey = HOT_KEY_SUB_WINDOW;
}

void UIW_POS_INFO::ComputeRegion() {
    UI_WINDOW_OBJECT::ComputeRegion();
    clipList.Destroy();
    UI_REGION inside = region;
    if (woFlags & WOF_BORDER) ++inside.left, ++inside.top, --inside.right, --inside.bottom;
    clipList.Add(screenID, inside);
    for (UI_ELEMENT *e = support.First(); e; e = e->Next())
        static_cast<UI_WINDOW_OBJECT *>(e)->ComputeRegion();
    // Side by side from the left, a new row when a control would pass the right edge.
    int x = inside.left, y = inside.top, rowHeight = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        int w = o->relative.Width(), h = o->relative.Height();
        if (x > inside.left && x + w - 1 > inside.right) {
            x = inside.left;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        o->parent = this;
        o->screenID = screenID;
        o->region = UI_REGION{int16_t(x), int16_t(y), int16_t(x + w - 1), int16_t(y + h - 1)};
        if (auto *inner = dynamic_cast<UIW_WINDOW *>(o)) {
            inner->clipList.Destroy();
            inner->clipList.Add(screenID, o->region);
        }
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
}

EVENT_TYPE UIW_POS_INFO::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_NEXT:
    case KIT_EVENT_PREVIOUS:
        return S_UNKNOWN; // the parent moves the focus
    case KIT_EVENT_SIZE:
    case KIT_EVENT_ROOT_CHANGED:
        ComputeRegion();
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            o->Event(UI_EVENT(KIT_EVENT_ROOT_CHANGED));
        return ccode;
    case KIT_EVENT_ADD_OBJECT: {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(event.data);
        if (!o) return ccode;
        UI_REGION old = region;
        AddObject(o);
        ComputeRegion();
        if (parent) {
            parent->Event(UI_EVENT(KIT_EVENT_ROOT_CHANGED));
            // The area's bottom moved up: the strip it left is painted again.
            if (region.bottom < old.bottom)
                parent->Event(UI_EVENT(
                    KIT_EVENT_DRAW_CURRENT, 0,
                    UI_REGION{old.left, int16_t(region.bottom + 1), old.right, old.bottom}));
        }
        KitRedisplay(this);
        return ccode;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}
