// Notebooks.
#include "platform/kit/notebook.h"

#include "platform/kit/display.h"

#include <algorithm>

namespace {
// Keeps child windows as pages behind a row of tabs, draws the current one and passes events on to
// it. ComputeRegion gives each page the same rectangle, so what is visible depends only on which
// page the list holds as current: ShowPage changes that, while DrawItem and Event read it. Tab
// works out the tab rectangles from the page texts on each call, and both drawing and click
// testing use it, so the two agree.
constexpr RAW_CODE ctrlPageDown = 0x7600;
constexpr RAW_CODE ctrlPageUp = 0x8400;
} // namespace

UIW_NOTEBOOK::UIW_NOTEBOOK(int left, int top, int width, int height)
    : UIW_WINDOW(left, top, width, height, 0) {
    Init();
}

UIW_NOTEBOOK::UIW_NOTEBOOK(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    Init();
}

// Runs after the base constructor, so a first page already in the list becomes current unless
// another one is.
void UIW_NOTEBOOK::Init() {
    searchID = windowID[0] = ID_NOTEBOOK;
    windowID[1] = ID_WINDOW;
    woFlags &= uint16_t(~WOF_BORDER);
    if (First() && !Current()) SetCurrent(First());
}

// The 6 extra pixels leave 3 above and 3 below the text, which DrawItem starts 3 below the tab's
// top.
int UIW_NOTEBOOK::TabHeight() const {
    return KitLineHeight(this) + 6;
}

// Adds up the widths of the tabs before the wanted one. Without a display a character counts as 8
// pixels: "File" gives 4 * 8 + 16 = 48, so from left edge 10 the tab covers 10 to 57. An index
// with no page gives the empty default region, which contains no point.
UI_REGION UIW_NOTEBOOK::Tab(int index) const {
    int x = region.left;
    int i = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++i) {
        int w =
            (display ? display->TextWidth(o->text.c_str(), font) : 8 * int(o->text.size())) + 16;
        if (i == index)
            return UI_REGION{int16_t(x), region.top, int16_t(x + w - 1),
                             int16_t(region.top + TabHeight() - 1)};
        x += w;
    }
    return UI_REGION{};
}

void UIW_NOTEBOOK::ComputeRegion() {
    UI_WINDOW_OBJECT::ComputeRegion();
    // Without a parent there is no origin to add, so the relative region serves as the screen
    // region.
    if (!parent) region = relative;
    // Emptied first, or each new layout would leave the former rectangle in the list.
    clipList.Destroy();
    clipList.Add(screenID, region);
    // Every page fills the notebook below the tabs, inside the page frame.
    UI_REGION page{int16_t(region.left + 3), int16_t(region.top + TabHeight() + 2),
                   int16_t(region.right - 3), int16_t(region.bottom - 3)};
    // Overwrites the page's own place with offsets from the notebook's corner. With a line height
    // of 16 the tabs are 22 high and a page starts at (3, 24).
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        o->parent = this;
        o->relative =
            UI_REGION{int16_t(page.left - region.left), int16_t(page.top - region.top),
                      int16_t(page.right - region.left), int16_t(page.bottom - region.top)};
        o->ComputeRegion();
    }
}

void UIW_NOTEBOOK::ShowPage(int index) {
    // With no pages the upper bound below would be -1, less than the lower one, which std::clamp
    // does not allow.
    if (Count() == 0) return;
    index = std::clamp(index, 0, Count() - 1);
    auto *page = static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Get(index));
    // Ctrl+PgDn on the last page is clamped to that same page and ends here, so pages do not wrap
    // round and nothing is repainted.
    if (page == Current()) return;
    KitSetCurrent(this, page);
    if (auto *w = dynamic_cast<UIW_WINDOW *>(page))
        if (!w->Current()) KitMoveFocus(w, true, false);
    KitRedisplay(this);
}

EVENT_TYPE UIW_NOTEBOOK::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    UI_WINDOW_OBJECT *page = Current();
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_CURRENT:
        if (page) {
            page->woStatus |= WOS_CURRENT;
            page->Event(event);
        }
        return ccode;
    case KIT_EVENT_NON_CURRENT:
        if (page) page->Event(event);
        return ccode;
    case KIT_EVENT_NEXT:
    case KIT_EVENT_PREVIOUS:
        // Through the page's controls, then on to the window around the notebook.
        return page ? page->Event(event) : S_UNKNOWN;
    case KIT_EVENT_LEFT_DOWN:
        for (int i = 0; i < Count(); ++i)
            if (Tab(i).Contains(event.position)) {
                ShowPage(i);
                return ccode;
            }
        [[fallthrough]];
    default:
        if (event.type == KIT_EVENT_KEY &&
            (event.rawCode == ctrlPageDown || event.rawCode == ctrlPageUp)) {
            // With no current page PageIndex is -1, and both keys then lead to page 0 after
            // clamping.
            ShowPage(PageIndex() + (event.rawCode == ctrlPageDown ? 1 : -1));
            return ccode;
        }
        if (!page) return S_UNKNOWN;
        if (KitIsMouse(ccode)) {
            // Clicks beside the tabs or on the frame count as handled, but the page does not see
            // them.
            if (!page->region.Contains(event.position)) return ccode;
            return page->Event(event);
        }
        return page->Event(event);
    }
}

EVENT_TYPE UIW_NOTEBOOK::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    UI_REGION frame = region;
    // The frame's top edge lies on the last pixel row of the tabs.
    frame.top = int16_t(region.top + TabHeight() - 1);
    KitDrawBevel(this, frame, true);
    int current = PageIndex();
    for (int i = 0; i < Count(); ++i) {
        UI_REGION tab = Tab(i);
        // With a tab height of 22 and the top at 0, the current tab covers rows 0 to 22 and the
        // others 2 to 21, so the current one stands out and runs into the page.
        if (i != current)
            tab.top = int16_t(tab.top + 2);
        else
            tab.bottom = int16_t(tab.bottom + 1);
        KitFill(this, tab, KIT_LIGHT_GREY);
        UI_PALETTE white = KitColours(KIT_WHITE, KIT_WHITE);
        UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
        display->Line(screenID, tab.left, tab.bottom, tab.left, tab.top, &white);
        display->Line(screenID, tab.left, tab.top, tab.right - 1, tab.top, &white);
        display->Line(screenID, tab.right, tab.top + 1, tab.right, tab.bottom, &black);
        auto *page = static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Get(i));
        KitText(this, tab.left + 8, tab.top + 3, page->text, KIT_BLACK, tab);
        // The focus mark goes on the tab only while the page has no current control that could
        // show it.
        if (i == current && KitHasFocus(this) && page->IsA(ID_WINDOW) &&
            !static_cast<UIW_WINDOW *>(page)->Current())
            KitDrawFocus(this, UI_REGION{int16_t(tab.left + 4), int16_t(tab.top + 2),
                                         int16_t(tab.right - 4), int16_t(tab.bottom - 2)});
    }
    if (UI_WINDOW_OBJECT *page = Current()) {
        // A page is a plain window: its own fill and border are left out, only its controls.
        if (auto *w = dynamic_cast<UIW_WINDOW *>(page)) {
            for (UI_WINDOW_OBJECT *o = w->First(); o; o = o->Next())
                o->DrawItem(event, ccode);
        } else {
            page->DrawItem(event, ccode);
        }
    }
    return ccode;
}
