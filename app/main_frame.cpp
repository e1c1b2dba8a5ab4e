// The document side of the main window.
#include "app/main_frame.h"

#include "app/about_window.h"
#include "app/config_file.h"
#include "app/drawing_windows.h"
#include "app/filter_command.h"
#include "app/loader_tables.h"
#include "app/main_window_items.h"
#include "app/palette_dialog.h"
#include "app/program_hooks.h"
#include "app/recent_files.h"
#include "app/start_up.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/j8stream.h"
#include "document/message_table.h"
#include "editor/gwin_events.h"
#include "geometry/contour_check.h"
#include "machine/shared_data.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/file.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/surface.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/menu.h"
#include "platform/kit/window_manager.h"
#include "ui/critical_error_prompt.h"
#include "ui/dos_guard.h"
#include "ui/field_state.h"
#include "ui/file_dialog.h"
#include "ui/grid_dialog.h"
#include "ui/help_dialogs.h"
#include "ui/help_system.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/program_window.h"
#include "ui/pull_down_bar.h"
#include "ui/run_modal.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

// Receives the main window's events and runs its file, view and tool commands. Event tests in a
// fixed order: the quick commands, close requests of inner windows, hot keys, then the switch,
// whose default hands the rest to the drawing window or the base class. The file commands share
// currentDrawingPath, elementList, documentModified and drawingNameFromImport. Opening goes from
// ChooseFile through OpenDrawing to AfterOpen, and saving ends in WriteDrawing, which works on
// currentDrawingPath, so save as puts the new name there before calling it. SetTitle and
// ClearDrawing are empty here and get their effect from a derived class.
extern char **environ;

J8_MAIN_WINDOW *mainFrame = nullptr;
UI_WINDOW_OBJECT *lastMenuObject = nullptr;

namespace {

constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerBusy = -1202;
// Event takes the whole range from 12201 to 12298 before its switch, so a case label with a number
// in that range would not be reached.
constexpr EVENT_TYPE kQuickFirst = 12201;
constexpr EVENT_TYPE kQuickLast = 12298;
constexpr EVENT_TYPE kPickWayPoint = 12218;
constexpr EVENT_TYPE kPickWayPointByMouse = 12226;
constexpr EVENT_TYPE kKitAddChild = -202;
constexpr EVENT_TYPE kKitChildRemoved = -21;
constexpr EVENT_TYPE kKitCloseMenus = -18;
constexpr int kMsgSaveBeforeExit = 3;
constexpr int kMsgCreateMissing = 6;
constexpr int kMsgCannotRead = 7;
constexpr int kMsgCannotWrite = 8;
constexpr int kMsgReplaceExisting = 9;
constexpr int kMsgNotADrawing = 11;
constexpr int kMsgNewerVersion = 107;
constexpr const char kDrawingFilter[] = "*.tkx";

// raw holds the scan code in the high byte and the character in the low byte: 0x2207 is scan code
// 0x22 with character 7, which is Ctrl-G. An entry with raw 0 ends the table, so new keys go in
// front of it.
struct HotKey {
    RAW_CODE raw;
    EVENT_TYPE command;
};

// Keys that stand for menu commands. Ctrl-Y is the key with the scan code of the German layout's
// Y (the US layout's Z).
constexpr HotKey kHotKeys[] = {
    {0x2207, 10207}, // Ctrl-G group
    {0x1615, 10208}, // Ctrl-U ungroup
    {0x2004, 12201}, // Ctrl-D quick copy
    {0x2F16, 12203}, // Ctrl-V quick move
    {0x1312, 12202}, // Ctrl-R quick rotate
    {0x2C19, 10205}, // Ctrl-Y mirror in x
    {0x2D18, 10204}, // Ctrl-X mirror in y
    {0x3002, 10223}, // Ctrl-B mirror the drawing
    {0x310E, 10206}, // Ctrl-N scale
    {0x1414, 10201}, // Ctrl-T move by typed values
    {0x250B, 10209}, // Ctrl-K copy by typed values
    {0x1117, 10203}, // Ctrl-W rotate by a typed angle
    {0x260C, 10202}, // Ctrl-L align
    {0x1E01, 10213}, // Ctrl-A select all
    {0x1709, 10214}, // Ctrl-I invert the selection
    {0x0E00, 10210}, // Alt-Backspace undo
    {0x0E7F, 10211}, // Ctrl-Backspace redo
    {0x5E00, 10217}, // Ctrl-F1 selection to the next layer
    {0x5F00, 10218}, // Ctrl-F2 selection to the previous layer
    {0x6000, 10215}, // Ctrl-F3 all layers on
    {0x6100, 10216}, // Ctrl-F4 all layers off
    {0x4300, 10650}, // F9
    {0, 0},
};

// Drawing commands the frame hands to the drawing window's command interface as they come.
bool ForwardedToDrawingWindow(EVENT_TYPE code) {
    // The ranges have gaps: 10212 and 10219 to 10222 are not forwarded and end in the base class's
    // handler.
    return (code >= 10201 && code <= 10211) || (code >= 10213 && code <= 10218) || code == 10223 ||
           (code >= 10302 && code <= 10305);
}

// event.data must be null or the menu object that sent the command, since it is cast without a
// test. Null counts as not checked, so a view command sent without a sender switches its view off.
bool Checked(const UI_EVENT &event) {
    auto *item = static_cast<UI_WINDOW_OBJECT *>(event.data);
    return item && (item->woStatus & WOS_SELECTED);
}

// Paths live in 80-byte buffers; a longer one is cut. Source and target may be the same.
void CopyPath(char *target, const char *source) {
    // snprintf must not write over its own source, so the same pointer is answered here. Buffers
    // that overlap in part are not covered and must not be passed. A null source gives an empty
    // string, and at most 79 characters are kept.
    if (target == source) return;
    std::snprintf(target, 80, "%s", source ? source : "");
}

// Tests by opening for reading, so a file that is there but cannot be opened counts as missing.
// ChooseFile bases its questions about replacing and creating on this answer.
bool FileExists(const char *path) {
    int handle = DosOpen(path, DOS_OPEN_READ);
    if (handle < 0) return false;
    DosClose(handle);
    return true;
}

// Applies the update to the pop-up menu and the status bar of the pull-down bar number.
template <class F> void ForBarContainers(UIW_WINDOW *window, uint16_t number, F update) {
    // The bar keeps its items in two containers under the same numbers, and both have to be
    // updated or they would show different states. The type test comes first because the cast
    // below does not check.
    UI_WINDOW_OBJECT *o = window->Get(number);
    if (!o || !o->IsA(ID_PULL_DOWN_BAR)) return;
    auto *bar = static_cast<UIW_PULL_DOWN_BAR *>(o);
    if (bar->menu) update(bar->menu);
    if (bar->statusBar) update(bar->statusBar);
}

} // namespace

