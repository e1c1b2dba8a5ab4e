// The main window's machine side.
#include "app/main_window.h"

#include "app/basic_settings_dialogs.h"
#include "app/block_dialog.h"
#include "app/config_file.h"
#include "app/electronics_dialogs.h"
#include "app/filter_callbacks.h"
#include "app/filter_windows.h"
#include "app/layer_colour_dialog.h"
#include "app/layer_list_dialog.h"
#include "app/machine_settings_dialogs.h"
#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "document/import_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "editor/cut_way_windows.h"
#include "editor/info_dialogs.h"
#include "geometry/auto_corner.h"
#include "geometry/auto_pair.h"
#include "geometry/auto_start.h"
#include "geometry/contour_check.h"
#include "geometry/projection.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/motion.h"
#include "machine/reference_run.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"
#include "machine/step_generator.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/file.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/auto_corner_dialog.h"
#include "ui/auto_pair_dialog.h"
#include "ui/auto_start_dialog.h"
#include "ui/critical_error_prompt.h"
#include "ui/field_state.h"
#include "ui/layer_bar.h"
#include "ui/machine_jog_windows.h"
#include "ui/machine_position_display.h"
#include "ui/material_dialogs.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/pull_down_bar.h"
#include "ui/rotary_dialogs.h"
#include "ui/run_modal.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns the main window's menu and key commands into dialogs, drawing updates and machine moves.
// Event is the hub: it answers the commands it knows and hands the rest to J8_MAIN_WINDOW, while
// Key first offers a key press to an open modeless window. Machine commands work on machineObject,
// and the plain moves among them finish in EndMove, which ends the motion, saves the position and
// reports a stop. The globals basicOptions, viewFlags and menuLockMask hold the shared state, and
// the menu methods derive greyed items and check marks from them. The settings copy, the window
// title and the clearing of a drawing are handled here too.
MAIN_WINDOW *mainWindow = nullptr;
MainWindowHooks mainWindowHooks;

