// The program's loader tables.
#include "app/loader_tables.h"

#include "app/basic_settings_dialogs.h"
#include "app/main_frame.h"
#include "app/settings_commands.h"
#include "editor/drawing_editor.h"
#include "editor/tool_dialogs.h"
#include "editor/transform_dialogs.h"
#include "platform/kit/bars.h"
#include "platform/kit/button.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/event_manager.h"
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
#include "ui/close_button.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/file_dialog.h"
#include "ui/help_system.h"
#include "ui/layer_bar.h"
#include "ui/machine_jog_buttons.h"
#include "ui/machine_jog_windows.h"
#include "ui/machine_output_list.h"
#include "ui/machine_position_display.h"
#include "ui/material_dialogs.h"
#include "ui/position_info.h"
#include "ui/program_controls.h"
#include "ui/pull_down_bar.h"
#include "ui/rotary_dialogs.h"
#include "ui/ruler.h"
#include "ui/settings_dialog_base.h"
#include "ui/status_fields.h"
#include "ui/status_line.h"
#include "ui/tool_buttons.h"
#include "ui/unit_fields.h"
#include "view/drawing_window.h"

namespace {
// EV_REFRESH, the program's refresh event (named with the document's events).
constexpr EVENT_TYPE refreshEvent = 20011;
} // namespace