// A path such as "D:\PARTS\*.TKX", which MakeWildcardName leaves behind, counts as untitled too.
// That is how a new drawing keeps its directory and FileSave still asks for a name.
bool IsUntitledName(const char *path) {
    return !path || !path[0] || std::strchr(path, '*') || std::strchr(path, '?');
}

// "D:\PARTS\A.TKX" becomes "D:\PARTS\*.TKX": name points at "A.TKX", the extension is ".TKX", and
// only the part from name on is rewritten. An empty path becomes "*". The buffer must really hold
// 80 bytes, because the room left is worked out from that size.
void MakeWildcardName(char *path) {
    // The name lies behind the last '\', '/' or ':'; its extension behind its last point.
    char *name = path;
    for (char *p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    const char *dot = std::strrchr(name, '.');
    // The extension is copied out first because dot points into the part of path that the snprintf
    // below overwrites.
    char extension[80] = "";
    if (dot) CopyPath(extension, dot);
    size_t room = 80 - size_t(name - path);
    std::snprintf(name, room, "*%s", extension);
}

// A variable that is set but empty is treated like one that is not set. The result may point into
// the environment, so the caller must not free or change it.
const char *CommandShell() {
    if (const char *c = std::getenv("COMSPEC"); c && *c) return c;
    if (const char *s = std::getenv("SHELL"); s && *s) return s;
    return "/bin/sh";
}

namespace {

// The undo and redo items of the menus and of the tool rows (a row that is not on the screen is
// kept by its pull-down bar) are greyed while their buffer holds no step.
void ShowUndoRedoItem(int number, const MainWindowItem &item) {
    if (!mainFrame) return;
    UI_WINDOW_OBJECT *object = mainFrame->Get(uint16_t(number));
    // Runs only as long as nothing was found: the window itself is asked first, then the bars one
    // after the other, up to the first one that knows the number.
    for (UI_WINDOW_OBJECT *o = mainFrame->First(); o && !object; o = o->Next())
        if (auto *bar = dynamic_cast<UIW_PULL_DOWN_BAR *>(o)) object = bar->Find(uint16_t(number));
    SetFieldEnabled(object, item.selectable);
}

} // namespace

J8_MAIN_WINDOW::J8_MAIN_WINDOW()
    : UIW_WINDOW("MAIN_WINDOW", nullptr, nullptr, objectTable, userFunctionTable) {
    mainFrame = this;
    programWindow = this;
    filterFilePath[0] = 0;
    // The frame covers the whole display.
    if (display) {
        relative = UI_REGION{0, 0, int16_t(display->columns - 1), int16_t(display->lines - 1)};
        region = relative;
    }
    woAdvancedFlags &= uint16_t(~0x0100);
    if (windowManager) windowManager->AddCentred(this);

    UI_WINDOW_OBJECT *bar = Get(MAIN_FILE_BAR);
    if (bar && bar->IsA(ID_PULL_DOWN_BAR)) {
        fileBar = static_cast<UIW_PULL_DOWN_BAR *>(bar);
        fileBar->ShowOwnStatusBar();
    }
    if (UI_WINDOW_OBJECT *item = Get(ITEM_VIEW_2D)) item->woStatus |= WOS_SELECTED;
    if (UI_WINDOW_OBJECT *item = Get(ITEM_SIMULATION); item && RunStateHas(RUN_SIMULATION))
        item->woStatus |= WOS_SELECTED;

    showMainWindowItem = ShowUndoRedoItem;
    for (int number : {650, 651, 669, 670})
        MainWindowItemChanged(number);
    // While the constructor runs, these virtual calls reach the versions of this class and not
    // those of a derived one. A derived class has to refresh its own title and menu items once its
    // own construction has begun.
    SetTitle(currentDrawingPath, 0);
    UpdateFileMenu();
    UpdateMachineMenu();
    fileDialog = new DIRECTORY_SERVICE("DIRECTORY_SERVICE");
}

J8_MAIN_WINDOW::~J8_MAIN_WINDOW() {
    if (fileDialog) {
        // The window manager must let go of the dialog before it is deleted, or it would be left
        // with a pointer to freed memory.
        if (windowManager && windowManager->Index(fileDialog) >= 0)
            windowManager->Subtract(fileDialog);
        delete fileDialog;
        fileDialog = nullptr;
    }
    // The globals are cleared only while they still belong to this window, so destroying an older
    // frame does not cut off a newer one.
    if (mainFrame == this) {
        mainFrame = nullptr;
        programWindow = nullptr;
        showMainWindowItem = nullptr;
    }
}

// The event is handled before this returns, unlike one put into the queue. OpenDrawing relies on
// that when it looks at documentModified right after a save.
EVENT_TYPE J8_MAIN_WINDOW::Self(EVENT_TYPE code) {
    return Event(UI_EVENT(code));
}

void J8_MAIN_WINDOW::UpdateFileMenu() {
    ForBarContainers(this, MAIN_FILE_BAR, [this](UIW_WINDOW *c) { UpdateFileMenuItems(c); });
}

void J8_MAIN_WINDOW::UpdateFileMenuItems(UIW_WINDOW *container) {
    // Save needs a name of the drawing's own: it is greyed for an untitled path and while
    // drawingNameFromImport is 1. Code that changes either value has to call UpdateFileMenu
    // afterwards.
    SetFieldEnabled(container->Get(ITEM_SAVE),
                    !IsUntitledName(currentDrawingPath) && drawingNameFromImport != 1);
    bool hasObjects = elementList.Count() > 0;
    for (uint16_t n : {ITEM_SAVE_AS, ITEM_EXPORT, ITEM_PRINT})
        SetFieldEnabled(container->Get(n), hasObjects);
}

void J8_MAIN_WINDOW::UpdateMachineMenu() {
    ForBarContainers(this, MAIN_MACHINE_BAR, [this](UIW_WINDOW *c) { UpdateMachineMenuItems(c); });
}

void J8_MAIN_WINDOW::UpdateMachineMenuItems(UIW_WINDOW *container) {
    bool simulating = RunStateHas(RUN_SIMULATION);
    SetFieldEnabled(container->Get(ITEM_MACHINE_MOVE_A), !simulating);
    SetFieldEnabled(container->Get(ITEM_MACHINE_MOVE_B), !simulating);
}

void J8_MAIN_WINDOW::SetTitle(const char *, int16_t) {}

// FileNew, OpenDrawing and AutoLoad count on an override that empties elementList. OpenDrawing
// even reads the count afterwards to decide whether the drawing gets a name.
void J8_MAIN_WINDOW::ClearDrawing() {}

EVENT_TYPE J8_MAIN_WINDOW::Event(const UI_EVENT &event) {
    // 1: the quick commands and what else the drawing window's command interface takes.
    if (event.type >= kQuickFirst && event.type <= kQuickLast) {
        // A way point command that carries a left button press is passed on under a number of its
        // own, 12226 in place of 12218. The caller still gets the number that was sent.
        EVENT_TYPE code = event.type;
        if (code == kPickWayPoint && event.rawCode == KIT_EVENT_LEFT_DOWN)
            code = kPickWayPointByMouse;
        if (drawingWindow) drawingWindow->Information(int16_t(code), event.data);
        return event.type;
    }
    // A window inside this one that asks to be closed goes; the request is not this window's.
    if (event.type == KIT_EVENT_WINDOW_CLOSE_REQUEST && event.data) {
        auto *child = static_cast<UI_WINDOW_OBJECT *>(event.data);
        // A close request for this window itself, or for one that does not lie in it, is not taken
        // here and goes on to the switch.
        if (child != this && Index(child) >= 0) {
            RemoveChildWindow(child);
            // The child is told after it has left the window, and it is deleted last. One with
            // WOAF_NO_DESTROY belongs to somebody else and stays alive for later use.
            child->Event(UI_EVENT(KIT_EVENT_DEINITIALISE));
            if (!(child->woAdvancedFlags & WOAF_NO_DESTROY)) delete child;
            return event.type;
        }
    }
    // 2: hot keys.
    if (event.type == KIT_EVENT_KEY) {
        for (const HotKey *k = kHotKeys; k->raw; ++k)
            if (k->raw == event.rawCode) {
                // The command is queued and not run here, so it comes back through Event like a
                // menu choice. A key in the table is used up at this point and does not reach the
                // drawing window, while other keys go on to the KIT_EVENT_KEY case.
                if (eventManager) eventManager->Put(UI_EVENT(k->command), Q_END);
                return event.type;
            }
    }
    EVENT_TYPE ccode = event.type;
    switch (ccode) {
    case CMD_GRID_DIALOG: {
        auto *dialog = new CONFIG_GITTER(0);
        if (windowManager) windowManager->AddCentred(dialog);
        RunModal(this, dialog);
        UpdateFileMenu();
        return ccode;
    }
    case CMD_REDRAW:
        return Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    case EV_STATUS_TEXT:
        if (statusLine) statusLine->Event(event);
        return ccode;
    case CMD_EXIT:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_EXIT_FUNCTION), Q_END);
        return ccode;
    case EV_LAYER_SELECTED:
        return drawingWindow ? drawingWindow->Event(event) : ccode;
    case EV_MOUSE_WHEEL:
        // The wheel scrolls the drawing under the pointer.
        if (drawingWindow && drawingWindow->drawArea.Contains(event.position))
            return drawingWindow->Event(event);
        return ccode;
    case CMD_FILE_NEW:
        return FileNew();
    case CMD_FILE_OPEN:
        return FileOpen();
    case CMD_FILE_SAVE:
        return FileSave();
    case CMD_FILE_SAVE_AS:
        return FileSaveAs();
    case CMD_OPEN_RECENT:
        return OpenRecent(event);
    case CMD_IMPORT:
    case CMD_EXPORT:
    case CMD_PRINT:
        RunFilterCommand(this, ccode);
        return ccode;
    case CMD_DRAWING_INFO:
        RunModal(this, new DAT_INFO);
        return ccode;
    case CMD_TOGGLE_POSITION_WINDOW:
        return TogglePositionWindow();
    case kKitAddChild:
        PlaceAddedChild(event.region);
        return ccode;
    case CMD_DOS_SHELL:
        return DosShell();
    case CMD_HELP_CONTENTS:
        // The topics window is made once; a window already open comes to the front.
        if (!helpTopicsWindow) new INDEX_WINDOW;
        // The pointer of the new window is not kept above, so this relies on its constructor
        // setting helpTopicsWindow. If that is still null, nothing is shown.
        if (windowManager && helpTopicsWindow) windowManager->Add(helpTopicsWindow);
        return ccode;
    case CMD_ABOUT:
        RunModal(this, new INFO_WINDOW);
        return ccode;
    case CMD_PALETTE:
        ShowPointerImage(kPointerBusy);
        RunModal(this, new Pal_Dialog);
        return ccode;
    case CMD_VIEW_CONTOUR:
        return ViewContour(event);
    case CMD_VIEW_END_MARKERS:
        return ViewEndMarkers(event);
    case CMD_CONTOUR_CHECK:
        // The answer is the result of the check, 0 or -1, and not the event code that most other
        // cases return.
        return CheckAllContours() ? 0 : -1;
    case EV_REFRESH:
        UpdateFileMenu();
        return ccode;
    case EV_AUTOLOAD:
        return AutoLoad();
    case KIT_EVENT_INITIALISE:
        Initialise(event);
        return ccode;
    case KIT_EVENT_KEY: {
        if (drawingWindow) {
            EVENT_TYPE answer = drawingWindow->Event(event);
            // Either of these two answers means that the drawing window has no use for the key.
            // With any other answer the key is done, so typing in the drawing takes precedence
            // over the kit's window keys.
            if (answer != EV_NOT_TAKEN && answer != S_UNKNOWN) return answer;
        }
        // Alt+F4 and the like: the kit's own keys of a window.
        if (MapEvent(event) == KIT_EVENT_EXIT_FUNCTION) {
            if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_EXIT_FUNCTION), Q_END);
            return KIT_EVENT_EXIT_FUNCTION;
        }
        return UIW_WINDOW::Event(event);
    }
    default:
        if (ForwardedToDrawingWindow(ccode)) {
            if (drawingWindow) drawingWindow->Information(int16_t(ccode), event.data);
            return ccode;
        }
        return UIW_WINDOW::Event(event);
    }
}