namespace {

constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerBusy = -1202;
constexpr EVENT_TYPE kKitAddChild = -202;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kScanM = 0x32;
// These three are compared with the whole raw code, so the low byte must be zero. kScanM is
// compared with the high byte alone, whatever character comes with it.
constexpr RAW_CODE kCtrlAltV = 0x2F00;
constexpr RAW_CODE kCtrlAltZ = 0x1500; // the Z key of the German layout
constexpr RAW_CODE kCtrlAltR = 0x1300;
// With this mechanicsType, MoveOptions leaves the X reference switch bit as it is.
constexpr uint16_t kMechSharedSwitches = 32;
constexpr uint16_t kSwitchXReference = 0x0001;

// Items greyed by a menu lock or the 3-D view.
constexpr uint16_t kEditMenuItems[] = {783, 784, 742, 785, 743, 744};
constexpr uint16_t k2dOnlyItems[] = {780, 782, 742, 786};
constexpr uint16_t kEditItem = 782;
constexpr uint16_t kMotionTestItem = 740;
constexpr uint16_t kCutWayItem = 745;
constexpr uint16_t kExtrasItems[] = {763, 764, 765, 766, 767};
// An item is greyed while its bit is set in menuLockMask.
struct LockRow {
    uint16_t item;
    uint16_t bit;
};
constexpr LockRow kSettingsRows[] = {
    {723, LOCK_LAYERS}, {721, LOCK_LAYERS}, {720, LOCK_SETTINGS}, {721, LOCK_SETTINGS}};

// The settings files in the order they are copied.
constexpr const char *kConfigFiles[] = {"D8IVU.POS", "D8IVU.CFG", "ebenen.set", "ioconfig.dat",
                                        "mat.dat"};
constexpr const char kConfigTarget[] = "A:\\";
constexpr const char kConfigCopyTitle[] = "SAVE CONFIG FILES";
constexpr int32_t kCopyBlock = 80;

// The cast is unchecked, so this suits only events whose data points to the window object that
// sent them.
UI_WINDOW_OBJECT *Sender(const UI_EVENT &event) {
    return static_cast<UI_WINDOW_OBJECT *>(event.data);
}

// An event without a sender counts as unchecked, so a command sent without data takes the
// switch-off branch of its handler.
bool Checked(const UI_EVENT &event) {
    UI_WINDOW_OBJECT *item = Sender(event);
    return item && (item->woStatus & WOS_SELECTED);
}

// Accepts the null that Get gives for an absent item, and redraws only when the mark really
// changed, which avoids flicker on repeated calls.
void SetItemCheck(UI_WINDOW_OBJECT *item, bool on) {
    if (!item) return;
    uint16_t before = item->woStatus;
    if (on)
        item->woStatus |= WOS_SELECTED;
    else
        item->woStatus &= uint16_t(~WOS_SELECTED);
    if (item->woStatus != before) KitRedisplay(item);
}

// Applies the update to the pop-up menu and the status bar of the pull-down bar number.
template <class F> void ForBarContainers(UIW_WINDOW *window, uint16_t number, F update) {
    UI_WINDOW_OBJECT *o = window->Get(number);
    // The number may belong to another kind of object; the type test has to come before the
    // static_cast.
    if (!o || !o->IsA(ID_PULL_DOWN_BAR)) return;
    auto *bar = static_cast<UIW_PULL_DOWN_BAR *>(o);
    if (bar->menu) update(bar->menu);
    if (bar->statusBar) update(bar->statusBar);
}

// Does nothing without a drawing window. The drawing's answer is dropped, so callers return the
// command code themselves.
void Forward(EVENT_TYPE code, void *data) {
    if (drawingWindow) drawingWindow->Information(int16_t(code), data);
}

// The key goes to the first modeless window that is current and on the screen.
UI_WINDOW_OBJECT *ModelessKeyWindow(UIW_WINDOW *main) {
    UI_WINDOW_OBJECT *candidates[] = {handWindow, elementInfoWindow, contourOffsetWindow};
    for (UI_WINDOW_OBJECT *w : candidates) {
        if (!w || !(w->woStatus & WOS_CURRENT)) continue;
        // A modeless window can be a child of the main window or stand in the window manager's own
        // list, so both are searched. A negative index means it is not in that list; a window that
        // is current but in neither gets no keys.
        bool shown = main->Index(w) >= 0 || (UI_WINDOW_OBJECT::windowManager &&
                                             UI_WINDOW_OBJECT::windowManager->Index(w) >= 0);
        if (shown) return w;
    }
    return nullptr;
}

// The end of every machine command: the motion ended and the keyboard handler removed, the heat
// off, the normal pointer, and a stop or limit reported.
void EndMove(HW &hw) {
    // The motion ends before the heat is switched off and before the position is saved, so nothing
    // is stored while a move is still open. The failure report comes last, when the normal pointer
    // is back.
    EndMotion(hw, 0);
    if (RunStateHas(RUN_HEAT_ON)) hw.HeatOff();
    hw.SavePosition();
    ShowPointerImage(kPointerNormal);
    ReportMoveFailure(hw, nullptr);
}

// Keeps OPT_TRACE_WIRE (and, for the moves to the origin and the zero point, the X reference
// switch bit) off for a move and gives both back afterwards.
class MoveOptions {
public:
    // The trace bit is read in the initialiser list, before the body clears it; read any later it
    // would be saved as 0 and the option would be lost after the move.
    MoveOptions(const HW &hw, bool switches) : trace(basicOptions & OPT_TRACE_WIRE) {
        basicOptions &= uint16_t(~OPT_TRACE_WIRE);
        savedSwitches = sharedData.switchOptions;
        restoreSwitches = switches;
        if (switches && hw.mechanicsType != kMechSharedSwitches)
            sharedData.switchOptions &= uint16_t(~kSwitchXReference);
    }
    // Runs on each way out of the calling method. Only the trace bit is put back into
    // basicOptions, so other option bits changed meanwhile stay, while switchOptions returns as a
    // whole word.
    ~MoveOptions() {
        if (restoreSwitches) sharedData.switchOptions = savedSwitches;
        basicOptions = uint16_t((basicOptions & ~OPT_TRACE_WIRE) | trace);
    }
    // A copy's destructor would give the options back while the move is still under way.
    MoveOptions(const MoveOptions &) = delete;
    MoveOptions &operator=(const MoveOptions &) = delete;

private:
    uint16_t trace;
    uint16_t savedSwitches = 0;
    bool restoreSwitches = false;
};

// The settings copy shows its progress in the filters' progress window, which the window manager
// keeps when it takes it off the screen; it goes with this object.
class ProgressWindow : public ConfigCopyProgress {
public:
    ProgressWindow() {
        window = new IMPORT_WINDOW_2;
        window->woAdvancedFlags |= WOAF_NO_DESTROY;
        if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->AddCentred(window);
        window->text = kConfigCopyTitle;
        // The title bar is a child object with a text of its own, so setting the window's text
        // alone would leave the old title on the screen.
        for (UI_ELEMENT *e = window->support.First(); e; e = e->Next()) {
            auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
            if (o->IsA(ID_TITLE)) {
                o->text = kConfigCopyTitle;
                KitRedisplay(o);
            }
        }
    }
    ~ProgressWindow() override {
        UI_WINDOW_MANAGER *windows = UI_WINDOW_OBJECT::windowManager;
        // The window must leave the manager's list before it is deleted, or the manager would keep
        // a dangling pointer. The index test covers the case that it was never added or has
        // already gone.
        if (windows && windows->Index(window) >= 0) windows->Subtract(window);
        delete window;
    }
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;
    void ShowMessage(const char *text) override { MainShowMessage(text); }
    // The answer is passed on because CopyConfigFile takes a non-zero value as a cancel.
    int ShowBar(int32_t total, int32_t done) override { return MainShowBar(total, done); }

private:
    IMPORT_WINDOW_2 *window = nullptr;
};

// The record fields have a fixed width and may fill it without a closing zero, so the length is
// bounded first: a four-character field "12.5" gives 12.5. Text that is empty or not a number
// gives 0.
double FieldNumber(const char *field, size_t width) {
    std::string text(field, strnlen(field, width));
    return std::atof(text.c_str());
}

} // namespace

MAIN_WINDOW::MAIN_WINDOW() {
    // The first window takes the global pointer; a later one leaves it alone, and the destructor
    // clears it only for the window that holds it.
    if (!mainWindow) mainWindow = this;
    // The layers' colours of the last run; without the file the default table stays.
    ReadLayerColourFile();
    // The layer bar made itself layerBar when it was built; the display is found here.
    if (UI_WINDOW_OBJECT *bar = Get("EBENEN"))
        if (auto *cells = dynamic_cast<EBENEN *>(bar)) layerBar = cells;
    posBox = nullptr;
    if (UI_WINDOW_OBJECT *box = Get("POSBOX")) posBox = dynamic_cast<POSBOX *>(box);
    // Check marks of the options; nothing is unchecked here.
    struct Mark {
        uint16_t item;
        uint16_t bit;
    };
    for (Mark m : {Mark{ITEM_SIM_SHOW_PART, OPT_SIM_PART_VIEW},
                   Mark{ITEM_SIM_SHOW_MARKERS, OPT_SIM_SHOW_MARKERS},
                   Mark{ITEM_TRACE_WIRE, OPT_TRACE_WIRE}, Mark{ITEM_END_MARKERS, OPT_END_MARKERS}})
        if (UI_WINDOW_OBJECT *item = Get(m.item); item && (basicOptions & m.bit))
            item->woStatus |= WOS_SELECTED;
    // The end markers live in two places: the stored option, and the view flag set from it here.
    if (basicOptions & OPT_END_MARKERS) viewFlags |= VIEW_END_MARKERS;
    UpdateMenu908();
    UpdateMenu906();
    SyncOptionChecks();
    // The callback goes through the global instead of capturing this, so a call made after the
    // window has gone finds null and does nothing.
    basicSettingsChanged = [] {
        if (!mainWindow) return;
        mainWindow->UpdateMenu908();
        mainWindow->UpdateMenu906();
        mainWindow->SyncOptionChecks();
    };
    // The base set the title before this part existed.
    SetTitle(currentDrawingPath, 0);
    UpdateFileMenu();
}

