// MAIN_WINDOW: the program's one main window, the machine side on top of the document side of
// J8_MAIN_WINDOW. It adds the default material, the workpiece block, the automatic tools, the
// machine moves, the cut runs, the settings dialogs, the copy of the settings files to a
// diskette, the view and simulation options, and the check marks and locks of the menu items.
// Codes it does not handle go on to J8_MAIN_WINDOW::Event.
//
// Every machine command ends with the motion stopped and the heat off, whichever way it ends.
#pragma once

#include <cstdint>

#include "app/main_frame.h"

class HW;

inline constexpr int TEXT_TITLE = 5;     // "MARVOLAN - %s"
inline constexpr int TEXT_UNTITLED = 43; // the name of a drawing not yet saved
inline constexpr EVENT_TYPE CMD_LAYER_COLOURS = 12065;

// Commands of the main window's machine side.
enum : EVENT_TYPE {
    CMD_OFFSET_TO_ELEMENT = 10212,
    CMD_REDUCE_POINTS = 10219,
    CMD_UNION = 10220,
    CMD_SUBTRACT = 10221,
    TOOL_GOTO_POSITION = 12215,
    TOOL_CUT_WAY = 12225,
    CMD_MATERIAL = 10401,
    CMD_BLOCK_DEFINITION = 10402,
    CMD_CONTOUR_OFFSET_WINDOW = 10404,
    CMD_LAYER_LIST = 10406,
    CMD_AUTO_AB = 10407,
    CMD_AUTO_SE = 10408,
    CMD_AUTO_KP = 10409,
    CMD_ANGLE_DISTRIBUTION = 10410,
    CMD_REFERENCE_RUN = 10501,
    CMD_MOVE_HOME = 10502,
    CMD_SET_ZERO_POINT = 10503,
    CMD_MOVE_ZERO_POINT = 10504,
    CMD_MOVE_BLOCK_CORNER = 10505,
    CMD_JOG_WINDOW = 10506,
    CMD_MACHINE_SETTINGS = 10705,
    CMD_ELECTRONICS_SETTINGS = 10706, // the I/O test is CMD_IO_TEST (app/electronics_dialogs.h)
    CMD_SPEED_SETTINGS = 10708,
    CMD_RAMP_SETTINGS = 10709,
    CMD_SAVE_CONFIG_FILES = 10742,
    CMD_SIM_SHOW_PART = 12016,
    CMD_SIM_SHOW_MARKERS = 12017,
    CMD_TRACE_WIRE = 12018,
    CMD_SWAP_AB = 12019,
    CMD_SIMULATION = 12066,
    CMD_VIEW_PROJECTED = 13002,
    CMD_VIEW_AUX_CUTS = 13003,
    CMD_MOTION_TEST = 13004,
    CMD_VIEW_3D = 13005,
    CMD_UPDATE_MACHINE_MENU = 13006,
    CMD_TENSIONER = 13008,
    CMD_EDGE_DETECTION = 13009,
    CMD_VIEW_BLOCK_DIAGONAL = 13010,
    CMD_ZOOM_FIT = 12210,
};

// Numbered messages of the machine side.
enum : int {
    MSG_REFERENCE_RUN_QUESTION = 20,
    MSG_CUT_NO_BLOCK = 59, // no block is defined (no material: MSG_CUT_NO_MATERIAL)
};

// Numbers of the menus and items the machine side sets.
enum : uint16_t {
    MENU_VIEW = 902,
    MENU_SETTINGS = 906,
    MENU_EXTRAS = 908,
    ITEM_SIM_SHOW_PART = 380,
    ITEM_SIM_SHOW_MARKERS = 381,
    ITEM_TRACE_WIRE = 382,
    ITEM_VIEW_SELECT = 781,
    ITEM_END_MARKERS = 798,
    ITEM_CENTRED_BLOCK = 799,
};

// Bits of menuLockMask and the items they grey.
enum : uint16_t {
    LOCK_EDIT = 0x0020,
    LOCK_FILE = 0x0040,
    LOCK_EDIT_MENU = 0x0080,
    LOCK_MACHINE = 0x0100,
    LOCK_LAYERS = 0x0800,
    LOCK_SETTINGS = 0x1000,
};

// Shows the progress of the copy of the settings files: the target path and a bar.
class ConfigCopyProgress {
public:
    virtual ~ConfigCopyProgress() = default;
    virtual void ShowMessage(const char *text) = 0;
    // Non-zero when the operator cancelled.
    virtual int ShowBar(int32_t total, int32_t done) = 0;
};

// Windows of other parts of the program that the main window opens. A hook left null leaves its
// command without a window (nothing changes).
struct MainWindowHooks {
    // Builds the modeless contour-offset window; it clears contourOffsetWindow when it goes.
    UIW_WINDOW *(*makeContourOffsetWindow)() = nullptr;
    // The progress of the settings copy, deleted after it; null: the filters' progress window
    // titled "SAVE CONFIG FILES".
    ConfigCopyProgress *(*makeConfigCopyProgress)() = nullptr;
    // The cut run of the machine side.
    void (*cutRun)(HW &hw, int16_t code) = nullptr; // null: CutRun
};
extern MainWindowHooks mainWindowHooks;

class MAIN_WINDOW : public J8_MAIN_WINDOW {
public:
    MAIN_WINDOW();
    ~MAIN_WINDOW() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // Item 799 follows the centred-block flag, then the base's items.
    void UpdateFileMenuItems(UIW_WINDOW *container) override;
    void UpdateMachineMenuItems(UIW_WINDOW *container) override;
    // The title: the prefix (the program's title text with flag set), " - ", the drawing's file
    // name in capitals or the untitled text, and the default material's name in brackets.
    void SetTitle(const char *path, int16_t flag) override;
    void ClearDrawing() override;

    // The items that follow the view and the menu locks.
    virtual void SyncOptionChecks();
    virtual void UpdateMenu902Items(UIW_WINDOW *container);
    virtual void UpdateMenu908();
    virtual void UpdateMenu908Items(UIW_WINDOW *container);
    virtual void UpdateMenu906();
    virtual void UpdateMenu906Items(UIW_WINDOW *container);

private:
    EVENT_TYPE Key(const UI_EVENT &event);
    EVENT_TYPE Material();
    EVENT_TYPE BlockDefinition();
    EVENT_TYPE ContourOffsetWindow();
    EVENT_TYPE ReferenceRun();
    EVENT_TYPE MoveHome(bool toZeroPoint);
    EVENT_TYPE MoveBlockCorner();
    EVENT_TYPE SetZeroPoint();
    EVENT_TYPE MotionTest();
    EVENT_TYPE CutRunEvent(EVENT_TYPE code);
    EVENT_TYPE Simulation(const UI_EVENT &event);
    EVENT_TYPE ViewToggle(const UI_EVENT &event);
    EVENT_TYPE SaveConfigFiles();
    void Redraw(EVENT_TYPE code);
};

// The title SetTitle builds, without setting it.
std::string MainWindowTitle(const char *prefix, const char *path);

// Copies the file name (in the current directory) into directory (ending in a separator): the
// copy goes to a temporary file there that replaces the target only when the whole file was
// written, so a failed or cancelled copy leaves the target as it was. A critical error (a drive
// not ready) asks through the critical-error prompt; retry tries again. 1 when copied, else 0.
int16_t CopyConfigFile(ConfigCopyProgress *progress, const char *name, const char *directory);

// The one main window, while it exists.
extern MAIN_WINDOW *mainWindow;