void J8_MAIN_WINDOW::Initialise(const UI_EVENT &event) {
    UIW_WINDOW::Event(event);
    // Only the name is set here. The reading waits in the queue as EV_AUTOLOAD, so it starts after
    // this initialisation has been handled. AutoLoad takes the path from currentDrawingPath.
    if ((basicOptions & OPT_OPEN_LAST_DRAWING) && recentFiles && recentFiles->First()) {
        CopyPath(currentDrawingPath, recentFiles->First()->path);
        if (eventManager) eventManager->Put(UI_EVENT(EV_AUTOLOAD), Q_END);
    }
    UpdateRecentFiles(recentFiles, nullptr, fileBar);
}

// With the answer yes, the save runs at once and the command is queued again. On the second pass
// documentModified is 0 if the save worked, and the drawing is cleared. If it failed or was
// cancelled, the question comes again, so unsaved work is dropped only after a no.
EVENT_TYPE J8_MAIN_WINDOW::FileNew() {
    if (elementList.Count() > 0 && documentModified) {
        int16_t answer =
            MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgSaveBeforeExit, currentDrawingPath);
        if (answer == ANSWER_YES) {
            Self(CMD_FILE_SAVE);
            if (eventManager) eventManager->Put(UI_EVENT(CMD_FILE_NEW), Q_END);
            return CMD_FILE_NEW;
        }
        if (answer == ANSWER_CANCEL) return CMD_FILE_NEW;
    }
    ClearDrawing();
    // The directory and extension stay, so the next save opens the file dialog in the place of the
    // previous drawing.
    MakeWildcardName(currentDrawingPath);
    if (drawingWindow) drawingWindow->SetDocument(&elementList, nullptr);
    documentModified = 0;
    UpdateFileMenu();
    SetTitle(currentDrawingPath, 0);
    return CMD_FILE_NEW;
}