MAIN_WINDOW::~MAIN_WINDOW() {
    if (posBox) {
        // The position box is a device of the event manager as well as a field of this window. It
        // leaves the device list here, before the base class parts are torn down.
        if (eventManager) eventManager->Subtract(static_cast<UI_DEVICE *>(posBox));
        posBox = nullptr;
    }
    DeleteHandWindow();
    // Cleared before the base destructors run, so that Forward and Redraw do nothing if something
    // still calls them during the teardown.
    drawingWindow = nullptr;
    if (mainWindow == this) {
        mainWindow = nullptr;
        basicSettingsChanged = nullptr;
    }
}

EVENT_TYPE MAIN_WINDOW::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // The children draw themselves; the window's own parts are the kit's.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    return UIW_WINDOW::DrawItem(event, ccode);
}

void MAIN_WINDOW::UpdateFileMenuItems(UIW_WINDOW *container) {
    // The container is one menu or status bar, not the whole window, so the lookup finds that
    // container's own copy of the item.
    SetFieldEnabled(container->Get(ITEM_CENTRED_BLOCK), workpieceBlock.Centred());
    J8_MAIN_WINDOW::UpdateFileMenuItems(container);
}

void MAIN_WINDOW::UpdateMachineMenuItems(UIW_WINDOW *container) {
    J8_MAIN_WINDOW::UpdateMachineMenuItems(container);
}

// Works the state out afresh from menuLockMask and viewFlags instead of tracking changes, so it
// may be called at any time and as often as wanted. The constructor, the settings callback and the
// 3-D switch all rely on it.
void MAIN_WINDOW::SyncOptionChecks() {
    for (uint16_t n : kEditMenuItems)
        SetFieldEnabled(Get(n), !(menuLockMask & LOCK_EDIT_MENU));
    for (uint16_t n : k2dOnlyItems) {
        UI_WINDOW_OBJECT *item = Get(n);
        if (!item) continue;
        if (viewFlags & VIEW_3D) {
            // The drawing tools have no meaning in the 3-D view: the view-only tool takes over.
            if (item->woStatus & WOS_SELECTED) {
                // The mark moves to the view-only item and the drawing's tool is reset along with
                // it; otherwise a greyed tool would stay active in the drawing.
                SetItemCheck(item, false);
                SetItemCheck(Get(ITEM_VIEW_SELECT), true);
                if (drawingWindow) drawingWindow->toolWord = 0;
            }
            SetFieldEnabled(item, false);
        } else {
            SetFieldEnabled(item, true);
        }
    }
    SetFieldEnabled(Get(kEditItem), !(menuLockMask & LOCK_EDIT));
    ForBarContainers(this, MENU_VIEW, [this](UIW_WINDOW *c) { UpdateMenu902Items(c); });
}

void MAIN_WINDOW::UpdateMenu902Items(UIW_WINDOW *container) {
    SetFieldEnabled(container->Get(kMotionTestItem), !(menuLockMask & LOCK_MACHINE));
    SetFieldEnabled(container->Get(kCutWayItem), !(menuLockMask & LOCK_EDIT));
}

// The same item numbers can stand in both the pop-up menu and the status bar, so the Items method
// handles one container and is run for each that exists. The view and settings menus work the same
// way.
void MAIN_WINDOW::UpdateMenu908() {
    ForBarContainers(this, MENU_EXTRAS, [this](UIW_WINDOW *c) { UpdateMenu908Items(c); });
}

void MAIN_WINDOW::UpdateMenu908Items(UIW_WINDOW *container) {
    for (uint16_t n : kExtrasItems)
        SetFieldEnabled(container->Get(n), !(menuLockMask & LOCK_FILE));
}

void MAIN_WINDOW::UpdateMenu906() {
    ForBarContainers(this, MENU_SETTINGS, [this](UIW_WINDOW *c) { UpdateMenu906Items(c); });
}

void MAIN_WINDOW::UpdateMenu906Items(UIW_WINDOW *container) {
    for (const LockRow &row : kSettingsRows)
        SetFieldEnabled(container->Get(row.item), !(menuLockMask & row.bit));
}

// What to draw travels in the second argument of DrawItem; the event itself is just a plain
// redisplay.
void MAIN_WINDOW::Redraw(EVENT_TYPE code) {
    if (drawingWindow) drawingWindow->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), code);
}

