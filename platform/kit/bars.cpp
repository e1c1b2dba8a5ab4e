// Tool bars and status bars.
#include "platform/kit/bars.h"

#include "platform/kit/display.h"

#include <algorithm>

namespace {
// Lays out, draws and passes input to two kinds of bar that each take a strip of their parent
// window. SupportRegion cuts the strip from the remaining area, at the top for the tool bar and at
// the bottom for the status bar. ComputeRegion takes the bar's place from the parent and then
// places the children; drawing and mouse handling use those regions, so layout has to come first.
// The tool bar lines its children up in a row, while the status bar lets them compute their own
// regions.
constexpr int gap = 2; // pixels between and around the tool bar's controls

void Children(UIW_WINDOW *bar, const UI_EVENT &event, EVENT_TYPE ccode) {
    for (UI_WINDOW_OBJECT *o = bar->First(); o; o = o->Next())
        o->DrawItem(event, ccode);
}
} // namespace

UIW_TOOL_BAR::UIW_TOOL_BAR() : UIW_WINDOW(0, 0, 0, 0, 0) {
    Init();
}

UIW_TOOL_BAR::UIW_TOOL_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    Init();
}

void UIW_TOOL_BAR::Init() {
    // Both constructors call this after the base constructor, so these values win over what the
    // base class set or loaded.
    searchID = windowID[0] = ID_TOOL_BAR;
    windowID[1] = ID_WINDOW;
    woFlags &= uint16_t(~WOF_BORDER);
    hotKey = HOT_KEY_SUB_WINDOW;
}

int UIW_TOOL_BAR::Height() const {
    int h = KitLineHeight(this) + 6;
    // The tallest child decides, with a text line plus 6 as the minimum. For a line height of 16
    // and a child of 30 the result is max(22, 30) + 4 + 2 = 36.
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        h = std::max(h, o->relative.Height());
    return h + 2 * gap + 2;
}

UI_REGION UIW_TOOL_BAR::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    // Edges are inclusive: a height of 36 from top 0 ends at 35, and the remaining area starts at
    // 36.
    mine.bottom = int16_t(mine.top + Height() - 1);
    remaining.top = int16_t(mine.bottom + 1);
    return mine;
}

void UIW_TOOL_BAR::ComputeRegion() {
    if (UIW_WINDOW *w = ParentWindow()) {
        region = w->SupportArea(this);
        screenID = w->screenID;
    }
    clipList.Destroy();
    clipList.Add(screenID, region);
    // With region.left at 0 the first control starts at 3; if it is 20 wide, the next starts at 3
    // + 20 + 2 = 25.
    int x = region.left + gap + 1;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        // The minimum of 8 keeps a control without a usable stored size visible and clickable.
        int w = std::max(8, o->relative.Width()), h = std::max(8, o->relative.Height());
        o->parent = this;
        o->screenID = screenID;
        // Centres the control: one 24 high in a bar of 36 starts (36 - 24) / 2 = 6 below the top.
        int top = region.top + (region.Height() - h) / 2;
        o->region = UI_REGION{int16_t(x), int16_t(top), int16_t(x + w - 1), int16_t(top + h - 1)};
        // A child that is itself a window has its own clip list, which must follow the region just
        // assigned.
        if (auto *inner = dynamic_cast<UIW_WINDOW *>(o)) {
            inner->clipList.Destroy();
            inner->clipList.Add(screenID, o->region);
        }
        x += w + gap;
    }
}

EVENT_TYPE UIW_TOOL_BAR::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    if (KitIsMouse(ccode)) {
        // The first child in list order under the mouse gets the event. Non-selectable ones are
        // passed over, so a selectable one at the same spot can still answer.
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            if (o->region.Contains(event.position) && !(o->woFlags & WOF_NON_SELECTABLE))
                return o->Event(event);
        return ccode;
    }
    // A window hands hot keys to its support objects first: the tool bar's buttons answer.
    if (event.type == KIT_EVENT_KEY && KitPressHotKey(this, event)) return KIT_EVENT_SELECT;
    return S_UNKNOWN;
}

EVENT_TYPE UIW_TOOL_BAR::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    // The background goes first, as it would cover the children if drawn after them.
    KitFill(this, region, KIT_LIGHT_GREY);
    KitDrawBevel(this, region, true);
    Children(this, event, ccode);
    return ccode;
}

UIW_STATUS_BAR::UIW_STATUS_BAR() : UIW_WINDOW(0, 0, 0, 0, 0) {
    Init();
}

UIW_STATUS_BAR::UIW_STATUS_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                               const ObjectTableEntry *objectTable,
                               const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    // A stored height of 1 or less counts as not given; the 0 makes SupportRegion work one out
    // from the text line.
    height = relative.Height() > 1 ? relative.Height() : 0;
    Init();
}

UIW_STATUS_BAR::~UIW_STATUS_BAR() {
    // Clears the pointer that refers to this bar, so its holder is not left with the address of a
    // deleted object.
    if (ownerSlot) *ownerSlot = nullptr;
}

void UIW_STATUS_BAR::Init() {
    searchID = windowID[0] = ID_STATUS_BAR;
    windowID[1] = ID_WINDOW;
    woFlags &= uint16_t(~WOF_BORDER);
}

UI_REGION UIW_STATUS_BAR::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    int h = height > 0 ? height : KitLineHeight(this) + 8;
    // Children keep their own vertical position here, so the lower edge counts and not the height:
    // one with bottom 25 needs a bar of at least 29.
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        h = std::max(h, o->relative.bottom + 4);
    // Measured up from the inclusive bottom: with bottom 479 and height 24 the bar starts at 456
    // and the remaining area ends at 455.
    mine.top = int16_t(mine.bottom - h + 1);
    remaining.bottom = int16_t(mine.top - 1);
    return mine;
}

void UIW_STATUS_BAR::ComputeRegion() {
    if (UIW_WINDOW *w = ParentWindow()) {
        region = w->SupportArea(this);
        screenID = w->screenID;
    }
    clipList.Destroy();
    clipList.Add(screenID, region);
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        // The parent is set before the child's layout runs, so that layout can refer to the bar.
        o->parent = this;
        o->ComputeRegion();
        // A control stored past the bar's right end ends at the bar's end.
        if (o->region.right > region.right - 2) o->region.right = int16_t(region.right - 2);
    }
}

EVENT_TYPE UIW_STATUS_BAR::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    if (KitIsMouse(ccode)) {
        // Unlike in the tool bar, non-selectable children receive mouse events too.
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            if (o->region.Contains(event.position)) return o->Event(event);
        return ccode;
    }
    return S_UNKNOWN;
}

EVENT_TYPE UIW_STATUS_BAR::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    UI_PALETTE white = KitColours(KIT_WHITE, KIT_WHITE);
    UI_PALETTE dark = KitColours(KIT_DARK_GREY, KIT_DARK_GREY);
    // A dark line with a white one below it sets the bar off from the area above; both go over the
    // fill and under the children.
    display->Line(screenID, region.left, region.top, region.right, region.top, &dark);
    display->Line(screenID, region.left, region.top + 1, region.right, region.top + 1, &white);
    Children(this, event, ccode);
    return ccode;
}