int16_t J8_MAIN_WINDOW::ChooseFile(int titleText, const char *startPath, bool forSave,
                                   char *chosen) {
    // Emptied first so that the caller finds a valid string on the paths that choose nothing.
    chosen[0] = 0;
    if (!fileDialog || !eventManager || !windowManager) return OPEN_NOTHING;
    char start[80];
    CopyPath(start, startPath);
    fileDialog->Open(MessageText(titleText));
    fileDialog->SetPathAndFilter(start, kDrawingFilter);
    windowManager->Add(fileDialog);
    if (UI_WINDOW_OBJECT *first = fileDialog->Get(1)) fileDialog->SetCurrent(first);
    int16_t mode = OPEN_NOTHING;
    // A modal loop of its own: it ends when the dialog is no longer in the window manager, whether
    // through the close event queued below or because the user left it. In the second case mode is
    // still OPEN_NOTHING.
    while (windowManager->Index(fileDialog) >= 0) {
        UI_EVENT event;
        if (eventManager->Get(event, Q_BLOCK) != KIT_GET_OK) {
            // No more input can come: leave the dialog as if it was cancelled.
            windowManager->Subtract(fileDialog);
            return OPEN_NOTHING;
        }
        if (event.type == CMD_OK) {
            char path[80];
            fileDialog->GetSelection(path, sizeof path);
            if (IsUntitledName(path)) continue; // the dialog stays
            bool exists = FileExists(path);
            if (forSave) {
                if (exists && MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgReplaceExisting,
                                                           path) != ANSWER_YES)
                    continue;
                // For a save, OPEN_READ just means that the name was accepted, and FileSaveAs
                // tests for this value. A missing file needs no question here.
                mode = OPEN_READ;
            } else if (exists) {
                mode = OPEN_READ;
            } else if (MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgCreateMissing, path) ==
                       ANSWER_YES) {
                // When the user declines, mode stays OPEN_NOTHING, no close is queued and another
                // name can be chosen.
                mode = OPEN_NEW;
            }
            if (mode != OPEN_NOTHING) {
                CopyPath(chosen, path);
                // Put at the front of the queue so that the dialog closes before input that is
                // already waiting can reach it and change the choice.
                eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
            }
        }
        windowManager->Event(event);
    }
    return mode;
}