// A command handled here is normally answered with its own code, whether or not it succeeded or
// was cancelled. Callers that need a result, such as CutRunEvent with the contour check, depend on
// the answer of the base class.
EVENT_TYPE MAIN_WINDOW::Event(const UI_EVENT &event) {
    const EVENT_TYPE code = event.type;
    switch (code) {
    case KIT_EVENT_KEY:
        return Key(event);
    case CMD_OFFSET_TO_ELEMENT:
    case CMD_REDUCE_POINTS:
    case CMD_UNION:
    case CMD_SUBTRACT:
    case TOOL_GOTO_POSITION:
    case TOOL_CUT_WAY:
        Forward(code, event.data);
        return code;
    case CMD_MATERIAL:
        return Material();
    case CMD_BLOCK_DEFINITION:
        return BlockDefinition();
    case CMD_CONTOUR_OFFSET_WINDOW:
        return ContourOffsetWindow();
    case CMD_LAYER_LIST:
        RunLayerListDialog(this);
        return code;
    case CMD_AUTO_AB:
        RunModal(this, new AUTO_AB);
        return code;
    case CMD_AUTO_SE:
        RunModal(this, new AUTO_SE);
        return code;
    case CMD_AUTO_KP:
        RunModal(this, new AUTO_KP);
        return code;
    case CMD_ANGLE_DISTRIBUTION:
        RunModal(this, new WINKEL_AUFTEILUNG);
        return code;
    case CMD_REFERENCE_RUN:
        return ReferenceRun();
    case CMD_MOVE_HOME:
        return MoveHome(false);
    case CMD_MOVE_ZERO_POINT:
        return MoveHome(true);
    case CMD_MOVE_BLOCK_CORNER:
        return MoveBlockCorner();
    case CMD_SET_ZERO_POINT:
        return SetZeroPoint();
    case CMD_JOG_WINDOW:
        // A manual reference run opens its jog controls with this bit set; the jog window opened
        // from the menu must start without it.
        RunStateClear(RUN_REFERENCING);
        OpenHandWindow();
        return code;
    case CMD_MOTION_TEST:
        return MotionTest();
    case CMD_CUT_TRIM_LEFT:
    case CMD_CUT_TRIM_RIGHT:
    case CMD_CUT_RUN:
    case CMD_CUT_RUN_2:
    case CMD_CUT_SIMULATE:
        return CutRunEvent(code);
    case CMD_CUT_DEFINITION:
        RunCutDefinitionDialog(this);
        return code;
    case CMD_BASIC_SETTINGS:
        RunBasicSettingsDialog(this);
        return code;
    case CMD_MACHINE_SETTINGS:
        // Answer 1 means the dialog was accepted. The tower offsets depend on the machine data and
        // must be renewed before the redraw uses them.
        if (RunMachineDialog(this) == 1 && drawingWindow) {
            drawingWindow->ComputeTowerOffsets();
            drawingWindow->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        }
        return code;
    case CMD_ELECTRONICS_SETTINGS:
        RunElectronicsDialog(this);
        return code;
    case CMD_SPEED_SETTINGS:
        RunSpeedDialog(this);
        return code;
    case CMD_RAMP_SETTINGS:
        RunRampDialog(this);
        return code;
    case CMD_IO_TEST:
        RunIoTest(this);
        return code;
    case CMD_SAVE_CONFIG_FILES:
        return SaveConfigFiles();
    case CMD_SIM_SHOW_PART:
        // Bits 5 and 6 are cleared before this option's bit is set, and the other options stay:
        // 0x0143 becomes 0x0103 before the OR.
        basicOptions = uint16_t((basicOptions & ~0x0060) | OPT_SIM_PART_VIEW);
        return code;
    case CMD_SIM_SHOW_MARKERS:
        basicOptions = uint16_t((basicOptions & ~0x0060) | OPT_SIM_SHOW_MARKERS);
        return code;
    case CMD_TRACE_WIRE:
        // Flipped instead of being read from the item. The constructor sets the item's mark from
        // the same bit, so the two start out equal.
        basicOptions ^= OPT_TRACE_WIRE;
        return code;
    case CMD_SWAP_AB:
        viewFlags ^= VIEW_SWAP_AB;
        // The offsets are worked out with the new side order before the whole drawing is
        // repainted.
        if (drawingWindow) drawingWindow->ComputeTowerOffsets();
        Redraw(GWIN_REDRAW_ALL);
        return code;
    case CMD_LAYER_COLOURS:
        ShowPointerImage(kPointerBusy);
        RunModal(this, new Ebenen_Color_Dialog);
        return code;
    case CMD_SIMULATION:
        return Simulation(event);
    case CMD_VIEW_PROJECTED:
    case CMD_VIEW_AUX_CUTS:
    case CMD_VIEW_3D:
    case CMD_VIEW_BLOCK_DIAGONAL:
        return ViewToggle(event);
    case CMD_UPDATE_MACHINE_MENU:
        UpdateMachineMenu();
        return code;
    case CMD_TENSIONER:
        if (machineObject) {
            if (Checked(event))
                machineObject->TensionerOn();
            else
                machineObject->TensionerOff();
        }
        return code;
    case CMD_EDGE_DETECTION:
        if (ioManager) ioManager->RunOutputFunction(Checked(event) ? 8 : 9);
        return code;
    case KIT_EVENT_INITIALISE: {
        // The base class handles the event first; only then is the position box switched on and
        // the file menu brought up to date. The base's answer is returned unchanged.
        EVENT_TYPE answer = J8_MAIN_WINDOW::Event(event);
        if (eventManager) eventManager->Event(UI_EVENT(EV_DEVICE_ON), kPosBoxDeviceType);
        UpdateFileMenu();
        return answer;
    }
    default:
        return J8_MAIN_WINDOW::Event(event);
    }
}