// Each row gives a class number, the factory that builds the object and a name string, which need
// not be the class built: STB is listed as UI_WINDOW_OBJECT and NewUnitReal as UIW_REAL. The
// header declares the array without a size, so the row of -1 and null pointers is the only mark of
// its end, and new rows go above it. That extern declaration also gives the const array external
// linkage; without it the name would be private to this source file.
const ObjectTableEntry objectTable[] = {
    {ID_BORDER, KitNew<UIW_BORDER>, "UIW_BORDER", 0},
    {ID_BUTTON, KitNew<UIW_BUTTON>, "UIW_BUTTON", 0},
    {ID_FORMATTED_STRING, KitNew<UIW_FORMATTED_STRING>, "UIW_FORMATTED_STRING", 0},
    {ID_HZ_LIST, KitNew<UIW_HZ_LIST>, "UIW_HZ_LIST", 0},
    {ID_MAXIMIZE_BUTTON, KitNew<UIW_MAXIMIZE_BUTTON>, "UIW_MAXIMIZE_BUTTON", 0},
    {ID_MINIMIZE_BUTTON, KitNew<UIW_MINIMIZE_BUTTON>, "UIW_MINIMIZE_BUTTON", 0},
    {ID_TEXT, KitNew<UIW_TEXT>, "UIW_TEXT", 0},
    {ID_BIGNUM, KitNew<UIW_BIGNUM>, "UIW_BIGNUM", 0},
    {ID_DATE, KitNew<UIW_DATE>, "UIW_DATE", 0},
    {ID_TIME, KitNew<UIW_TIME>, "UIW_TIME", 0},
    {ID_GEOMETRY_MANAGER, KitNew<UI_GEOMETRY_MANAGER>, "UI_GEOMETRY_MANAGER", 0},
    {ID_ATTACHMENT, KitNew<UI_ATTACHMENT>, "UI_ATTACHMENT", 0},
    {ID_COMBO_BOX, KitNew<UIW_COMBO_BOX>, "UIW_COMBO_BOX", 0},
    {ID_NOTEBOOK, KitNew<UIW_NOTEBOOK>, "UIW_NOTEBOOK", 0},
    {ID_SPIN_CONTROL, KitNew<UIW_SPIN_CONTROL>, "UIW_SPIN_CONTROL", 0},
    {ID_POP_UP_ITEM, KitNew<UIW_POP_UP_ITEM>, "UIW_POP_UP_ITEM", 0},
    {ID_POP_UP_MENU, KitNew<UIW_POP_UP_MENU>, "UIW_POP_UP_MENU", 0},
    {ID_PULL_DOWN_ITEM, KitNew<UIW_PULL_DOWN_ITEM>, "UIW_PULL_DOWN_ITEM", 0},
    {ID_PULL_DOWN_MENU, KitNew<UIW_PULL_DOWN_MENU>, "UIW_PULL_DOWN_MENU", 0},
    {ID_STATUS_BAR, KitNew<UIW_STATUS_BAR>, "UIW_STATUS_BAR", 0},
    {ID_TOOL_BAR, KitNew<UIW_TOOL_BAR>, "UIW_TOOL_BAR", 0},
    {ID_GROUP, KitNew<UIW_GROUP>, "UIW_GROUP", 0},
    {ID_INTEGER, KitNew<UIW_INTEGER>, "UIW_INTEGER", 0},
    {ID_PROMPT, KitNew<UIW_PROMPT>, "UIW_PROMPT", 0},
    {ID_REAL, KitNew<UIW_REAL>, "UIW_REAL", 0},
    {ID_SCROLL_BAR, KitNew<UIW_SCROLL_BAR>, "UIW_SCROLL_BAR", 0},
    {ID_STRING, KitNew<UIW_STRING>, "UIW_STRING", 0},
    {ID_SYSTEM_BUTTON, KitNew<UIW_SYSTEM_BUTTON>, "UIW_SYSTEM_BUTTON", 0},
    {ID_TITLE, KitNew<UIW_TITLE>, "UIW_TITLE", 0},
    {ID_VT_LIST, KitNew<UIW_VT_LIST>, "UIW_VT_LIST", 0},
    {ID_WINDOW, UIW_WINDOW::New, "UIW_WINDOW", 0},
    {ID_PULL_DOWN_BAR, KitNew<UIW_PULL_DOWN_BAR>, "UIW_PULL_DOWN_BAR", 0},
    {ID_POS_INFO, KitNew<UIW_POS_INFO>, "UIW_POS_INFO", 0},
    {ID_CLOSE_BUTTON, KitNew<UIW_CLOSE_BUTTON>, "UIW_CLOSE_BUTTON", 0},
    {ID_RULER, KitNew<UIW_RULER>, "UIW_RULER", 0},
    {ID_SPIN_UNIT, KitNew<UIW_SPIN_UNIT>, "UIW_SPIN_UNIT", 0},
    {ID_LENGTH_FIELD, NewUnitReal, "UIW_REAL", 0},
    {ID_SPEED_FIELD, NewSpeedInteger, "UIW_INTEGER", 0},
    {ID_STB, KitNew<STB>, "UI_WINDOW_OBJECT", 0},
    {ID_MOUSESTB, KitNew<MOUSESTB>, "UI_WINDOW_OBJECT", 0},
    {ID_MEMSTB, KitNew<MEMSTB>, "UI_WINDOW_OBJECT", 0},
    {ID_CUTEBENEN, KitNew<CUTEBENEN>, "UI_WINDOW_OBJECT", 0},
    {ID_POSBOX, KitNew<POSBOX>, "POSBOX", 0},
    // The drawing window of the resource file is the editor's.
    {ID_DRAWING_WINDOW, EDITOR_GWIN::New, "UIW_WINDOW", 0},
    {ID_ICON, KitNew<UIW_ICON>, "UIW_ICON", 0},
    {ID_DIRECTORY_LIST, KitNew<DIRECTORY_LIST>, "UIW_VT_LIST", 0},
    {ID_OBJECT_LIST, KitNew<OBJECT_LIST>, "UIW_VT_LIST", 0},
    {ID_SHOW_RAMPE, NewDisplayControl<SHOW_RAMPE>, "UI_WINDOW_OBJECT", 0},
    {ID_KENNLINIE, NewDisplayControl<KENNLINIE>, "UI_WINDOW_OBJECT", 0},
    {ID_PREVIEW, NewDisplayControl<PREVIEW>, "UI_WINDOW_OBJECT", 0},
    {ID_SHOW_BAR, NewDisplayControl<SHOW_BAR>, "UI_WINDOW_OBJECT", 0},
    {ID_LED, KitNew<LED>, "UI_WINDOW_OBJECT", 0},
    {ID_MAIN_TITLE, KitNew<MAIN_TITLE>, "UIW_TITLE", 0},
    {ID_ROTBUTTON, KitNew<ROTBUTTON>, "ROTBUTTON", 0},
    {ID_UNDO_BUTTON, KitNew<UNDO_BUTTON>, "UIW_BUTTON", 0},
    {ID_REDO_BUTTON, KitNew<REDO_BUTTON>, "UIW_BUTTON", 0},
    {ID_FLOAD_BUTTON, KitNew<FLOAD_BUTTON>, "UIW_BUTTON", 0},
    {ID_TBUTTON, KitNew<TBUTTON>, "UIW_BUTTON", 0},
    {ID_SBUTTON, KitNew<SBUTTON>, "UIW_BUTTON", 0},
    {ID_OUTPUT_LIST, KitNew<OUTPUT_LIST>, "OUTPUT_LIST", 0},
    {-1, nullptr, nullptr, 0},
};