EVENT_TYPE J8_MAIN_WINDOW::FileOpen() {
    char chosen[80];
    int16_t mode = ChooseFile(TEXT_OPEN_TITLE, currentDrawingPath, false, chosen);
    if (mode != OPEN_NOTHING) OpenDrawing(chosen, mode);
    return CMD_FILE_OPEN;
}

// Works in three stages: check the file's header, ask about unsaved changes, then clear and read.
// The order matters, because a refusal in the first two stages leaves the present drawing
// untouched, while after ClearDrawing there is no way back.
int16_t J8_MAIN_WINDOW::OpenDrawing(const char *pathIn, int16_t mode) {
    char path[80];
    CopyPath(path, pathIn);
    ShowPointerImage(kPointerBusy);
    j8ifstream *stream = nullptr;
    if (mode == OPEN_READ) {
        stream = new j8ifstream(path);
        if (!stream->Good()) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgCannotRead, path);
            mode = OPEN_NOTHING;
        } else if (!IsDrawingHeader(stream->HeaderText())) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgNotADrawing, path);
            mode = OPEN_NOTHING;
        } else if (stream->FileVersion() > kDrawingVersion && !stream->TooNew()) {
            // The version number is split into tens and units for the message: 42 is reported as 4
            // and 2. Any answer but OK gives up the opening.
            int version = stream->FileVersion();
            if (MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgNewerVersion, path, version / 10,
                                             version % 10, 3, 1) != ANSWER_OK)
                mode = OPEN_NOTHING;
        }
    }
    if (mode != OPEN_NOTHING) {
        bool go = true;
        if (elementList.Count() > 0 && documentModified) {
            int16_t answer =
                MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgSaveBeforeExit, currentDrawingPath);
            if (answer == ANSWER_YES) {
                // Runs the save to its end before the next line, so documentModified tells whether
                // it worked. The answer no sets nothing and goes on to discard the drawing.
                Self(CMD_FILE_SAVE);
                // A save that was cancelled or failed keeps the drawing, and nothing is opened.
                if (documentModified) go = false;
            } else if (answer == ANSWER_CANCEL) {
                go = false;
            }
        }
        if (!go) {
            mode = OPEN_NOTHING;
        } else {
            ClearDrawing();
            bool named = true;
            if (mode == OPEN_READ) {
                if (!ReadDrawingChunks(*stream)) {
                    MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgNotADrawing, path);
                    // Drops the part that was read before the failure. The count is then 0, the
                    // drawing gets no name, and a later save cannot write over the damaged file
                    // without asking for one.
                    ClearDrawing();
                }
                if (statusLine) statusLine->Event(UI_EVENT(EV_STATUS_TEXT, nullptr));
                // A readable file without elements also ends up untitled. A drawing started with
                // OPEN_NEW skips this test and takes its name although it is empty.
                if (elementList.Count() == 0) named = false;
            }
            if (named) {
                CopyPath(currentDrawingPath, path);
                UpdateRecentFiles(recentFiles, new FileName(path), fileBar);
            } else {
                currentDrawingPath[0] = 0;
            }
            AfterOpen();
        }
    }
    ShowPointerImage(kPointerNormal);
    // Null when the mode passed in was not OPEN_READ, which delete accepts.
    delete stream;
    return mode;
}