// A modeless window in front takes the key completely: its answer is ignored and no shortcut below
// is tried.
EVENT_TYPE MAIN_WINDOW::Key(const UI_EVENT &event) {
    if (UI_WINDOW_OBJECT *w = ModelessKeyWindow(this)) {
        w->Event(event);
        return event.type;
    }
    if (event.modifiers & kCtrl) {
        // Unlike the three shortcuts that follow, this one does not return, so the key still
        // reaches the base class after the driver restart.
        if ((event.rawCode >> 8) == kScanM) {
            // The mouse driver loses its state now and then; Ctrl-M starts it afresh.
            CallMouseDriverOff();
            CallMouseDriverOn();
        } else if (event.rawCode == kCtrlAltV) {
            Forward(CMD_UNION, event.data);
            return event.type;
        } else if (event.rawCode == kCtrlAltZ) {
            Forward(CMD_SUBTRACT, event.data);
            return event.type;
        } else if (event.rawCode == kCtrlAltR) {
            Forward(CMD_REDUCE_POINTS, event.data);
            return event.type;
        }
    }
    return J8_MAIN_WINDOW::Event(event);
}

EVENT_TYPE MAIN_WINDOW::Material() {
    auto *dialog = new MATDBF_DIALOG;
    if (windowManager) windowManager->AddCentred(dialog);
    // Any answer but 1 leaves the machine, the elements and the layers untouched. After a 1,
    // currentMaterial is read as the chosen record.
    if (RunModal(this, dialog) != 1) return CMD_MATERIAL;
    const MaterialRecord &m = currentMaterial;
    int16_t speed =
        int16_t(std::atoi(std::string(m.speed, strnlen(m.speed, sizeof m.speed)).c_str()));
    float heat = float(FieldNumber(m.heat, sizeof m.heat));
    if (HW *hw = machineObject) {
        // The wait is kept in tenths of the field's unit and the fraction is cut off: "2.5"
        // becomes 25 and "1.25" becomes 12.
        hw->materialWait = uint16_t(int16_t(FieldNumber(m.timeValue, sizeof m.timeValue) * 10.0));
        hw->cutSpeed = uint16_t(speed);
        hw->heatValue = heat;
    }
    // Overwrites heat and speed in every element, including values set one by one before. This
    // happens without a machine object too.
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *element = static_cast<CutElement *>(e);
        element->heat = heat;
        element->speed = speed;
    }
    for (EbenenCfg *layer = layerList.First(); layer; layer = layer->Next())
        layer->material = currentMaterial;
    // The drawing keeps the material of its layers and the values of its elements.
    if (elementList.Count() > 0) documentModified = 1;
    MarkAllObjectsChanged();
    // The title shows the material's name in brackets, so it has to be rebuilt.
    SetTitle(currentDrawingPath, 0);
    return CMD_MATERIAL;
}

EVENT_TYPE MAIN_WINDOW::BlockDefinition() {
    // Only an accepted dialog costs a new calculation and a redraw; the file menu is refreshed
    // whatever the answer.
    if (RunBlockDialog(this) == 1 && drawingWindow) {
        drawingWindow->ComputeTowerOffsets();
        Redraw(GWIN_REDRAW_ALL);
    }
    // The centred-block flag decides about item 799.
    UpdateFileMenu();
    return CMD_BLOCK_DEFINITION;
}

EVENT_TYPE MAIN_WINDOW::ContourOffsetWindow() {
    // Only one such window exists at a time; while the pointer is set the command does nothing.
    // The window comes from a hook, and without one the command is likewise ignored.
    if (contourOffsetWindow || !mainWindowHooks.makeContourOffsetWindow)
        return CMD_CONTOUR_OFFSET_WINDOW;
    contourOffsetWindow = mainWindowHooks.makeContourOffsetWindow();
    if (!contourOffsetWindow) return CMD_CONTOUR_OFFSET_WINDOW;
    // At the drawing's top-left corner, below the menu bar, and in front of the drawing.
    contourOffsetWindow->woAdvancedFlags |= WOAF_OWN_SCREEN;
    if (drawingWindow) {
        UI_REGION &r = contourOffsetWindow->relative;
        const UI_REGION client = ClientRegion();
        // The window's region is relative to the client area, the drawing's to the screen. With
        // drawArea.left 10, client.left 4 and r.left 0, dx is 8, which puts the edge at screen
        // column 12, two inside the drawing. The same shift on both sides keeps the width.
        const int16_t dx = int16_t(drawingWindow->drawArea.left + 2 - client.left - r.left);
        const int16_t dy = int16_t(drawingWindow->drawArea.top + 2 - client.top - r.top);
        r.left = int16_t(r.left + dx), r.right = int16_t(r.right + dx);
        r.top = int16_t(r.top + dy), r.bottom = int16_t(r.bottom + dy);
    }
    AddObject(contourOffsetWindow);
    Event(UI_EVENT(kKitAddChild, 0, contourOffsetWindow->region));
    KitRedisplay(contourOffsetWindow);
    return CMD_CONTOUR_OFFSET_WINDOW;
}

EVENT_TYPE MAIN_WINDOW::ReferenceRun() {
    HW *hw = machineObject;
    if (!hw) return CMD_REFERENCE_RUN;
    Screen *screen = CurrentScreen();
    // Read before the question appears, so the key may be released while answering. Holding Ctrl
    // forces the manual run even on a machine with an X reference switch.
    const bool ctrl = screen && (screen->ShiftFlags() & kCtrl);
    if (MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_REFERENCE_RUN_QUESTION) != ANSWER_YES)
        return CMD_REFERENCE_RUN;
    // Set only after the last early return, so both kinds of run reach the matching clear at the
    // end.
    RunStateSet(RUN_REFERENCING);
    if ((sharedData.switchOptions & kSwitchXReference) && !ctrl) {
        // The call below needs its leading colons: inside the class the plain name means this
        // method, which would call itself.
        ShowPointerImage(kPointerBusy);
        ::ReferenceRun(*hw);
        EndMove(*hw);
    } else {
        RunManualReference(this);
        // After the manual run no axis may stand below the origin: a position of -12 becomes 0,
        // while 40 stays.
        for (int32_t &p : hw->position)
            if (p < 0) p = 0;
        EndMove(*hw);
    }
    RunStateClear(RUN_REFERENCING);
    return CMD_REFERENCE_RUN;
}

