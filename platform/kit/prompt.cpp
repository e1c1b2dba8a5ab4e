// Labels.
#include "platform/kit/prompt.h"

#include "platform/kit/display.h"

// Shows a line of text as a label that stays out of the focus order. This constructor allows 8
// pixels a character and treats a null label as empty; the other loads the stored object, and both
// end in Init.
UIW_PROMPT::UIW_PROMPT(int left, int top, const char *label, uint16_t flags)
    : UI_WINDOW_OBJECT(left, top, 8 * int(label ? std::string(label).size() : 0), 16, flags) {
    text = label ? label : "";
    Init();
}

UIW_PROMPT::UIW_PROMPT(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void UIW_PROMPT::Init() {
    searchID = windowID[0] = ID_PROMPT;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

EVENT_TYPE UIW_PROMPT::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    // Centres the line vertically: a 16-pixel line in a region 22 high starts 3 pixels down.
    int top = region.top + (region.Height() - KitLineHeight(this)) / 2;
    KitText(this, region.left, top, text,
            (woFlags & WOF_NON_SELECTABLE) ? KIT_DARK_GREY : KIT_BLACK, region);
    return ccode;
}
