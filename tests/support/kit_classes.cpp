// The kit's classes as a loader table.
#include "support/kit_classes.h"

#include "platform/kit/bars.h"
#include "platform/kit/button.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/control.h"
#include "platform/kit/field.h"
#include "platform/kit/frame.h"
#include "platform/kit/geometry.h"
#include "platform/kit/group.h"
#include "platform/kit/hz_list.h"
#include "platform/kit/icon.h"
#include "platform/kit/menu.h"
#include "platform/kit/more_fields.h"
#include "platform/kit/notebook.h"
#include "platform/kit/prompt.h"
#include "platform/kit/spin_control.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window.h"

// One row per class: the class number ID_NAME builds a UIW_NAME (UI_NAME for the geometry's).
#define KIT_CLASS(prefix, name)                                                                    \
    { ID_##name, KitNew<prefix##name>, #prefix #name, 0 }

// Ties the kit's class numbers to the functions that build their objects, so that a window loaded
// from a resource file gets its controls from the kit alone; KitClassesAsDefaults makes it the
// default table while one lives. KIT_CLASS(UIW_, BORDER), for example, gives a row of ID_BORDER,
// the KitNew instance for UIW_BORDER and the name "UIW_BORDER", joined from two literals. The
// window's row is written out because it uses UIW_WINDOW::New instead of KitNew. The header
// declares the array without a size, so its users can't count the rows; the row with -1 and null
// pointers marks the end and must stay last.
const ObjectTableEntry kitClassTable[] = {
    KIT_CLASS(UIW_, BORDER),
    KIT_CLASS(UIW_, BUTTON),
    KIT_CLASS(UIW_, FORMATTED_STRING),
    KIT_CLASS(UIW_, HZ_LIST),
    KIT_CLASS(UIW_, MAXIMIZE_BUTTON),
    KIT_CLASS(UIW_, MINIMIZE_BUTTON),
    KIT_CLASS(UIW_, TEXT),
    KIT_CLASS(UIW_, BIGNUM),
    KIT_CLASS(UIW_, DATE),
    KIT_CLASS(UIW_, TIME),
    KIT_CLASS(UI_, GEOMETRY_MANAGER),
    KIT_CLASS(UI_, ATTACHMENT),
    KIT_CLASS(UIW_, COMBO_BOX),
    KIT_CLASS(UIW_, NOTEBOOK),
    KIT_CLASS(UIW_, SPIN_CONTROL),
    KIT_CLASS(UIW_, POP_UP_ITEM),
    KIT_CLASS(UIW_, POP_UP_MENU),
    KIT_CLASS(UIW_, PULL_DOWN_ITEM),
    KIT_CLASS(UIW_, PULL_DOWN_MENU),
    KIT_CLASS(UIW_, STATUS_BAR),
    KIT_CLASS(UIW_, TOOL_BAR),
    KIT_CLASS(UIW_, GROUP),
    KIT_CLASS(UIW_, INTEGER),
    KIT_CLASS(UIW_, PROMPT),
    KIT_CLASS(UIW_, REAL),
    KIT_CLASS(UIW_, SCROLL_BAR),
    KIT_CLASS(UIW_, STRING),
    KIT_CLASS(UIW_, SYSTEM_BUTTON),
    KIT_CLASS(UIW_, TITLE),
    KIT_CLASS(UIW_, VT_LIST),
    KIT_CLASS(UIW_, ICON),
    {ID_WINDOW, UIW_WINDOW::New, "UIW_WINDOW", 0},
    {-1, nullptr, nullptr, 0},
};