// The flags are reset before the menu is refreshed, because UpdateFileMenuItems reads
// drawingNameFromImport and the path to decide about the save item.
void J8_MAIN_WINDOW::AfterOpen() {
    if (drawingWindow) drawingWindow->SetDocument(&elementList, nullptr);
    documentModified = 0;
    drawingNameFromImport = 0;
    UpdateFileMenu();
    SetTitle(currentDrawingPath, 0);
}

EVENT_TYPE J8_MAIN_WINDOW::FileSave() {
    // FileSaveAs calls WriteDrawing directly and not this method, so the two cannot call each
    // other in a circle.
    if (IsUntitledName(currentDrawingPath)) {
        Self(CMD_FILE_SAVE_AS);
        return CMD_FILE_SAVE;
    }
    // The result is not passed on. Callers that need it read documentModified, which is 0 after a
    // save that worked and not 0 after one that failed in the save window.
    WriteDrawing();
    return CMD_FILE_SAVE;
}

bool J8_MAIN_WINDOW::WriteDrawing() {
    ShowPointerImage(kPointerBusy);
    // The name part decides about the extension; a point in a directory name does not count.
    // The name keeps its case: DOS names match in any case, and the file system finds the file
    // it was opened by (platform/dos); the extension added follows the name's case.
    const char *name = currentDrawingPath;
    for (const char *p = currentDrawingPath; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    // "D:\A.B\part" has no point in its name and becomes "part.tkx", and "PART" becomes
    // "PART.TKX". One lower-case letter is enough for the lower-case extension, and a name made of
    // digits gets the upper-case one.
    if (!std::strchr(name, '.')) {
        size_t n = std::strlen(currentDrawingPath);
        bool lower = false;
        for (const char *p = name; *p; ++p)
            lower = lower || std::islower(static_cast<unsigned char>(*p));
        // In 80 bytes a path of 75 characters still fits, as 75 + 4 characters and the final zero
        // fill the buffer. A longer path is left as it is.
        if (n + 4 < sizeof currentDrawingPath)
            std::strcat(currentDrawingPath, lower ? ".tkx" : ".TKX");
    }
    if (!strcasestr(currentDrawingPath, ".tkx")) {
        ShowPointerImage(kPointerNormal);
        return false;
    }
    j8ofstream *stream = nullptr;
    for (;;) {
        // Cleared before each attempt so that the flag tells about this opening alone. Only a
        // critical error offers a retry; any other failure is reported and ends the save. The
        // failed stream is deleted each time, so the loop is left by break with exactly one open
        // stream.
        criticalErrorFlag = 0;
        stream = new j8ofstream(currentDrawingPath, kDrawingMagic);
        if (!stream->Bad()) break;
        bool critical = criticalErrorFlag != 0;
        delete stream;
        stream = nullptr;
        if (!critical) {
            MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgCannotWrite, currentDrawingPath);
            ShowPointerImage(kPointerNormal);
            return false;
        }
        if (CriticalErrorPrompt() != ANSWER_RETRY) {
            ShowPointerImage(kPointerNormal);
            return false;
        }
    }
    const int16_t modifiedBefore = documentModified;
    const int16_t importBefore = drawingNameFromImport;
    documentModified = 0;
    drawingNameFromImport = 0;
    // The save window draws the preview and writes the chunks; the file replaces the old one
    // only when all of that succeeded, so a failed save leaves the previous file as it was,
    // and the drawing keeps what it was before.
    const bool saved = RunModal(this, new SaveWindow(stream)) != 0;
    // The save window works with this stream, so it may be deleted only after the modal run is
    // over.
    delete stream;
    if (saved) {
        SetTitle(currentDrawingPath, 0);
        UpdateRecentFiles(recentFiles, new FileName(currentDrawingPath), fileBar);
    } else {
        // A failed save leaves at least 1, even when the drawing had no changes before. The
        // questions in FileNew and OpenDrawing then still appear, and OpenDrawing sees that the
        // save did not work.
        documentModified = modifiedBefore ? modifiedBefore : 1;
        drawingNameFromImport = importBefore;
    }
    UpdateFileMenu();
    ShowPointerImage(kPointerNormal);
    return saved;
}

