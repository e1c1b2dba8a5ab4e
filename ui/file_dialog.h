// The program's one file and directory dialog (resource "DIRECTORY_SERVICE"), with its drive,
// directory, file and filter lists, the preview of drawing files, and the two small dialogs it
// runs: the comment of a drawing (TEXT_INFO_DIALOG) and the name of a new directory
// (NEW_DIR_DIALOG).
//
// Callers: Open (title), SetPathAndFilter, add the dialog to the window manager, then run their
// own event loop: on CMD_OK take GetSelection and put KIT_EVENT_CLOSE in front of the queue (or
// keep the dialog when the choice is refused); hand every event to the window manager; stop when
// the dialog has left it. The dialog never closes itself on CMD_OK.
//
// Paths are DOS paths: drive letter, colon, backslash and the directories, each followed by a
// backslash, lower case. A typed name never reaches further than opening that name from the
// current directory would: "." and ".." are resolved by name and never lead above a drive's
// root; an absolute path is the operator's choice.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/image.h"
#include "platform/kit/button.h"
#include "platform/kit/vt_list.h"

class UIW_STRING;

// Drive kinds of GetDriveKind.
enum : int16_t {
    DRIVE_FIXED = 4097,
    DRIVE_REMOVABLE = 4098,
    DRIVE_NETWORK = 4100,
};

// Commands and internal events of the dialog.
enum : EVENT_TYPE {
    FD_DELETE = 10007,
    FD_PREVIEW_SWITCH = 10010,
    FD_PATH_TYPED = 12000,
    FD_DRIVE_CHOSEN = 12001,
    FD_SUBDIR_CHOSEN = 12002,
    FD_DIR_CHOSEN = 12003,
    FD_FILE_CHOSEN = 12004,
    FD_FILTER_CHOSEN = 12005,
    FD_PREVIEW = 12006,
    FD_SHOW_COMMENT = 12021,
    FD_NEW_DIRECTORY = 12024,
};
constexpr EVENT_TYPE CMD_HELP = 10003;

// The option bit of basicOptions that keeps the preview check box from run to run.
constexpr uint16_t OPT_FILE_PREVIEW = 0x0004;

// Class number of the dialog's lists.
constexpr int16_t ID_DIRECTORY_LIST = 3540;

// A small picture of "~UI_BITMAP": one colour byte per pixel, 255 transparent.
struct DIRECTORY_IMAGE {
    uint16_t width = 0;
    uint16_t height = 0;
    std::string pixels;
};

// A button of the dialog's lists: its picture in front of its text, indented by its column.
class DIRECTORY_BUTTON : public UIW_BUTTON {
public:
    DIRECTORY_BUTTON(const std::string &text, const DIRECTORY_IMAGE *image, int column,
                     ZIL_USER_FUNCTION function, EVENT_TYPE value = 0);
    int DrawListFront(UI_WINDOW_OBJECT *list, const UI_REGION &line,
                      const UI_REGION &area) override;
    const DIRECTORY_IMAGE *image;
    int column;
};

// The dialog's lists. Their items hear what happens to them through their user functions, as
// buttons do: -204 when an item becomes the current one (or the list takes the focus with it),
// -13 when it stops being current (or the list loses the focus), 1002 for Enter or a click and
// 1012 for a double click. Items are drawn with their pictures, indented by their columns.
class DIRECTORY_LIST : public UIW_VT_LIST {
public:
    DIRECTORY_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Deletes every item without telling them.
    void Empty();
    // Makes item current (null: none) without telling the items.
    void MakeCurrent(UI_WINDOW_OBJECT *item);

private:
    void Tell(UI_WINDOW_OBJECT *item, EVENT_TYPE code, const UI_EVENT &event);
    UI_WINDOW_OBJECT *lastPress = nullptr;
    int64_t lastPressMs = -1000000;
};

class DIRECTORY_SERVICE : public UIW_WINDOW {
public:
    explicit DIRECTORY_SERVICE(const char *name = "DIRECTORY_SERVICE");
    ~DIRECTORY_SERVICE() override;

