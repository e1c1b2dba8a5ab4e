// DisableField and EnableField.
#include "ui/field_state.h"

#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/menu.h"
#include "platform/kit/window_object.h"
#include "ui/compiled_fonts.h"
#include "ui/pull_down_bar.h"

namespace {

// The kit's menus and menu items, and the pull-down bar, which speak in the menu font.
bool IsMenuClass(const UI_WINDOW_OBJECT *object) {
    return object->IsA(ID_POP_UP_MENU) || object->IsA(ID_PULL_DOWN_MENU) ||
           object->IsA(ID_POP_UP_ITEM) || object->IsA(ID_PULL_DOWN_ITEM) ||
           object->IsA(ID_PULL_DOWN_BAR);
}

void Redisplay(UI_WINDOW_OBJECT *object) {
    KitRedisplay(object);
}

} // namespace

bool NonSelectableFontRegistered() {
    // kitDisplay stands in while the window objects' static display is null; with neither there,
    // the answer is false.
    const UI_DISPLAY *display = UI_WINDOW_OBJECT::display ? UI_WINDOW_OBJECT::display : kitDisplay;
    return display && display->fontTable[FONT_NON_SELECTABLE].font != 1;
}

void DisableField(UI_WINDOW_OBJECT *object) {
    if (!object || (object->woFlags & WOF_NON_SELECTABLE)) return;
    // The bar takes the flag through Information instead of a direct write to woFlags, and this
    // branch returns without calling Redisplay.
    if (auto *bar = dynamic_cast<UIW_PULL_DOWN_BAR *>(object)) {
        uint16_t flag = WOF_NON_SELECTABLE;
        bar->Information(I_SET_FLAGS, &flag);
        return;
    }
    object->woFlags |= WOF_NON_SELECTABLE;
    Redisplay(object);
}

void EnableField(UI_WINDOW_OBJECT *object) {
    if (!object || !(object->woFlags & WOF_NON_SELECTABLE)) return;
    // The mask clears this one bit and keeps the other flags. Flag and font must both be settled
    // before Redisplay, or the field would be painted in its old state.
    object->woFlags &= uint16_t(~WOF_NON_SELECTABLE);
    object->font = IsMenuClass(object) ? FONT_MENU : FONT_DIALOG;
    Redisplay(object);
}

void SetFieldEnabled(UI_WINDOW_OBJECT *object, bool enabled) {
    if (!object) return;
    if (enabled)
        EnableField(object);
    else
        DisableField(object);
}