EVENT_TYPE MAIN_WINDOW::MoveHome(bool toZeroPoint) {
    const EVENT_TYPE code = toZeroPoint ? CMD_MOVE_ZERO_POINT : CMD_MOVE_HOME;
    HW *hw = machineObject;
    if (!hw) return code;
    // Lives until the method returns, so the options stay off through the wire move and the rotary
    // move alike.
    MoveOptions options(*hw, true);
    ShowPointerImage(kPointerBusy);
    const uint16_t speed = hw->maxPathSpeed;
    if (toZeroPoint) {
        MoveTo(*hw, hw->zeroPoint[0], hw->zeroPoint[1], hw->zeroPoint[2], hw->zeroPoint[3], speed);
        EndMove(*hw);
        // EndMove has just put the normal pointer back, so the busy one is set again for the
        // rotary move.
        ShowPointerImage(kPointerBusy);
        MoveRotaryDegrees(*hw, 0.0f, hw->rotarySpeed);
        EndMove(*hw);
        return code;
    }
    bool ok = true;
    // Above the block the wire first leaves it sideways, at its height.
    if (hw->position[1] > hw->zeroPoint[1] || hw->position[3] > hw->zeroPoint[3]) {
        // Both towers go to X = 5 mm, converted to steps, while each keeps its own height. With a
        // zero point height of 1000 and the wire at 1500, it travels sideways at 1500 and only
        // then down to 0.
        int32_t x = hw->MmToStepsX(5.0f);
        ok = MoveTo(*hw, x, hw->position[1], x, hw->position[3], speed) != 0;
    }
    // A stopped first move does not go on to the origin.
    if (ok) MoveTo(*hw, 0, 0, 0, 0, speed);
    // Reached after a stopped first move as well, so the stop is reported and the motion properly
    // ended.
    EndMove(*hw);
    ShowPointerImage(kPointerBusy);
    MoveRotary(*hw, 0, hw->rotarySpeed);
    EndMove(*hw);
    return code;
}

EVENT_TYPE MAIN_WINDOW::MoveBlockCorner() {
    HW *hw = machineObject;
    if (!hw) return CMD_MOVE_BLOCK_CORNER;
    // The switch bit is left alone here; only the moves to the origin and the zero point mask it.
    MoveOptions options(*hw, false);
    ShowPointerImage(kPointerBusy);
    CornerPoint a = workpieceBlock.ALowerLeft();
    CornerPoint b = workpieceBlock.BLowerLeft();
    // The block's corners are in millimetres, unlike the step positions given to MoveTo.
    MoveToMm(*hw, a.x, a.y, b.x, b.y, hw->maxPathSpeed);
    EndMove(*hw);
    return CMD_MOVE_BLOCK_CORNER;
}

EVENT_TYPE MAIN_WINDOW::SetZeroPoint() {
    HW *hw = machineObject;
    if (!hw) return CMD_SET_ZERO_POINT;
    RunZeroPointWindow(this);
    // The settings file keeps the X zero points of both towers.
    hw->storedZeroX[0] = hw->zeroPoint[0];
    // Index 2 is the second tower's X: positions are ordered X, Y of one tower, then X, Y of the
    // other.
    hw->storedZeroX[1] = hw->zeroPoint[2];
    return CMD_SET_ZERO_POINT;
}

EVENT_TYPE MAIN_WINDOW::MotionTest() {
    HW *hw = machineObject;
    if (!hw) return CMD_MOTION_TEST;
    ShowPointerImage(kPointerBusy);
    const uint16_t speed = hw->maxPathSpeed;
    // Runs until Esc, a limit or an input error stops a move; a refused move stops it too.
    while (hw->MotionOk()) {
        // Each move is closed with EndMotion before the next begins. A move that returns 0 leaves
        // the loop at once, and the EndMove below then cleans up and reports for every way out.
        if (!MoveTo(*hw, 0, 0, 0, 0, speed)) break;
        EndMotion(*hw, 1);
        if (!MoveTo(*hw, hw->zeroPoint[0], hw->zeroPoint[1], hw->zeroPoint[2], hw->zeroPoint[3],
                    speed))
            break;
        EndMotion(*hw, 1);
    }
    EndMove(*hw);
    return CMD_MOTION_TEST;
}