EVENT_TYPE J8_MAIN_WINDOW::FileSaveAs() {
    char proposal[80];
    CopyPath(proposal, currentDrawingPath);
    char last[80] = "";
    if (fileDialog) fileDialog->GetSelection(last, sizeof last);
    // An untitled drawing is offered the name last chosen in the file dialog, with the extension
    // changed: "D:\IN\LOGO.ABC" becomes "D:\IN\LOGO.tkx". If nothing is left of the name, as with
    // "D:\IN\", the proposal is "D:\IN\*.tkx".
    if (IsUntitledName(proposal) && !IsUntitledName(last)) {
        CopyPath(proposal, last);
        char *name = proposal;
        for (char *p = proposal; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
        if (char *dot = std::strrchr(name, '.')) *dot = 0;
        if (!*name) std::strncat(proposal, "*", sizeof proposal - std::strlen(proposal) - 1);
        std::strncat(proposal, ".tkx", sizeof proposal - std::strlen(proposal) - 1);
    }
    char chosen[80];
    if (ChooseFile(TEXT_SAVE_AS_TITLE, proposal, true, chosen) != OPEN_READ)
        return CMD_FILE_SAVE_AS;
    // The drawing takes the new name only when it was written under it.
    char before[80];
    CopyPath(before, currentDrawingPath);
    // WriteDrawing takes its target from currentDrawingPath and may add the extension there, so
    // the name is set before the call and put back from the copy when the call fails.
    CopyPath(currentDrawingPath, chosen);
    if (!WriteDrawing()) CopyPath(currentDrawingPath, before);
    return CMD_FILE_SAVE_AS;
}

EVENT_TYPE J8_MAIN_WINDOW::OpenRecent(const UI_EVENT &event) {
    auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
    if (!sender) return CMD_OPEN_RECENT;
    std::string path;
    // Two kinds of sender are served: a menu item carries the path in its text, other objects
    // carry it as a string in userObject. From "&1: D:\A.TKX" the first four characters are cut,
    // which fits numbers of one digit. A shorter text gives an empty path, and nothing is opened.
    if (sender->IsA(ID_POP_UP_ITEM)) {
        // The items read "&n: path".
        if (sender->text.size() > 4) path = sender->text.substr(4);
    } else if (const char *held = static_cast<const char *>(sender->userObject)) {
        path = held;
    }
    if (!path.empty()) OpenDrawing(path.c_str(), OPEN_READ);
    return CMD_OPEN_RECENT;
}

EVENT_TYPE J8_MAIN_WINDOW::AutoLoad() {
    if (IsUntitledName(currentDrawingPath)) return EV_AUTOLOAD;
    ShowPointerImage(kPointerBusy);
    bool loaded = false;
    bool damaged = false;
    {
        // A drawing that is gone is passed over quietly; one that is there but cannot be read
        // whole is reported, and nothing of it is kept under its name, so that the next save
        // cannot replace the file with the part that was read.
        j8ifstream stream(currentDrawingPath);
        if (!stream.Good()) {
            // A second, plain opening tells the two failures apart: if it works, the file is there
            // but not readable as a drawing, and if it fails too, the file counts as gone.
            int handle = DosOpen(currentDrawingPath, DOS_OPEN_READ);
            damaged = handle >= 0;
            if (handle >= 0) DosClose(handle);
        } else if (!IsDrawingHeader(stream.HeaderText()) || !ReadDrawingChunks(stream)) {
            damaged = true;
        } else if (elementList.Count() > 0) {
            // Reached only for a whole drawing with at least one element. An empty one is neither
            // loaded nor damaged, so it gets no message and its name turns into a wildcard below.
            if (drawingWindow) drawingWindow->SetDocument(&elementList, nullptr);
            drawingNameFromImport = 0;
            UpdateFileMenu();
            SetTitle(currentDrawingPath, 0);
            loaded = true;
        }
    }
    if (damaged) {
        ClearDrawing();
        if (drawingWindow) drawingWindow->SetDocument(&elementList, nullptr);
        documentModified = 0;
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgNotADrawing, currentDrawingPath);
    }
    // Must come after the message above, which still shows the full name. The directory is kept
    // for the next file dialog.
    if (!loaded) MakeWildcardName(currentDrawingPath);
    ShowPointerImage(kPointerNormal);
    return EV_AUTOLOAD;
}

void J8_MAIN_WINDOW::PlaceAddedChild(const UI_REGION &added) {
    UI_WINDOW_OBJECT *child = Last();
    // The new child is expected to be the last one. The comparison of regions makes sure that it
    // is the window the event speaks of, and otherwise nothing is moved.
    if (!child || child->region != added) return;
    const int16_t below = int16_t(child->region.bottom - ClientRegion().bottom);
    if (below <= 0) return;
    // Top and bottom move by the same amount, so the height stays: with a child ending at 470 and
    // a client area ending at 450, both go up by 20. ComputeRegion then has to bring region into
    // line with relative.
    child->relative.top = int16_t(child->relative.top - below);
    child->relative.bottom = int16_t(child->relative.bottom - below);
    child->ComputeRegion();
}

