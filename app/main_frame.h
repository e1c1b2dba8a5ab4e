// J8_MAIN_WINDOW: the document side of the program's main window. It keeps the title and the
// file dialog, owns the drawing's name and handles the file commands (new, open, save, save as,
// the recently used drawings, loading the last drawing at start), the hot keys, a few view and
// tool commands, the command shell, help and about. Drawing commands go to the drawing window's
// command interface, keys it does not take to the drawing window's event handler. The machine
// side derives from it (MAIN_WINDOW).
#pragma once

#include <cstdint>

#include "document/program_events.h"
#include "platform/kit/window.h"
#include "ui/grid_dialog.h" // CMD_GRID_DIALOG

class UIW_PULL_DOWN_BAR;

// File commands.
constexpr EVENT_TYPE CMD_FILE_NEW = 10101;
constexpr EVENT_TYPE CMD_FILE_OPEN = 10102;
constexpr EVENT_TYPE CMD_FILE_SAVE = 10103;
constexpr EVENT_TYPE CMD_FILE_SAVE_AS = 10104;
constexpr EVENT_TYPE CMD_IMPORT = 10105;
constexpr EVENT_TYPE CMD_EXPORT = 10106;
constexpr EVENT_TYPE CMD_DRAWING_INFO = 10107;
constexpr EVENT_TYPE CMD_EXIT = 10108;
constexpr EVENT_TYPE CMD_OPEN_RECENT = 10109;
constexpr EVENT_TYPE CMD_PRINT = 10110;
// View, tool and help commands.
constexpr EVENT_TYPE CMD_TOGGLE_POSITION_WINDOW = 10308;
constexpr EVENT_TYPE CMD_REDRAW = 10710;
constexpr EVENT_TYPE CMD_DOS_SHELL = 10711;
constexpr EVENT_TYPE CMD_HELP_CONTENTS = 10801;
constexpr EVENT_TYPE CMD_ABOUT = 10802;
constexpr EVENT_TYPE CMD_VIEW_CONTOUR = 12034;
constexpr EVENT_TYPE CMD_CONTOUR_CHECK = 12035;
constexpr EVENT_TYPE CMD_PALETTE = 12064;
constexpr EVENT_TYPE CMD_VIEW_END_MARKERS = 12067;

// Objects of the main window found by number.
constexpr uint16_t MAIN_FILE_BAR = 900;
constexpr uint16_t MAIN_MACHINE_BAR = 905;
constexpr uint16_t ITEM_SAVE = 602;
constexpr uint16_t ITEM_SAVE_AS = 603;
constexpr uint16_t ITEM_EXPORT = 605;
constexpr uint16_t ITEM_PRINT = 606;
constexpr uint16_t ITEM_MACHINE_MOVE_A = 680;
constexpr uint16_t ITEM_MACHINE_MOVE_B = 685;
constexpr uint16_t ITEM_VIEW_2D = 780;
constexpr uint16_t ITEM_SIMULATION = 797;
constexpr uint16_t FILE_LOAD_BUTTON_FIRST = 630; // to 633

// Texts of the "MESSAGES" table.
constexpr int TEXT_SAVE_AS_TITLE = 75;
constexpr int TEXT_OPEN_TITLE = 76;

// Modes of OpenDrawing.
enum : int16_t {
    OPEN_NOTHING = 0,
    OPEN_READ = 1, // read the existing file
    OPEN_NEW = 2,  // start an empty drawing under the name
};

class J8_MAIN_WINDOW : public UIW_WINDOW {
public:
    // Built from the resource "MAIN_WINDOW", made as large as the display and added centred
    // to the window manager; makes the file dialog.
    J8_MAIN_WINDOW();
    ~J8_MAIN_WINDOW() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;

    // Greys and enables the items of the file menu (its pop-up menu and its status bar).
    virtual void UpdateFileMenu();
    virtual void UpdateFileMenuItems(UIW_WINDOW *container);
    // The same for the machine menu.
    virtual void UpdateMachineMenu();
    virtual void UpdateMachineMenuItems(UIW_WINDOW *container);
    // The window title from a drawing path; flag: use the program's title text as the prefix.
    virtual void SetTitle(const char *path, int16_t flag);
    // Empties the document (new and open).
    virtual void ClearDrawing();

    // Opens path: OPEN_READ reads the drawing file, OPEN_NEW starts an empty drawing of that
    // name. Answers the mode used, OPEN_NOTHING when nothing was opened.
    int16_t OpenDrawing(const char *path, int16_t mode);

    UIW_PULL_DOWN_BAR *fileBar = nullptr;
    const char *titlePrefix = "MARVOLAN";

protected:
    // Hands an event to this window's own handler (the most derived one), as the file
    // commands do when one asks for another.
    EVENT_TYPE Self(EVENT_TYPE code);

private:
    EVENT_TYPE FileNew();
    EVENT_TYPE FileOpen();
    EVENT_TYPE FileSave();
    EVENT_TYPE FileSaveAs();
    EVENT_TYPE OpenRecent(const UI_EVENT &event);
    EVENT_TYPE AutoLoad();
    EVENT_TYPE TogglePositionWindow();
    // Told that a window was put into it (the event the windows send after AddObject, with the
    // window's region): the window lies inside the client area. One that reaches over the bars
    // at the foot (the status line, whose fields are painted as the pointer moves and would draw
    // over the fields typed into, and the tool row) is moved up to stand on them.
    void PlaceAddedChild(const UI_REGION &added);
    // Takes a window out of this one and repaints the place it covered.
    void RemoveChildWindow(UI_WINDOW_OBJECT *child);
    EVENT_TYPE DosShell();
    EVENT_TYPE ViewContour(const UI_EVENT &event);
    EVENT_TYPE ViewEndMarkers(const UI_EVENT &event);
    void Initialise(const UI_EVENT &event);
    // Runs the file dialog until a choice is accepted or the dialog is left; forSave asks
    // before an existing file is replaced, otherwise a missing one may start a new drawing.
    // Answers the mode and leaves the choice in chosen (80 bytes).
    int16_t ChooseFile(int titleText, const char *startPath, bool forSave, char *chosen);
    // Writes the drawing under currentDrawingPath through the save window; true when the file
    // was written whole. Only then do the title and the recent files take the name.
    bool WriteDrawing();
    void AfterOpen();
};

// The one main window as its document side, while it exists.
extern J8_MAIN_WINDOW *mainFrame;
// The object the menu callback saw last.
extern UI_WINDOW_OBJECT *lastMenuObject;

// True for a null or empty path and one holding '*' or '?'.
bool IsUntitledName(const char *path);
// Replaces the file-name part of the path (80 bytes) by "*", keeping drive, directory and
// extension.
void MakeWildcardName(char *path);

// The user function of the main window's menu bar buttons: a chosen bar opens its menu, or,
// when it is already open, closes it.
EVENT_TYPE menucallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);

// The shell the DOS-shell command runs: COMSPEC, else SHELL, else /bin/sh.
const char *CommandShell();