// Rows are told apart by their name string, since the number is 0 in every row but the last. A row
// fills one of two function slots: DirectoryCompare sits in the second with the first null, and
// the other functions do the reverse. The string is independent of the C++ name, as with
// DrawingInfoCallback under "datinfocallback", so a function can be renamed freely while its
// string has to stay as the resource file spells it. The -1 row ends the table.
const UserFunctionEntry userFunctionTable[] = {
    {0, GroupCallback, nullptr, "groupcallback", 0},
    {0, FilenameCallback, nullptr, "FilenameCallback", 0},
    {0, menucallback, nullptr, "menucallback", 0},
    {0, nullptr, DirectoryCompare, "DirectoryCompare", 0},
    {0, JogModeCallback, nullptr, "jogmodecallback", 0},
    {0, JogSpeedCallback, nullptr, "jogspeedcallback", 0},
    {0, RepeatCountCallback, nullptr, "repeatcountcallback", 0},
    {0, AbrandCallback, nullptr, "abrandcallback", 0},
    {0, HelpCallback, nullptr, "helpcallback", 0},
    {0, SettingsFieldCallback, nullptr, "settingsfieldcallback", 0},
    {0, DrawingInfoCallback, nullptr, "datinfocallback", 0},
    {0, spincallback, nullptr, "spincallback", 0},
    {0, spincallback2, nullptr, "spincallback2", 0},
    {-1, nullptr, nullptr, nullptr, 0},
};

// Hands over both tables by address: assigning an array this way copies no rows, and the addresses
// stay valid for the whole run because the tables have static storage.
void InstallLoaderTables() {
    kitDefaultObjectTable = objectTable;
    kitDefaultUserTable = userFunctionTable;
    // The three installers run once both defaults are in place, so anything they set up can
    // already rely on the tables.
    InstallSettingsDialogs();
    InstallToolDialogs();
    InstallEditorDialogs();
}

// Reached through the "groupcallback" row of userFunctionTable. Posting the refresh instead of
// handling it on the spot lets the events already queued go first. The event parameter is a
// reference and doubles as the message being built, so after a posted refresh the caller's own
// event holds the refresh code and the field, next to the unchanged return code.
EVENT_TYPE GroupCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode) {
    // Any other code passes straight through, and so does a field that stops being current while
    // there is no event manager: nothing is posted and the caller's event keeps its contents.
    if (ccode == KIT_EVENT_NON_CURRENT && UI_WINDOW_OBJECT::eventManager) {
        event = UI_EVENT(refreshEvent, object);
        UI_WINDOW_OBJECT::eventManager->Put(event, Q_END);
    }
    return ccode;
}