EVENT_TYPE J8_MAIN_WINDOW::TogglePositionWindow() {
    if (!toolPositionWindow) return CMD_TOGGLE_POSITION_WINDOW;
    if (Index(toolPositionWindow) < 0) {
        AddObject(toolPositionWindow);
        // This event goes through Event to PlaceAddedChild, so the window is in its final place
        // before it is drawn.
        UI_EVENT added(kKitAddChild, 0, toolPositionWindow->region);
        Event(added);
        KitRedisplay(toolPositionWindow);
    } else {
        RemoveChildWindow(toolPositionWindow);
    }
    return CMD_TOGGLE_POSITION_WINDOW;
}

void J8_MAIN_WINDOW::RemoveChildWindow(UI_WINDOW_OBJECT *child) {
    // Noted before the child is taken out, because the area has to be repainted afterwards. The
    // child is not deleted: Event still sends it a message, and the position window is added again
    // at the next toggle.
    UI_REGION covered = child->region;
    SubtractObject(child);
    Event(UI_EVENT(kKitChildRemoved));
    Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, covered));
}

EVENT_TYPE J8_MAIN_WINDOW::DosShell() {
    GfxSetVideoMode(GFX_MODE_TEXT);
    const char *shell = CommandShell();
    char *argv[] = {const_cast<char *>(shell), nullptr};
    pid_t child;
    if (posix_spawn(&child, shell, nullptr, nullptr, argv, environ) == 0) {
        int status;
        // Waits until the shell ends, and the program handles no events meanwhile. A signal can
        // interrupt the wait, which is then simply repeated. If the shell could not be started,
        // the display is restored straight away.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }
    RestoreStartDirectory();
    int16_t mode = GFX_MODE_VGA;
    if (displayMode >= 0x100) {
        // Bit 0x4000 is set aside so that the bare mode number can be compared: 0x4103 gives
        // 0x4000 and 0x0103. The bit is added again to the mode that is picked. If neither of the
        // larger modes is low enough, the VGA mode set above stays.
        uint16_t keep = uint16_t(displayMode & 0x4000);
        displayMode = int16_t(displayMode & 0x03FF);
        // The highest mode the display offers that is not above the one asked for.
        for (int16_t m : {GFX_MODE_SVGA_1024, GFX_MODE_SVGA_800})
            if (m <= displayMode) {
                mode = int16_t(m | keep);
                break;
            }
    }
    GfxSetVideoMode(mode);
    for (int i = 0; i < 16; i++) {
        // The colours are sent one by one because paletteIndexMap names the register for each.
        // This follows the mode change and comes before the redisplay, so the window is painted in
        // the program's own colours.
        uint8_t rgb[3] = {paletteRgb[i].red, paletteRgb[i].green, paletteRgb[i].blue};
        GfxSetDacRegisters(paletteIndexMap[i], 1, rgb);
    }
    return Event(UI_EVENT(KIT_EVENT_REDISPLAY));
}

EVENT_TYPE J8_MAIN_WINDOW::ViewContour(const UI_EVENT &event) {
    if (Checked(event)) {
        // Already on, so the overlay stays as it is and the contours are not checked again.
        if (viewFlags & VIEW_CONTOUR) return CMD_VIEW_CONTOUR;
        if (drawingWindow)
            drawingWindow->DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        // The flag changes between erasing and drawing, so the old overlay is removed in the state
        // in which it was drawn. The contour check runs before the new overlay is drawn.
        viewFlags |= VIEW_CONTOUR;
        Self(CMD_CONTOUR_CHECK);
        if (drawingWindow) drawingWindow->DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    } else {
        if (drawingWindow)
            drawingWindow->DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        viewFlags &= uint16_t(~VIEW_CONTOUR);
        if (drawingWindow) drawingWindow->DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    }
    return CMD_VIEW_CONTOUR;
}

EVENT_TYPE J8_MAIN_WINDOW::ViewEndMarkers(const UI_EVENT &event) {
    if (Checked(event))
        viewFlags |= VIEW_END_MARKERS;
    else
        viewFlags &= uint16_t(~VIEW_END_MARKERS);
    if (drawingWindow) drawingWindow->DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
    return CMD_VIEW_END_MARKERS;
}

EVENT_TYPE menucallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode) {
    if (!object) return ccode;
    if (ccode == KIT_EVENT_SELECT || object->MapEvent(event) == KIT_EVENT_SELECT) {
        // A mouse event acts only on the object that was also seen last; on another one it is just
        // remembered below. Keys and other events act at once.
        if (object == lastMenuObject || event.type != KIT_EVENT_MOUSE) {
            auto *menu = static_cast<UI_WINDOW_OBJECT *>(object->Information(I_GET_MENU, nullptr));
            UI_WINDOW_MANAGER *windows = UI_WINDOW_OBJECT::windowManager;
            // A menu that is not in the window manager is closed, so the object is told to open
            // it. Otherwise the request to close the menus goes to the front of the queue, ahead
            // of waiting input.
            if (menu && windows && windows->Index(menu) < 0)
                object->Event(UI_EVENT(KIT_EVENT_DOWN));
            else if (UI_WINDOW_OBJECT::eventManager)
                UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(kKitCloseMenus), Q_BEGIN);
        }
    }
    lastMenuObject = object;
    return ccode;
}