EVENT_TYPE MAIN_WINDOW::CutRunEvent(EVENT_TYPE code) {
    HW *hw = machineObject;
    // Names only the first thing missing, the block before the material, and returns true when the
    // cut must not start.
    auto refused = [] {
        if (!workpieceBlock.IsDefined()) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_CUT_NO_BLOCK);
            return true;
        }
        if (!currentMaterial.name[0]) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_CUT_NO_MATERIAL);
            return true;
        }
        return false;
    };
    const bool drawingCut =
        code == CMD_CUT_RUN || code == CMD_CUT_RUN_2 || code == CMD_CUT_SIMULATE;
    if (drawingCut) {
        if (refused()) return code;
        // Sent through Event so that the base class runs the check; any answer but 0 stops the cut
        // before the machine moves.
        if (Event(UI_EVENT(CMD_CONTOUR_CHECK)) != 0) return code;
        if (!CheckTravelRange()) return code;
    } else if (refused()) {
        return code;
    }
    // A trim needs no travel check by itself, but with the automatic second run a cut of the
    // drawing follows. Its range is checked now, so that the trim does not start when the cut
    // could not follow.
    const bool second = !drawingCut && (CutOptions() & CUT_AUTO_SECOND_RUN);
    if (second && !CheckTravelRange()) return code;
    // A real cut is followed in the flat view, so the 3-D view is left first; a simulation may
    // keep it. The flag is changed directly here, and the menu item's mark has to be cleared by
    // hand.
    if ((viewFlags & VIEW_3D) && !RunStateHas(RUN_SIMULATION)) {
        viewFlags &= uint16_t(~VIEW_3D);
        Forward(CMD_ZOOM_FIT, nullptr);
        if (UI_WINDOW_OBJECT *item = Get("MENU_SHOW_3D")) {
            item->woStatus &= uint16_t(~WOS_SELECTED);
            item->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        }
    }
    // Tested this late so that a missing block or material is still reported when there is no
    // machine.
    if (!hw) return code;
    void (*run)(HW &, int16_t) = mainWindowHooks.cutRun ? mainWindowHooks.cutRun : CutRun;
    run(*hw, int16_t(code));
    // The cut matches the trimmed side: trim left goes on with CMD_CUT_RUN, trim right with
    // CMD_CUT_RUN_2.
    if (second) run(*hw, code == CMD_CUT_TRIM_LEFT ? CMD_CUT_RUN : CMD_CUT_RUN_2);
    // The run switches the heat off and ends the motion itself; this holds on every way out.
    EndMotion(*hw, 0);
    if (RunStateHas(RUN_HEAT_ON)) hw->HeatOff();
    return code;
}

EVENT_TYPE MAIN_WINDOW::Simulation(const UI_EVENT &event) {
    HW *hw = machineObject;
    if (!hw) return CMD_SIMULATION;
    if (Checked(event)) {
        RunStateSet(RUN_SIMULATION);
        // The real position is put aside, because the simulation moves the same position fields.
        // If an axis stands at 400 and the simulation takes it to 900, switching off brings back
        // 400.
        for (int i = 0; i < 4; ++i)
            hw->positionsBeforeSimulation[i] = hw->position[i];
    } else {
        RunStateClear(RUN_SIMULATION);
        for (int i = 0; i < 4; ++i)
            hw->position[i] = hw->positionsBeforeSimulation[i];
    }
    // The step counters must agree with the positions in both directions, whether the simulation
    // was just entered or left.
    for (int i = 0; i < 4; ++i)
        sharedData.axisStepCounters[i] = hw->position[i];
    UpdateMachineMenu();
    uint16_t trace = basicOptions & OPT_TRACE_WIRE;
    // The markers may jump back to the real position here; with the trace option off, that jump is
    // not treated as a path of the wire.
    basicOptions &= uint16_t(~OPT_TRACE_WIRE);
    if (drawingWindow) drawingWindow->UpdatePositionMarkers();
    basicOptions |= trace;
    return CMD_SIMULATION;
}

EVENT_TYPE MAIN_WINDOW::ViewToggle(const UI_EVENT &event) {
    const EVENT_TYPE code = event.type;
    const bool checked = Checked(event);
    switch (code) {
    case CMD_VIEW_PROJECTED:
    case CMD_VIEW_AUX_CUTS: {
        const uint16_t bit = code == CMD_VIEW_PROJECTED ? VIEW_PROJECTED : VIEW_AUX_CUTS;
        // The overlay is already shown, so erasing and drawing it again would gain nothing.
        if (checked && (viewFlags & bit)) return code;
        // The erase has to see the flags the overlay was drawn with, and the draw further down the
        // new ones. Changing the flag first would leave parts of the old overlay behind.
        Redraw(GWIN_ERASE_OVERLAY);
        if (checked) {
            viewFlags |= bit;
            if (code == CMD_VIEW_PROJECTED) {
                // The check runs for its effect on the drawing; its answer does not keep the view
                // from being switched on.
                Event(UI_EVENT(CMD_CONTOUR_CHECK));
            } else if (UI_WINDOW_OBJECT *contour = Get("MENU_SHOW_KONTUR")) {
                // The cut way is drawn along the kerf paths.
                SetItemCheck(contour, true);
                // The contour view is switched on together with its check mark, and it stays on
                // when the cut way is switched off again.
                viewFlags |= VIEW_CONTOUR;
            }
        } else {
            viewFlags &= uint16_t(~bit);
        }
        Redraw(GWIN_DRAW_OVERLAY);
        return code;
    }
    case CMD_VIEW_3D:
        if (checked)
            viewFlags |= VIEW_3D;
        else
            viewFlags &= uint16_t(~VIEW_3D);
        // The flag is set first, so the zoom is fitted to the new view; the tool items are then
        // greyed or freed to match it.
        Forward(CMD_ZOOM_FIT, nullptr);
        SyncOptionChecks();
        return code;
    default: // CMD_VIEW_BLOCK_DIAGONAL
        if (checked && (viewFlags & VIEW_BLOCK_DIAGONAL)) return code;
        if (checked)
            viewFlags |= VIEW_BLOCK_DIAGONAL;
        else
            viewFlags &= uint16_t(~VIEW_BLOCK_DIAGONAL);
        Redraw(GWIN_REDRAW_ALL);
        return code;
    }
}