    void Open(const char *title);
    void SetPathAndFilter(const char *startPath, const char *filters);
    // path + the file name field, resolved as opening that name from path would be.
    void GetSelection(char *buffer, size_t size = 80);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    void FillDrives();
    void FillDirectoryTree();
    void FillFiles();

    // Which layout and picture the dialog shows (for its owner and tests).
    bool PreviewShown() const;
    const GfxImage *PreviewPicture() const { return picture; }
    const std::string &VersionText() const { return versionText; }
    uint16_t VersionColour() const { return versionColour; }
    const char *Comment() const { return comment; }

    UI_WINDOW_OBJECT *filterListControl = nullptr; // 100
    int16_t drive = 2;                             // 0 = A
    char path[80] = "";
    char patternScratch[40] = "";
    char filterList[160] = "";
    char fileName[15] = "";
    char pattern[15] = "*.*";
    char *comment = nullptr;
    DIRECTORY_IMAGE hardDrive, networkDrive, softDrive, parentDirectory, currentDirectory,
        childDirectory;
    UI_WINDOW_OBJECT *pathDisplay = nullptr;     // 101
    UIW_STRING *fileNameField = nullptr;         // 102
    DIRECTORY_LIST *driveList = nullptr;         // 104
    DIRECTORY_LIST *fileList = nullptr;          // 103
    UI_WINDOW_OBJECT *detailsLine = nullptr;     // 106
    UI_WINDOW_OBJECT *versionLine = nullptr;     // 386
    UI_WINDOW_OBJECT *previewControl = nullptr;  // 107
    UIW_BUTTON *previewCheck = nullptr;          // 8
    UI_WINDOW_OBJECT *detailControls[4] = {};    // 380 to 383
    UI_WINDOW_OBJECT *descriptionLine = nullptr; // 384
    UI_WINDOW_OBJECT *commentButton = nullptr;   // 385

    static GfxImage *previewImage;
    static UI_WINDOW_OBJECT *lastPreviewedFile;

private:
    DIRECTORY_LIST *DirectoryList() const;
    void ShowPath();
    void SetNameField(const char *text);
    std::string NameField() const;
    void PathTyped(const char *text);
    void DriveChosen();
    void DirectoryChosen(const std::string &newPath);
    void Delete();
    void NewDirectory();
    void SwitchPreview();
    void Preview(UI_WINDOW_OBJECT *button, const UI_EVENT &event);
    void ShowComment();
    void PutIn(UI_WINDOW_OBJECT *object);
    void TakeOut(UI_WINDOW_OBJECT *object);
    void SetVersion(const std::string &text, uint16_t colour, bool setColour);
    void PaintPreview();
    void PaintVersion();
    void FreeComment();

    const GfxImage *picture = nullptr; // what the preview control shows
    std::string versionText;
    uint16_t versionColour = KIT_BLACK;
};

// The one file dialog, made by the main window.
extern DIRECTORY_SERVICE *fileDialog;

// Drive probes (drive 0 = A for GetDriveKind, DOS drive numbers 1 = A for the others).
int16_t GetDriveKind(int16_t drive);
int DriveIoctl(uint8_t driveNumber, int subfunction);
// The current directory of a drive, through the critical-error protocol; the DOS result.
int GetDriveDirectory(uint8_t driveNumber, char *buffer, size_t size = 80);

// The comment of a drawing, shown with OK and help.
class TEXT_INFO_DIALOG : public UIW_WINDOW {
public:
    explicit TEXT_INFO_DIALOG(const char *text);
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// Asks for the name of a new directory: on OK at most 8 characters go into the caller's
// buffer (9 bytes), when the field is not empty.
class NEW_DIR_DIALOG : public UIW_WINDOW {
public:
    explicit NEW_DIR_DIALOG(char *buffer);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    char *buffer;
};

// The dialog's user functions, bound by name from the resource file or given to the buttons.
EVENT_TYPE FilenameCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE DriveCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE PathDirectoryCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE ChildDirectoryCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE FileCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE FilterCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
// The directory list's order: path buttons first (in the order they were added), the others by
// name.
int DirectoryCompare(void *a, void *b);
