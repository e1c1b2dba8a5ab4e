// Border, title line and system button of a window.
#include "platform/kit/frame.h"

#include "platform/kit/display.h"
#include "platform/kit/window_manager.h"

int KitTitleHeight(const UI_WINDOW_OBJECT *object) {
    return KitLineHeight(object) + 4;
}

namespace {
// The window is the front one: its title shows the active colour.
bool WindowActive(const UI_WINDOW_OBJECT *object) {
    const UI_WINDOW_OBJECT *root = object;
    while (root->parent)
        root = root->parent;
    auto *manager = UI_WINDOW_OBJECT::windowManager;
    return !manager || manager->Front() == root || manager->Index(root) < 0;
}

void SupportLayout(UI_WINDOW_OBJECT *o) {
    if (UIW_WINDOW *w = o->ParentWindow()) {
        o->region = w->SupportArea(o);
        o->screenID = w->screenID;
    }
}

bool WindowHas(const UI_WINDOW_OBJECT *o, int16_t classNumber) {
    UIW_WINDOW *w = o->ParentWindow();
    if (!w) return false;
    for (UI_ELEMENT *e = w->support.First(); e; e = e->Next())
        if (static_cast<UI_WINDOW_OBJECT *>(e)->IsA(classNumber)) return true;
    return false;
}
} // namespace

UIW_BORDER::UIW_BORDER() {
    Init();
}

UIW_BORDER::UIW_BORDER(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void UIW_BORDER::Init() {
    searchID = windowID[0] = ID_BORDER;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

UI_REGION UIW_BORDER::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    remaining.left = int16_t(remaining.left + width);
    remaining.top = int16_t(remaining.top + width);
    remaining.right = int16_t(remaining.right - width);
    remaining.bottom = int16_t(remaining.bottom - width);
    return mine;
}

void UIW_BORDER::ComputeRegion() {
    SupportLayout(this);
}

EVENT_TYPE UIW_BORDER::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    UI_REGION r = region;
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    display->Rectangle(screenID, r, &black, 1);
    ++r.left, ++r.top, --r.right, --r.bottom;
    KitDrawBevel(this, r, true);
    r.left = int16_t(r.left + 2), r.top = int16_t(r.top + 2);
    r.right = int16_t(r.right - 2), r.bottom = int16_t(r.bottom - 2);
    UI_PALETTE grey = KitColours(KIT_LIGHT_GREY, KIT_LIGHT_GREY);
    display->Rectangle(screenID, r, &grey, 1);
    return ccode;
}

UIW_TITLE::UIW_TITLE(const char *label) {
    text = label ? label : "";
    Init();
}

UIW_TITLE::UIW_TITLE(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void UIW_TITLE::Init() {
    searchID = windowID[0] = ID_TITLE;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

int UIW_TITLE::Height() const {
    return KitTitleHeight(this);
}

UI_REGION UIW_TITLE::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    mine.bottom = int16_t(mine.top + Height() - 1);
    if (WindowHas(this, ID_SYSTEM_BUTTON)) mine.left = int16_t(mine.left + Height());
    remaining.top = int16_t(mine.bottom + 1);
    return mine;
}

void UIW_TITLE::ComputeRegion() {
    SupportLayout(this);
}

EVENT_TYPE UIW_TITLE::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    bool active = WindowActive(this);
    KitFill(this, region, active ? KIT_BLUE : KIT_DARK_GREY);
    const std::string &shown = text.empty() && parent ? parent->text : text;
    int w = display->TextWidth(shown.c_str(), font);
    int left = region.left + (region.Width() - w) / 2;
    if (left < region.left + 2) left = region.left + 2;
    KitText(this, left, region.top + 2, shown, active ? KIT_WHITE : KIT_LIGHT_GREY, region);
    return ccode;
}

UIW_SYSTEM_BUTTON::UIW_SYSTEM_BUTTON() {
    Init();
}

UIW_SYSTEM_BUTTON::UIW_SYSTEM_BUTTON(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                                     const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void UIW_SYSTEM_BUTTON::Init() {
    searchID = windowID[0] = ID_SYSTEM_BUTTON;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

UI_REGION UIW_SYSTEM_BUTTON::SupportRegion(UI_REGION &remaining) const {
    int side = KitTitleHeight(this);
    return UI_REGION{remaining.left, remaining.top, int16_t(remaining.left + side - 1),
                     int16_t(remaining.top + side - 1)};
}

void UIW_SYSTEM_BUTTON::ComputeRegion() {
    SupportLayout(this);
}

EVENT_TYPE UIW_SYSTEM_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    KitDrawBevel(this, region, true);
    // The bar of the system menu.
    int h = region.Height();
    UI_REGION bar{int16_t(region.left + 4), int16_t(region.top + h / 2 - 1),
                  int16_t(region.right - 4), int16_t(region.top + h / 2 + 1)};
    KitFill(this, bar, KIT_WHITE);
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    display->Rectangle(screenID, bar, &black, 1);
    return ccode;
}