EVENT_TYPE MAIN_WINDOW::SaveConfigFiles() {
    ConfigCopyProgress *progress = mainWindowHooks.makeConfigCopyProgress
                                       ? mainWindowHooks.makeConfigCopyProgress()
                                       : new ProgressWindow;
    // The current settings are written to disk first, otherwise the copies would hold the values
    // of the last save.
    if (machineObject) machineObject->SaveSettings();
    // The first failure or cancel ends the whole copy: if the second file fails, the first is on
    // the diskette and the last three are not tried.
    for (const char *name : kConfigFiles)
        if (CopyConfigFile(progress, name, kConfigTarget) != 1) break;
    // The progress object belongs to this method, whether the hook made it or the default did.
    delete progress;
    return CMD_SAVE_CONFIG_FILES;
}

int16_t CopyConfigFile(ConfigCopyProgress *progress, const char *name, const char *directory) {
    char target[80];
    // The parts are joined without a separator, so the directory must end in one: "A:\" and
    // "mat.dat" give "A:\mat.dat". Both buffers hold at most 79 characters.
    std::snprintf(target, sizeof target, "%s%s", directory, name);
    // The copy is written beside the target and takes its place only when complete.
    char temporary[80];
    std::snprintf(temporary, sizeof temporary, "%sJ8COPY.$$$", directory);
    if (progress) progress->ShowMessage(target);

    // The source is opened first, so nothing is created in the target directory when it is
    // missing.
    int source = RetryOnCriticalError([&] { return DosOpen(name, DOS_OPEN_READ); });
    if (source < 0) return 0;
    int copy = RetryOnCriticalError([&] { return DosCreate(temporary); });
    if (copy < 0) {
        DosClose(source);
        return 0;
    }
    // The length only scales the progress bar; the loop ends when a read returns nothing.
    const int32_t length = DosSeek(source, 0, DOS_SEEK_END);
    DosSeek(source, 0, DOS_SEEK_SET);
    int32_t done = 0;
    bool ok = true;
    if (progress) progress->ShowBar(length, done);
    char buffer[kCopyBlock];
    for (;;) {
        // Asked before each block, so a cancel takes effect within 80 bytes and leaves through the
        // same clean-up as an error.
        if (progress && progress->ShowBar(length, done) != 0) {
            ok = false; // cancelled
            break;
        }
        int32_t n = DosRead(source, buffer, kCopyBlock);
        // A negative count is a read error and spoils the copy; zero is the normal end. A file of
        // 200 bytes is read as 80, 80, 40 and then 0.
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (DosWrite(copy, buffer, n) != n) {
            ok = false; // a full or failing diskette
            break;
        }
        done += n;
    }
    // Closing can still fail while the last data is written, so its result counts for the copy. It
    // also has to come before the rename or delete below.
    if (DosClose(copy) != 0) ok = false;
    DosClose(source);
    // The rename is the last step that can fail. After any failure the temporary file is deleted,
    // so no half-written copy stays under either name.
    if (ok && DosRename(temporary, target) != 0) ok = false;
    if (!ok) DosDelete(temporary);
    return ok ? 1 : 0;
}
// Builds "prefix - NAME (material)": prefix "P", path "C:\DATA\wing.dat" and material "Foam" give
// "P - WING.DAT (Foam)". With a null path the prefix stands alone, without the material.
std::string MainWindowTitle(const char *prefix, const char *path) {
    std::string title = prefix ? prefix : "";
    if (path) {
        title += " - ";
        const char *name = path;
        // After the loop name points behind the last separator. A path that ends in one leaves it
        // empty, and the text for untitled drawings is used.
        for (const char *p = path; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
        if (!IsUntitledName(path) && *name) {
            // The cast matters for characters above 127: where char is signed they would reach
            // toupper as negative values, which it does not allow.
            for (const char *p = name; *p; ++p)
                title += char(std::toupper(static_cast<unsigned char>(*p)));
        } else if (const char *untitled = MessageText(TEXT_UNTITLED)) {
            title += untitled;
        }
        if (currentMaterial.name[0]) {
            title += " (";
            title += currentMaterial.name;
            title += ")";
        }
    }
    // The title is cut to at most 99 characters, long material names included.
    return title.substr(0, 99);
}

// A flag of 0 keeps the window's own titlePrefix; any other value takes the prefix from the
// message table.
void MAIN_WINDOW::SetTitle(const char *path, int16_t flag) {
    const char *prefix = titlePrefix;
    std::string programTitle;
    if (flag) {
        // The program's title text without its argument.
        const char *format = MessageText(TEXT_TITLE);
        programTitle = format ? format : "";
        // A title text "XYZ - %s" becomes "XYZ"; MainWindowTitle adds its own dash and name.
        // Without the placeholder the text is used whole.
        if (size_t at = programTitle.find(" - %s"); at != std::string::npos) programTitle.erase(at);
        // The pointer stays valid because programTitle is declared outside this block and is not
        // changed again.
        prefix = programTitle.c_str();
    }
    std::string title = MainWindowTitle(prefix, path);
    text = title;
    // The title bar keeps its own copy of the text and is the part that gets redrawn.
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_TITLE)) {
            o->text = title;
            KitRedisplay(o);
        }
    }
}

// Expects importList and layerBar to exist already. The title and documentModified are not
// touched, so the caller has to deal with them.
void MAIN_WINDOW::ClearDrawing() {
    // The selection goes first, while the elements it refers to still exist.
    selection.Clear(1);
    elementList.Clear();
    importList->Destroy();
    layerList.Clear();
    // The cells are reset after the layer list is emptied, so that they no longer stand for layers
    // that have gone.
    layerBar->ResetCells();
    drawingHeader.Clear();
    ClearDrawingComment();
    currentMaterial.Clear();
}
