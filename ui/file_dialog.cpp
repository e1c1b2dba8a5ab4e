// The file and directory dialog.
#include "ui/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/globals.h"
#include "document/j8stream.h"
#include "document/settings.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/directory.h"
#include "platform/dos/file.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/critical_error_prompt.h"
#include "ui/drawing_preview.h"
#include "ui/help_system.h"
#include "ui/message.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"

// Builds, fills and runs the dialog in which a drive, directory, filter and file are chosen. The
// list callbacks do no work themselves: they post a code with the item's pointer to the end of the
// queue, and DIRECTORY_SERVICE::Event acts on it later, once it has found a directory, file or
// filter item still in its list. The methods share drive, path, pattern and the name field; path
// must be written before the directory tree and the file list are filled from it. Making a file
// current leads to Preview, which keeps the picture and comment it read until another file takes
// their place.
DIRECTORY_SERVICE *fileDialog = nullptr;
// Allocated by the first preview that reads a file, reused by later ones and given up in the
// dialog's destructor.
GfxImage *DIRECTORY_SERVICE::previewImage = nullptr;
// Compared by address to tell whether the same button is previewed twice in a row; it is not
// dereferenced. Null makes the next preview read its file again.
UI_WINDOW_OBJECT *DIRECTORY_SERVICE::lastPreviewedFile = nullptr;

namespace {

constexpr uint16_t PATH_BUTTON = 0x2000;       // woFlags of the path buttons in the directory list
constexpr uint16_t SHOWN = WOS_DISPLAY_OBJECT; // the preview picture is shown
constexpr int kDrawingVersion = 31;            // the drawing-file version this program writes
constexpr uint16_t kVersionTooNewColour = 12;
constexpr int16_t MSG_DELETE_FILE = 4;
constexpr EVENT_TYPE POINTER_BUSY_IMAGE = -1202;

std::string Lower(std::string s) {
    // tolower is undefined for negative values, and a plain char above 127 can be negative, hence
    // the cast.
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Copy(char *target, size_t size, const std::string &text) {
    // Text that is too long is cut to size - 1 characters and still ends in a zero. The "%s" keeps
    // percent signs in a file name from being read as formats.
    std::snprintf(target, size, "%s", text.c_str());
}

bool HasWildcard(const std::string &s) {
    return s.find_first_of("*?") != std::string::npos;
}

// A name that stands for a file in the current directory alone.
bool IsPlainName(const std::string &name) {
    // Delete and NewDirectory append the name directly to path, so separators, colons and dot
    // names, which would lead elsewhere, are refused along with wildcards.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("\\/:*?") == std::string::npos;
}

// The normal form of a directory: full, lower case, with a trailing backslash; empty when its
// drive is unknown.
std::string NormalDirectory(const std::string &dos) {
    // Since case and the final backslash are settled here, callers can compare two directories as
    // plain strings and append a file name without a separator: "C:\DWG" becomes "c:\dwg\" with
    // the name following at once.
    std::string full = Lower(DosFullPath(dos.c_str()));
    if (full.empty()) return "";
    if (full.back() != '\\') full += '\\';
    return full;
}

struct SplitText {
    char drive = 0; // lower-case letter, 0 for none
    std::string directory;
    std::string name; // name and extension
};

// For example "C:\DWG\a.tkx" gives drive 'c', directory "\DWG\" and name "a.tkx", while "dwg\.."
// gives directory "dwg\..\" and no name. Only the drive letter changes case, and a directory that
// is not empty ends in a separator.
SplitText Split(const std::string &text) {
    SplitText s;
    std::string rest = text;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        s.drive = char(std::tolower(static_cast<unsigned char>(rest[0])));
        rest = rest.substr(2);
    }
    size_t slash = rest.find_last_of("\\/");
    if (slash != std::string::npos) {
        s.directory = rest.substr(0, slash + 1);
        rest = rest.substr(slash + 1);
    }
    // "." and ".." name directories, not files.
    if (rest == "." || rest == "..") {
        s.directory += rest + "\\";
        rest.clear();
    }
    s.name = rest;
    return s;
}

bool LoadImage(const char *name, DIRECTORY_IMAGE &image) {
    ZIL_STORAGE *storage = kitResourceStorage;
    if (!storage) return false;
    const ZIL_STORAGE_ENTRY *entry = storage->Find(ZIL_DIRECTORY_BITMAP, name, ZIL_CLASS_IMAGE);
    // The first four bytes hold width and height, so a shorter entry is refused before they are
    // read.
    if (!entry || entry->length < 4) return false;
    const uint8_t *data = storage->Data(*entry);
    uint16_t w = uint16_t(data[0] | data[1] << 8), h = uint16_t(data[2] | data[3] << 8);
    // The product is taken in 32 bits unsigned, where even 65535 x 65535 + 4 fits. An entry too
    // short for its pixels is refused before image is touched, so a failed load leaves the image
    // as it was.
    if (uint32_t(w) * h + 4 > entry->length) return false;
    image.width = w;
    image.height = h;
    image.pixels.assign(reinterpret_cast<const char *>(data + 4), size_t(w) * h);
    return true;
}

void SetText(UI_WINDOW_OBJECT *object, const std::string &text) {
    if (!object) return;
    object->Information(I_SET_TEXT, const_cast<char *>(text.c_str()));
    KitRedisplay(object);
}

void Disable(UI_WINDOW_OBJECT *object, bool disabled) {
    if (!object) return;
    // The old flags are kept so that the object is redisplayed only on a real change; Preview
    // calls this for the comment button after each file. Unlike EnableField it leaves the font
    // alone.
    uint16_t old = object->woFlags;
    if (disabled)
        object->woFlags |= WOF_NON_SELECTABLE;
    else
        object->woFlags &= uint16_t(~WOF_NON_SELECTABLE);
    if (old != object->woFlags) KitRedisplay(object);
}

void PostFront(EVENT_TYPE type) {
    // Q_BEGIN puts the event ahead of those already waiting, so a close is taken before older
    // input.
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(type), Q_BEGIN);
}

void Post(EVENT_TYPE type, void *data) {
    // The event carries a bare pointer and waits its turn behind the others. The item may have
    // been deleted by the time it is read, so the receiver has to look it up in its list first.
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(type, data), Q_END);
}

bool OnScreen(UI_WINDOW_OBJECT *window) {
    // The constructor fills lists before the window manager holds the dialog; this test lets the
    // painting code skip that time.
    return UI_WINDOW_OBJECT::windowManager && UI_WINDOW_OBJECT::windowManager->Index(window) >= 0;
}

void ShowHelp(UIW_WINDOW *window) {
    if (kitHelpSystem)
        kitHelpSystem->DisplayHelp(UI_WINDOW_OBJECT::windowManager, window->helpContext, window);
}

int64_t NowMs() {
    Screen *screen = CurrentScreen();
    return screen ? screen->TheClock().NowMs() : 0;
}

} // namespace

// ---- list items and lists ------------------------------------------------------------------

DIRECTORY_BUTTON::DIRECTORY_BUTTON(const std::string &label, const DIRECTORY_IMAGE *picture,
                                   int col, ZIL_USER_FUNCTION function, EVENT_TYPE v)
    : UIW_BUTTON(0, 0, 22, label.c_str(), BTF_NO_TOGGLE, 0, function, v), image(picture),
      column(col) {}

int DIRECTORY_BUTTON::DrawListFront(UI_WINDOW_OBJECT *list, const UI_REGION &line,
                                    const UI_REGION &area) {
    // Each column indents by 8 pixels. In column 3 the picture starts at line.left + 26, and with
    // a picture 16 wide the returned x is line.left + 46, which includes a gap of 4.
    int x = line.left + 2 + column * 8;
    if (image) {
        int top = line.top + (line.Height() - image->height) / 2;
        // The callback ignores the piece it is given and draws the whole picture on each call; it
        // does no clipping of its own.
        list->display->ForEachPiece(list->screenID, area, &line, [&](const UI_REGION &) {
            for (int y = 0; y < image->height; ++y)
                for (int px = 0; px < image->width; ++px) {
                    // The bytes are stored as char, which may be signed; without the cast a 255
                    // could read as -1 and miss the test for the transparent value below.
                    auto c = uint8_t(image->pixels[size_t(y) * image->width + px]);
                    if (c != 255) GfxPutPixel(x + px, top + y, c);
                }
        });
        x += image->width + 4;
    }
    return x;
}

DIRECTORY_LIST::DIRECTORY_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                               const ObjectTableEntry *objectTable,
                               const UserFunctionEntry *userTable)
    : UIW_VT_LIST(name, storage, object, objectTable, userTable) {
    searchID = windowID[0] = ID_DIRECTORY_LIST;
    windowID[1] = ID_VT_LIST;
    windowID[2] = ID_WINDOW;
}

void DIRECTORY_LIST::Tell(UI_WINDOW_OBJECT *item, EVENT_TYPE code, const UI_EVENT &event) {
    if (!item || !item->userFunction) return;
    // User functions take the event by a reference they may write to, so they get a copy and the
    // caller's event stays unchanged.
    UI_EVENT copy = event;
    item->userFunction(item, copy, code);
}

void DIRECTORY_LIST::Empty() {
    while (UI_WINDOW_OBJECT *item = First()) {
        // The item is unlinked before it is deleted, so the list does not hold a dead element
        // while the loop asks for First again.
        UI_LIST::Remove(item);
        delete item;
    }
    SetCurrent(nullptr);
    topItem = 0;
    // A new item may be given the address of a deleted one; without this reset its first click
    // could count as the second of a double click.
    lastPress = nullptr;
    ComputeRegion();
}

void DIRECTORY_LIST::MakeCurrent(UI_WINDOW_OBJECT *item) {
    // No user function is told here, so the code that fills a list can set its current item
    // without posting events. A null item just clears the selection.
    if (Current()) Current()->woStatus &= uint16_t(~(WOS_SELECTED | WOS_CURRENT));
    SetCurrent(item);
    if (item) {
        item->woStatus |= WOS_SELECTED | WOS_CURRENT;
        int index = Index(item);
        if (index < topItem) topItem = index;
        // With 10 visible lines and topItem 0, item 12 moves topItem to 3, which puts it on the
        // last visible line. An item above the window becomes the top line instead.
        if (index >= topItem + VisibleLines()) topItem = index - VisibleLines() + 1;
    }
    ComputeRegion();
}

EVENT_TYPE DIRECTORY_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Remembered because the base class may move the current item while it handles the event; the
    // comparison afterwards finds that out.
    UI_WINDOW_OBJECT *before = Current();
    switch (ccode) {
    // Gaining the focus is reported to the item as KIT_EVENT_DRAW_CURRENT, the same code it gets
    // when the arrows or a click reach it. A file button therefore needs one case for both.
    case KIT_EVENT_CURRENT:
        Tell(Current(), KIT_EVENT_DRAW_CURRENT, event);
        return ccode;
    case KIT_EVENT_NON_CURRENT:
        Tell(Current(), KIT_EVENT_NON_CURRENT, event);
        return ccode;
    case KIT_EVENT_SELECT:
        Tell(Current(), KIT_EVENT_SELECT, event);
        return ccode;
    default:
        break;
    }
    EVENT_TYPE answer = UIW_VT_LIST::Event(event);
    if (Current() != before) {
        // The item that was left is told before the new one, so for files the event that ends a
        // preview is queued ahead of the one that starts the next.
        Tell(before, KIT_EVENT_NON_CURRENT, event);
        Tell(Current(), KIT_EVENT_DRAW_CURRENT, event);
    }
    // Checked after the base class has run, when a click has already made its item current. A
    // press in the list but outside the current item tells nobody.
    if (ccode == KIT_EVENT_LEFT_DOWN && ItemArea().Contains(event.position) && Current() &&
        Current()->region.Contains(event.position)) {
        UI_WINDOW_OBJECT *item = Current();
        int64_t now = NowMs();
        // The clock counts milliseconds, so the setting is scaled by 10: a value of 50 accepts a
        // second press less than 500 ms after the first. Both presses must fall on the same item.
        bool twice = item == lastPress && now - lastPressMs < int64_t(doubleClickTime) * 10;
        // After a double click the memory is cleared, so a third quick press starts a new pair
        // instead of making another double click.
        lastPress = twice ? nullptr : item;
        lastPressMs = now;
        Tell(item, twice ? KIT_EVENT_DOUBLE_CLICK : KIT_EVENT_SELECT, event);
    }
    return answer;
}

// ---- drive probes ----------------------------------------------------------------------------

int DriveIoctl(uint8_t driveNumber, int subfunction) {
    // Drive numbers count from 1 here, as DOS counts them, while the dialog's drive counts from 0;
    // callers therefore pass drive + 1. Any subfunction other than 8 and 9 answers -1.
    if (subfunction == 8) return DosIoctlRemovable(driveNumber);
    if (subfunction == 9) return int(DosIoctlDeviceWord(driveNumber));
    return -1;
}

int16_t GetDriveKind(int16_t drive) {
    if (drive < 0 || drive >= 26) return 0;
    // Drives a: and b: are asked of the BIOS first, and one that it does not report is dropped
    // before DOS is asked about it.
    if (drive < 2) {
        int type = BiosDiskType(uint8_t(drive));
        if (type <= 0) return 0;
    }
    int device = DriveIoctl(uint8_t(drive + 1), 9);
    if (device == -1) return 0;
    // Bit 12 of the device word marks a remote drive. It is tested first, since the question below
    // knows only fixed and removable.
    if (device & 0x1000) return DRIVE_NETWORK;
    // Only an answer of exactly 1 means fixed. Any other answer, an error included, counts as
    // removable, and FillDrives then does not search the drive for a label.
    return DriveIoctl(uint8_t(drive + 1), 8) == 1 ? int16_t(DRIVE_FIXED) : int16_t(DRIVE_REMOVABLE);
}

int GetDriveDirectory(uint8_t driveNumber, char *buffer, size_t size) {
    std::string directory;
    int result =
        RetryOnCriticalError([&] { return DosGetCurrentDirectory(driveNumber, directory); });
    // The buffer is written only on success, so callers start it as an empty string. DOS gives the
    // directory without drive or leading backslash, and callers put those in front.
    if (result == DOS_OK && buffer && size) Copy(buffer, size, directory);
    return result;
}

// ---- callbacks -------------------------------------------------------------------------------

EVENT_TYPE FilenameCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if (ccode != KIT_EVENT_SELECT) return ccode;
    const std::string &text = object->text;
    // "*.tkx", "old\a.tkx" or ".." must first change the pattern or path and go to PathTyped. A
    // name such as "plan.tkx" is already the answer and is posted as CMD_OK.
    bool path = text.find_first_of("\\/:?*") != std::string::npos || text == "." || text == "..";
    Post(path ? EVENT_TYPE(FD_PATH_TYPED) : CMD_OK, object);
    return ccode;
}

EVENT_TYPE DriveCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    // Sent when the highlight moves to another drive and also when the list loses the focus. The
    // posted object is the drive being left, which is why DriveChosen asks the list for its
    // current item instead.
    if (ccode == KIT_EVENT_NON_CURRENT) Post(FD_DRIVE_CHOSEN, object);
    return ccode;
}

// A directory opens on a double click or on Enter, as a file is taken; the first click of the
// two only makes it current (opening there would take the second click one level deeper).
bool OpensDirectory(const UI_EVENT &event, EVENT_TYPE ccode) {
    return ccode == KIT_EVENT_DOUBLE_CLICK ||
           (ccode == KIT_EVENT_SELECT && event.type != KIT_EVENT_MOUSE);
}

EVENT_TYPE PathDirectoryCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode) {
    // The item is only posted, not opened here: opening refills the list and would delete the very
    // item whose callback is running.
    if (OpensDirectory(event, ccode)) Post(FD_DIR_CHOSEN, object);
    return ccode;
}

EVENT_TYPE ChildDirectoryCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode) {
    if (OpensDirectory(event, ccode)) Post(FD_SUBDIR_CHOSEN, object);
    return ccode;
}

EVENT_TYPE FileCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    switch (ccode) {
    case KIT_EVENT_SELECT:
        Post(FD_FILE_CHOSEN, object);
        break;
    case KIT_EVENT_DOUBLE_CLICK:
        Post(CMD_OK, object);
        break;
    case KIT_EVENT_DRAW_CURRENT:
        Post(FD_PREVIEW, object);
        break;
    case KIT_EVENT_NON_CURRENT:
        // Moving from one file to the next also passes here, so a null preview is queued just
        // before the new file's. Preview ignores it while the file list has the focus.
        Post(FD_PREVIEW, nullptr);
        break;
    default:
        break;
    }
    return ccode;
}

EVENT_TYPE FilterCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    // Chosen with Enter or a click: passing over a filter with Tab or the arrows keeps the name
    // the operator typed.
    if (ccode == KIT_EVENT_SELECT) Post(FD_FILTER_CHOSEN, object);
    return ccode;
}

int DirectoryCompare(void *a, void *b) {
    // The pointers are taken as UI_ELEMENT and cast back to that type first; going straight from
    // void to the derived class would be wrong if the base did not lie at its start.
    auto *x = static_cast<UI_WINDOW_OBJECT *>(static_cast<UI_ELEMENT *>(a));
    auto *y = static_cast<UI_WINDOW_OBJECT *>(static_cast<UI_ELEMENT *>(b));
    bool px = x->woFlags & PATH_BUTTON, py = y->woFlags & PATH_BUTTON;
    // Path buttons sort before child directories and compare equal among themselves, so their text
    // does not decide the order of the path's levels.
    if (px || py) return px == py ? 0 : (px ? -1 : 1);
    return x->text.compare(y->text);
}

// ---- the dialog ------------------------------------------------------------------------------

DIRECTORY_SERVICE::DIRECTORY_SERVICE(const char *name) : UIW_WINDOW(name) {
    woAdvancedFlags |= WOAF_NO_DESTROY | WOAF_MODAL;
    RequiredFields need(*this);
    filterListControl = need(100);
    pathDisplay = need(101);
    fileNameField = dynamic_cast<UIW_STRING *>(need(102));
    driveList = dynamic_cast<DIRECTORY_LIST *>(need(104));
    fileList = dynamic_cast<DIRECTORY_LIST *>(need(103));
    detailsLine = need(106);
    versionLine = need(386);
    previewControl = need(107);
    previewCheck = dynamic_cast<UIW_BUTTON *>(need(8));
    for (int i = 0; i < 4; ++i)
        detailControls[i] = need(uint16_t(380 + i));
    descriptionLine = need(384);
    commentButton = need(385);
    need(105);
    // A required control that is absent or of the wrong class ends the construction here, because
    // the code below uses these pointers unchecked. The object stays partly built, with
    // WOS_READ_ERROR as the sign; SetPathAndFilter tests it, and the destructor allows for null
    // pointers.
    if (!need.Error().empty() || !fileNameField || !driveList || !fileList || !previewCheck ||
        !dynamic_cast<DIRECTORY_LIST *>(Get(105)) || !dynamic_cast<DIRECTORY_LIST *>(Get(100))) {
        woStatus |= WOS_READ_ERROR;
        if (loadError.empty())
            loadError = need.Error().empty() ? "window \"" + std::string(name) +
                                                   "\": a list or field of the wrong class"
                                             : need.Error();
        return;
    }
    detailsLine->font = 5;
    descriptionLine->font = 5;
    // Stays off until a preview has read a comment.
    Disable(commentButton, true);
    previewControl->woStatus &= uint16_t(~SHOWN);
    // The option bit sets the check box and the SHOWN status together, so they agree from the
    // start; the destructor writes the check box back to the option for the next dialog.
    if (basicOptions & OPT_FILE_PREVIEW) {
        previewControl->woStatus |= SHOWN;
        previewCheck->woStatus |= WOS_SELECTED;
    }
    // The version line is painted by the dialog, in the colour of the file's version.
    versionLine->woFlags |= WOF_NOT_PAINTED;
    PaintPreview();

    CentreOnDisplay();
    LoadImage("hardDrive", hardDrive);
    LoadImage("networkDrive", networkDrive);
    LoadImage("softDrive", softDrive);
    LoadImage("parentDirectory", parentDirectory);
    LoadImage("currentDirectory", currentDirectory);
    LoadImage("childDirectory", childDirectory);

    drive = DosGetCurrentDrive();
    char directory[80] = "";
    // drive counts from 0 and the DOS call from 1. For drive 2 and the answer "DWG" the next line
    // builds "c:\DWG", which is stored as "c:\dwg\".
    GetDriveDirectory(uint8_t(drive + 1), directory, sizeof directory);
    Copy(path, sizeof path, NormalDirectory(std::string{char('a' + drive), ':', '\\'} + directory));
    Copy(pattern, sizeof pattern, "*.*");
    Copy(fileName, sizeof fileName, "*.*");
    // The name field must be set before FillFiles, which reads it to find the file to make
    // current. In the same way FillDrives needs drive to mark the current button.
    SetNameField(fileName);
    FillDrives();
    FillFiles();
    ShowPath();
    FillDirectoryTree();
}

DIRECTORY_SERVICE::~DIRECTORY_SERVICE() {
    // The pointer is null when the constructor gave up before finding the check box; the option
    // then keeps its value.
    if (previewCheck) {
        if (previewCheck->woStatus & WOS_SELECTED)
            basicOptions |= OPT_FILE_PREVIEW;
        else
            basicOptions &= uint16_t(~OPT_FILE_PREVIEW);
    }
    GfxFreeImage(previewImage);
    // Both static pointers outlast this object; null makes the next dialog allocate its image
    // again and read its first file.
    previewImage = nullptr;
    lastPreviewedFile = nullptr;
    FreeComment();
    // Controls of the other layout are not in the window's list: they are deleted here.
    std::vector<UI_WINDOW_OBJECT *> own = {detailsLine, versionLine, previewCheck, descriptionLine};
    for (UI_WINDOW_OBJECT *o : detailControls)
        own.push_back(o);
    // A negative Index means that the window does not hold the control, so the base class will not
    // delete it. The count leaves out a pointer that stands in the list more than once, which
    // would otherwise be deleted twice.
    for (UI_WINDOW_OBJECT *o : own)
        if (o && Index(o) < 0 && std::count(own.begin(), own.end(), o) == 1) delete o;
    if (fileDialog == this) fileDialog = nullptr;
}

DIRECTORY_LIST *DIRECTORY_SERVICE::DirectoryList() const {
    return dynamic_cast<DIRECTORY_LIST *>(Get(105));
}

bool DIRECTORY_SERVICE::PreviewShown() const {
    return previewControl && (previewControl->woStatus & SHOWN);
}

void DIRECTORY_SERVICE::FreeComment() {
    // Matches the new[] in Preview. The null afterwards allows repeated calls and also serves as
    // the mark for "no comment".
    delete[] comment;
    comment = nullptr;
}

void DIRECTORY_SERVICE::Open(const char *title) {
    if (eventManager) eventManager->Event(UI_EVENT(POINTER_BUSY_IMAGE), E_MOUSE);
    text = title ? title : "";
    // Typing goes to the file name field first.
    if (fileNameField && Index(fileNameField) >= 0) KitSetCurrent(this, fileNameField);
    for (UI_ELEMENT *e = support.First(); e; e = e->Next())
        KitRedisplay(static_cast<UI_WINDOW_OBJECT *>(e));
}

void DIRECTORY_SERVICE::ShowPath() {
    SetText(pathDisplay, path);
}

void DIRECTORY_SERVICE::SetNameField(const char *name) {
    if (fileNameField) SetText(fileNameField, name);
}

std::string DIRECTORY_SERVICE::NameField() const {
    return fileNameField ? fileNameField->text : "";
}

void DIRECTORY_SERVICE::PutIn(UI_WINDOW_OBJECT *object) {
    // The Index test keeps a control from being added twice, so SwitchPreview can be called again
    // in the same state.
    if (object && Index(object) < 0) AddObject(object);
}

void DIRECTORY_SERVICE::TakeOut(UI_WINDOW_OBJECT *object) {
    if (object && Index(object) >= 0) {
        // The window must not keep a control it no longer holds as its current one. The control is
        // not deleted: PutIn may bring it back, and the destructor takes care of those left
        // outside.
        if (Current() == object) SetCurrent(nullptr);
        object->woStatus &= uint16_t(~WOS_CURRENT);
        SubtractObject(object);
    }
}

void DIRECTORY_SERVICE::SetPathAndFilter(const char *startPath, const char *filters) {
    if (woStatus & WOS_READ_ERROR) return;
    FreeComment();
    lastPreviewedFile = nullptr;
    auto *filterButtons = dynamic_cast<DIRECTORY_LIST *>(filterListControl);
    std::string list = filters ? filters : "";
    // The buttons are rebuilt only for a different filter text or an empty list. Opening the
    // dialog again with the same filters thus keeps the filter chosen last.
    if (list != filterList || filterButtons->Count() == 0) {
        Copy(filterList, sizeof filterList, list);
        filterButtons->Empty();
        bool drawings = false;
        if (!list.empty()) {
            size_t start = 0;
            bool first = true;
            // Empty entries are skipped and the first real one becomes the pattern: "*.tkx;*.dxf"
            // gives two buttons and the pattern "*.tkx". The loop ends at the entry with no
            // semicolon after it.
            while (start <= list.size()) {
                size_t end = list.find(';', start);
                std::string entry =
                    list.substr(start, end == std::string::npos ? end : end - start);
                if (!entry.empty()) {
                    if (first) Copy(pattern, sizeof pattern, entry);
                    first = false;
                    if (Lower(entry) == "*.tkx") drawings = true;
                    filterButtons->AddObject(
                        new DIRECTORY_BUTTON(entry, nullptr, 0, FilterCallback));
                }
                if (end == std::string::npos) break;
                start = end + 1;
            }
            // Previews exist for drawings alone, so the check box is in the window only when
            // "*.tkx" is among the filters.
            if (drawings) {
                PutIn(previewCheck);
                Disable(previewCheck, false);
            } else {
                Disable(previewCheck, true);
                TakeOut(previewCheck);
            }
            // Must follow the change above, since SwitchPreview looks at whether the check box is
            // in the window and selectable.
            SwitchPreview();
        } else {
            filterButtons->AddObject(new DIRECTORY_BUTTON("*.*", nullptr, 0, FilterCallback));
        }
        filterButtons->MakeCurrent(filterButtons->First());
        KitRedisplay(filterButtons);
    }

    std::string oldPath = path;
    int16_t oldDrive = drive;
    // A null startPath keeps drive, path and file name. Otherwise "c:\dwg\a.tkx" sets all three,
    // and a text without a drive letter keeps the current drive.
    if (startPath) {
        SplitText s = Split(startPath);
        int16_t newDrive = s.drive ? int16_t(s.drive - 'a') : drive;
        std::string directory = s.directory;
        bool ok = true;
        // With only a name, or a drive and a name such as "d:a.tkx", the directory is the one DOS
        // has as current on that drive.
        if (directory.empty()) {
            char current[80] = "";
            ok = GetDriveDirectory(uint8_t(newDrive + 1), current, sizeof current) == DOS_OK;
            directory = std::string("\\") + current;
        }
        std::string newPath =
            ok ? NormalDirectory(std::string{char('a' + newDrive), ':'} + directory) : "";
        // Drive and path change together or not at all; when the directory cannot be found, the
        // old pair stays and only the file name is taken.
        if (!newPath.empty()) {
            drive = newDrive;
            Copy(path, sizeof path, newPath);
        }
        if (!s.name.empty()) Copy(fileName, sizeof fileName, s.name);
    }
    if (drive != oldDrive) {
        // A drive label begins with its lower-case letter, so the first character is enough to
        // find the button, whatever volume name follows.
        for (UI_WINDOW_OBJECT *o = driveList->First(); o; o = o->Next())
            if (!o->text.empty() && o->text[0] == 'a' + drive) driveList->MakeCurrent(o);
        KitRedisplay(driveList);
    }
    if (oldPath != path) {
        ShowPath();
        FillDirectoryTree();
    }
    SetNameField(fileName);
    if (UI_WINDOW_OBJECT *current = filterButtons->Current()) {
        // A filter's text may carry a remark in brackets: "*.tkx (drawings)" is cut at the bracket
        // and then stripped of spaces, which leaves "*.tkx". Text without a bracket is taken
        // whole, as find then gives npos.
        std::string entry = current->text.substr(0, current->text.find('('));
        while (!entry.empty() && entry.back() == ' ')
            entry.pop_back();
        if (!entry.empty()) Copy(pattern, sizeof pattern, entry);
    }
    // Runs even when the path is unchanged, because the pattern or the wanted file name may be
    // new. Both must be set before this call.
    FillFiles();
}

void DIRECTORY_SERVICE::GetSelection(char *buffer, size_t size) {
    if (!buffer || !size) return;
    std::string name = NameField();
    SplitText s = Split(name);
    // An absolute name is the operator's choice; anything else is opened from path.
    bool absolute = s.drive || (!name.empty() && (name[0] == '\\' || name[0] == '/'));
    // path ends in a backslash, so "c:\dwg\" and "old\Plan.tkx" join to "c:\dwg\old\Plan.tkx". An
    // empty name returns the path alone, and a text with wildcards is returned joined but not
    // resolved.
    std::string full = absolute ? name : std::string(path) + name;
    if (!HasWildcard(full) && !name.empty()) {
        // The drive and directories take the dialog's lower-case form; the file's own name
        // stays as typed, so that a new file is made under it. A name that differs from an
        // existing file's only in case still names that file.
        std::string resolved = DosFullPath(full.c_str());
        size_t folder = resolved.find_last_of('\\');
        // When the path could not be resolved there is no backslash to find, and the joined text
        // is returned as it is.
        if (folder != std::string::npos)
            full = Lower(resolved.substr(0, folder + 1)) + resolved.substr(folder + 1);
    }
    Copy(buffer, size, full);
}

void DIRECTORY_SERVICE::FillDrives() {
    driveList->Empty();
    for (int16_t n = 0; n < 26; ++n) {
        int16_t kind = GetDriveKind(n);
        if (!kind) continue;
        char letter = char('a' + n);
        std::string label{letter, ':'};
        // The label is looked up by a search on the disk itself; removable drives are left out, as
        // they may hold no disk. A drive without a volume name shows just its letter and colon.
        if (kind != DRIVE_REMOVABLE) {
            std::vector<DosFindEntry> entries;
            std::string search{char('A' + n), ':', '\\', '*', '.', '*'};
            if (DosFindAll(search.c_str(), DOS_ATTR_VOLUME, entries) == DOS_OK && !entries.empty())
                label += "  " + entries[0].name;
        }
        // The button keeps only a pointer to the picture, which belongs to the dialog and must
        // outlive the button.
        const DIRECTORY_IMAGE *image = kind == DRIVE_FIXED     ? &hardDrive
                                       : kind == DRIVE_NETWORK ? &networkDrive
                                                               : &softDrive;
        auto *button =
            new DIRECTORY_BUTTON(label, image, 0, DriveCallback, EVENT_TYPE(10003 + letter));
        driveList->AddObject(button);
        if (n == drive) driveList->MakeCurrent(button);
    }
    KitRedisplay(driveList);
}

void DIRECTORY_SERVICE::FillDirectoryTree() {
    DIRECTORY_LIST *list = DirectoryList();
    if (!list) return;
    list->Empty();
    std::vector<std::string> parts;
    std::string p = path, part;
    // path ends in a backslash, so the last part is stored inside the loop too. "c:\dwg\old\"
    // gives "c:", "dwg" and "old" in columns 0 to 2, and the child directories follow in column 3.
    for (char c : p) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    DIRECTORY_BUTTON *last = nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        last = new DIRECTORY_BUTTON(parts[i], &parentDirectory, int(i), PathDirectoryCallback);
        // Set before AddObject because DirectoryCompare reads this flag to place the button.
        last->woFlags |= PATH_BUTTON;
        list->AddObject(last);
    }
    if (last) {
        // The deepest level is the open directory, so its picture is exchanged and it becomes the
        // current item.
        last->image = &currentDirectory;
        list->MakeCurrent(last);
    }
    std::vector<DosFindEntry> entries;
    std::string search = std::string(path) + "*.*";
    // The result is not looked at: after a failed search whatever entries were found are shown
    // below the path.
    RetryOnCriticalError([&] { return DosFindAll(search.c_str(), DOS_ATTR_DIRECTORY, entries); });
    for (const DosFindEntry &e : entries) {
        // A DOS search with the directory attribute also returns ordinary files, so each entry is
        // tested. The dot entries are dropped because the parents already stand in the list as
        // path buttons.
        if (!(e.attribute & DOS_ATTR_DIRECTORY) || e.name == "." || e.name == "..") continue;
        list->AddObject(new DIRECTORY_BUTTON(Lower(e.name), &childDirectory, int(parts.size()),
                                             ChildDirectoryCallback));
    }
    list->ComputeRegion();
    if (OnScreen(this)) KitRedisplay(list);
}

void DIRECTORY_SERVICE::FillFiles() {
    fileList->Empty();
    std::vector<DosFindEntry> entries;
    std::string search = std::string(path) + pattern;
    Copy(patternScratch, sizeof patternScratch, search);
    RetryOnCriticalError([&] { return DosFindAll(search.c_str(), 0, entries); });
    // The buttons carry lower-case names, so the typed name is lowered as well before the two are
    // compared.
    std::string wanted = Lower(NameField());
    UI_WINDOW_OBJECT *chosen = nullptr;
    for (const DosFindEntry &e : entries) {
        if (e.attribute == DOS_ATTR_DIRECTORY) continue;
        auto *button = new DIRECTORY_BUTTON(Lower(e.name), nullptr, 0, FileCallback);
        // DOS packs day, month and year into one word, with years counted from 1980, so a stored
        // 15 prints as 95. The time word holds hours from bit 11 and minutes from bit 5: 29632
        // gives 14:30.
        char details[40];
        // Day, month and year, in the order the program writes dates everywhere else.
        std::snprintf(details, sizeof details, "%7ld %02d-%02d-%02d %2d:%02d", long(e.size),
                      e.date & 31, (e.date >> 5) & 15, (1980 + (e.date >> 9)) % 100, e.time >> 11,
                      (e.time >> 5) & 63);
        // The details travel with the button in stringID, and Preview takes them apart again at
        // the first space after the size.
        button->stringID = details;
        fileList->AddObject(button);
        if (!chosen && button->text == wanted) chosen = button;
    }
    // With no match this is null, so no file is selected and the name in the field stands for
    // itself.
    fileList->MakeCurrent(chosen);
    KitRedisplay(fileList);
    // Called directly rather than posted, so details and picture fit the new list at once. The
    // event is handed along because Preview puts it back into the queue when the operator asks for
    // a retry.
    Preview(chosen, UI_EVENT(FD_PREVIEW, chosen));
}

void DIRECTORY_SERVICE::SetVersion(const std::string &line, uint16_t colour, bool setColour) {
    versionText = line;
    // With setColour false the previous colour stays, whatever is passed as colour.
    if (setColour) versionColour = colour;
    PaintVersion();
}

void DIRECTORY_SERVICE::PaintVersion() {
    // The line is out of the window in the layout without preview, and off the screen during
    // construction; in both cases the text is kept for a later paint.
    if (!display || !versionLine || Index(versionLine) < 0 || !OnScreen(this)) return;
    UI_REGION r = versionLine->region;
    display->BeginPaint(screenID, r);
    KitFill(versionLine, r, KIT_LIGHT_GREY);
    // Centres the text in height: in a region 20 high a line of 12 starts 4 pixels below the top.
    int top = r.top + (r.Height() - KitLineHeight(versionLine)) / 2;
    KitText(versionLine, r.left, top, versionText, versionColour, r);
    display->EndPaint();
}

void DIRECTORY_SERVICE::PaintPreview() {
    auto *frame = dynamic_cast<PREVIEW *>(previewControl);
    if (!frame) return;
    // The frame gets a pointer, not a copy. It is null when no picture was read, and it must be
    // renewed before the frame is painted.
    frame->picture = picture;
    // Hidden, the frame is not painted and the dialog's face shows in its place.
    if (PreviewShown())
        frame->woFlags &= uint16_t(~WOF_NOT_PAINTED);
    else
        frame->woFlags |= WOF_NOT_PAINTED;
    if (OnScreen(this) && PreviewShown() && Index(frame) >= 0) KitRedisplay(frame);
}

EVENT_TYPE DIRECTORY_SERVICE::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    EVENT_TYPE answer = UIW_WINDOW::DrawItem(event, ccode);
    // Must come after the base class has drawn the window, which would otherwise paint over the
    // line; the control itself is marked as not painted.
    PaintVersion();
    return answer;
}

void DIRECTORY_SERVICE::SwitchPreview() {
    // All conditions are needed: for filters without drawings the check box may still be selected
    // but is disabled and outside the window, and the preview must then be off.
    bool on = previewCheck && (previewCheck->woStatus & WOS_SELECTED) &&
              !(previewCheck->woFlags & WOF_NON_SELECTABLE) && Index(previewCheck) >= 0;
    // The two layouts share the same place and exchange controls: the description, details and
    // version lines with the preview, the four detail controls without it. One set is taken out
    // before the other goes in.
    if (on) {
        for (UI_WINDOW_OBJECT *o : detailControls)
            TakeOut(o);
        PutIn(descriptionLine);
        PutIn(detailsLine);
        PutIn(versionLine);
        previewControl->woStatus |= SHOWN;
        PaintPreview();
        if (OnScreen(this)) KitRedisplay(this);
        // The new layout starts without a chosen button, so this shows the file in the name field;
        // while the file list has the focus it only makes the next preview read again.
        Preview(nullptr, UI_EVENT(FD_PREVIEW));
    } else {
        for (UI_WINDOW_OBJECT *o : detailControls)
            PutIn(o);
        SetText(descriptionLine, "");
        versionText.clear();
        TakeOut(versionLine);
        TakeOut(detailsLine);
        TakeOut(descriptionLine);
        // Cleared before PaintPreview, which uses this status to decide whether the frame is
        // painted.
        previewControl->woStatus &= uint16_t(~SHOWN);
        PaintPreview();
        if (OnScreen(this)) KitRedisplay(this);
    }
}

void DIRECTORY_SERVICE::Preview(UI_WINDOW_OBJECT *button, const UI_EVENT &event) {
    std::string file;
    // Tells which layout is in the window and so which controls show the size, date and time.
    bool inPreview = PreviewShown() && Index(detailsLine) >= 0;
    if (button) {
        file = std::string(path) + button->text;
        const std::string &details = button->stringID;
        if (inPreview) {
            SetText(detailsLine, details);
        } else {
            // The size was padded to seven places, so leading spaces go first. For "   1234"
            // followed by date and time, control 1 gets "1234" and control 3 the rest after the
            // space.
            std::string trimmed = details.substr(details.find_first_not_of(' ') == std::string::npos
                                                     ? 0
                                                     : details.find_first_not_of(' '));
            size_t space = trimmed.find(' ');
            SetText(detailControls[1], trimmed.substr(0, space));
            SetText(detailControls[3], space == std::string::npos ? "" : trimmed.substr(space + 1));
        }
    } else {
        // With the focus in the file list a null button means that the highlight is on its way to
        // another file. The old details stay, and clearing the pointer makes the next file be
        // read.
        if (fileList->woStatus & WOS_CURRENT) {
            lastPreviewedFile = nullptr;
            return;
        }
        file = std::string(path) + NameField();
        SetText(detailsLine, "");
        SetText(detailControls[1], "");
        SetText(detailControls[3], "");
    }
    bool checked =
        previewCheck && (previewCheck->woStatus & WOS_SELECTED) && Index(previewCheck) >= 0;
    // The same file twice in a row keeps what its first preview read.
    bool again = button && button == lastPreviewedFile;
    if (!again) {
        // Dropped before reading, so a file without a picture or comment, or one that fails, does
        // not show those of the file before it.
        FreeComment();
        picture = nullptr;
    }
    if (checked && !HasWildcard(file) && !again) {
        SetText(descriptionLine, "");
        // The flag is global and may still be set from earlier disk work; cleared here, it speaks
        // for this read alone when it is tested below.
        criticalErrorFlag = 0;
        j8ifstream stream(file.c_str());
        DrawingPreview read;
        if (!previewImage) previewImage = new GfxImage;
        ReadDrawingPreview(stream, read, *previewImage);
        // A text that is no drawing clears the line. A drawing of version 31 shows its header in
        // black, and one of version 32 shows it in brackets in the warning colour, unless the
        // reader itself reports it as too new.
        if (!read.drawing)
            SetVersion("", versionColour, false);
        else if (read.tooNew)
            SetVersion(read.header, 0, false);
        else if (read.version > kDrawingVersion)
            SetVersion("(" + read.header + ")", kVersionTooNewColour, true);
        else
            SetVersion(read.header, KIT_BLACK, true);
        // After a disk error the image may be only partly filled, so it is not shown.
        if (read.picture && !criticalErrorFlag) picture = previewImage;
        if (read.hasDescription) SetText(descriptionLine, read.description);
        if (read.hasComment) {
            FreeComment();
            // One byte more than the text for the closing zero, since memcpy does not add one.
            comment = new char[read.comment.size() + 1];
            std::memcpy(comment, read.comment.data(), read.comment.size());
            comment[read.comment.size()] = 0;
        }
        if (criticalErrorFlag) {
            criticalErrorFlag = 0;
            if (CriticalErrorPrompt() == ANSWER_RETRY) {
                // A retry goes through the queue again instead of looping here, and the null
                // pointer makes sure that the file is really read the next time.
                lastPreviewedFile = nullptr;
                if (eventManager) eventManager->Put(event, Q_END);
            } else {
                // After a refusal the file counts as read, so coming back to it at once does not
                // bring up the same error question again.
                lastPreviewedFile = button;
            }
        } else {
            lastPreviewedFile = button;
        }
    }
    // When the same file comes twice the comment was kept above, so the button stays enabled.
    Disable(commentButton, comment == nullptr);
    PaintPreview();
}

void DIRECTORY_SERVICE::PathTyped(const char *typed) {
    lastPreviewedFile = nullptr;
    SplitText s = Split(typed ? typed : "");
    bool reached = false;
    if (s.drive || !s.directory.empty()) {
        // The field keeps only the name part; "old\a.tkx" leaves "a.tkx" there while the directory
        // goes into path.
        SetNameField(s.name.c_str());
        std::string newPath;
        if (s.drive) {
            char current[80] = "";
            // An unreadable drive ends the command before drive and path are changed.
            if (GetDriveDirectory(uint8_t(s.drive - 'a' + 1), current, sizeof current) != DOS_OK)
                return;
            if (s.drive - 'a' != drive) {
                drive = int16_t(s.drive - 'a');
                for (UI_WINDOW_OBJECT *o = driveList->First(); o; o = o->Next())
                    if (!o->text.empty() && o->text[0] == s.drive) driveList->MakeCurrent(o);
                KitRedisplay(driveList);
            }
            // A drive typed without a directory means the current directory on it. With "work"
            // current on d:, "d:old\" therefore leads to "d:\work\old\", and "d:\old\" to the
            // root's "old".
            newPath = std::string{s.drive, ':', '\\'} + current;
        }
        if (!s.directory.empty()) {
            // A relative directory is taken from the dialog's path on that drive.
            bool absolute = s.directory[0] == '\\' || s.directory[0] == '/';
            std::string base = newPath.empty() ? std::string(path) : newPath + "\\";
            newPath =
                absolute ? std::string{char('a' + drive), ':'} + s.directory : base + s.directory;
        }
        std::string normal = NormalDirectory(newPath);
        if (!normal.empty() && normal != path) {
            Copy(path, sizeof path, normal);
            ShowPath();
            FillDirectoryTree();
        }
        // Remembers that the directory exists in a usable form; a name typed behind a bad one must
        // not be taken from the old path.
        reached = !normal.empty();
    }
    // A name with wildcards is a filter, not a file. It has to be stored before FillFiles, which
    // searches with pattern.
    if (HasWildcard(s.name)) {
        Copy(pattern, sizeof pattern, s.name);
        SetNameField(pattern);
    }
    FillFiles();
    // A file named with its folder is chosen as a name typed alone is: the dialog takes it.
    if (reached && !s.name.empty() && !HasWildcard(s.name)) Post(CMD_OK, fileNameField);
}

void DIRECTORY_SERVICE::DriveChosen() {
    lastPreviewedFile = nullptr;
    // The list is asked for its current item because the event names the one being left.
    UI_WINDOW_OBJECT *current = driveList->Current();
    if (!current || current->text.empty()) return;
    int16_t chosen = int16_t(current->text[0] - 'a');
    // Leaving the list without choosing another drive also comes here and changes nothing.
    if (chosen == drive) return;
    char directory[80] = "";
    std::string newPath;
    // On failure newPath stays empty, which the next test treats as an unreadable drive; drive and
    // path are written only after it.
    if (GetDriveDirectory(uint8_t(chosen + 1), directory, sizeof directory) == DOS_OK)
        newPath = NormalDirectory(std::string{char('a' + chosen), ':', '\\'} + directory);
    if (newPath.empty()) {
        // The drive cannot be read: its old button becomes current again.
        for (UI_WINDOW_OBJECT *o = driveList->First(); o; o = o->Next())
            if (!o->text.empty() && o->text[0] == 'a' + drive) driveList->MakeCurrent(o);
        KitRedisplay(driveList);
        return;
    }
    drive = chosen;
    Copy(path, sizeof path, newPath);
    ShowPath();
    FillDirectoryTree();
    FillFiles();
}

void DIRECTORY_SERVICE::DirectoryChosen(const std::string &newPath) {
    lastPreviewedFile = nullptr;
    // The normal form also resolves "..", so Delete can pass "c:\dwg\old\.." and arrive at
    // "c:\dwg\". The same directory or an unknown one leaves the lists as they are.
    std::string normal = NormalDirectory(newPath);
    if (normal.empty() || normal == path) return;
    Copy(path, sizeof path, normal);
    ShowPath();
    FillDirectoryTree();
    FillFiles();
}

void DIRECTORY_SERVICE::Delete() {
    std::string p = path;
    // "c:\" has three characters, so nothing longer is a root; a root directory cannot be removed.
    bool atRoot = p.size() <= 3;
    // An empty list means that no file matches the pattern, not that the directory is empty. DOS
    // refuses to remove a directory that still holds something.
    if (fileList->Count() == 0 && !atRoot) {
        std::string directory = p.substr(0, p.size() - 1);
        // The question shows the last level with its backslash, as in "\old"; the removal itself
        // uses the full path without the trailing one.
        std::string last = directory.substr(directory.find_last_of('\\'));
        if (MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_DELETE_FILE, last.c_str()) !=
            ANSWER_YES)
            return;
        // The dialog stands in the removed directory, so on success it moves to the parent;
        // otherwise it stays where it is.
        if (RetryOnCriticalError([&] { return DosRemoveDirectory(directory.c_str()); }) == 0)
            DirectoryChosen(directory + "\\..");
        return;
    }
    std::string name = NameField();
    // An empty name, a path or a wildcard gets a beep, so one command deletes at most one file of
    // the shown directory.
    if (!IsPlainName(name)) {
        KitBeep();
        return;
    }
    if (MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_DELETE_FILE, name.c_str()) != ANSWER_YES)
        return;
    std::string file = p + name;
    RetryOnCriticalError([&] { return DosDelete(file.c_str()); });
    // Filled again whatever the delete returned, so the list shows what is really on the disk.
    FillFiles();
}

void DIRECTORY_SERVICE::NewDirectory() {
    // Eight characters and the closing zero, the size that NEW_DIR_DIALOG writes. It starts empty,
    // so a cancelled dialog leaves a name that the test below refuses. It must live until RunModal
    // returns.
    char name[9] = "";
    auto *dialog = new NEW_DIR_DIALOG(name);
    // A dialog that failed to load was not handed to the window manager, so it is deleted here.
    if (dialog->woStatus & WOS_READ_ERROR) {
        delete dialog;
        return;
    }
    windowManager->Add(dialog);
    if (!RunModal(this, dialog) || !IsPlainName(name)) return;
    std::string directory = std::string(path) + name;
    if (RetryOnCriticalError([&] { return DosMakeDirectory(directory.c_str()); }) != 0) return;
    // path changes only after DOS has made the directory, and the dialog then opens it.
    Copy(path, sizeof path, Lower(directory) + "\\");
    ShowPath();
    FillDirectoryTree();
    FillFiles();
}

void DIRECTORY_SERVICE::ShowComment() {
    // The dialog is given the dialog's own comment buffer, and no comment means nothing to show.
    if (!comment || !windowManager) return;
    auto *dialog = new TEXT_INFO_DIALOG(comment);
    if (dialog->woStatus & WOS_READ_ERROR) {
        delete dialog;
        return;
    }
    windowManager->Add(dialog);
    RunModal(this, dialog);
}

EVENT_TYPE DIRECTORY_SERVICE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Other events may carry different data, and a posted item may be gone, so the pointer is only
    // compared by Index until it is found in a list.
    auto *object = static_cast<UI_WINDOW_OBJECT *>(event.data);
    switch (ccode) {
    case KIT_EVENT_CANCEL:
    case CMD_CANCEL:
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case CMD_HELP:
        ShowHelp(this);
        return ccode;
    case FD_DELETE:
        Delete();
        return ccode;
    case FD_PREVIEW_SWITCH:
        SwitchPreview();
        return ccode;
    case FD_PATH_TYPED:
        PathTyped(NameField().c_str());
        return ccode;
    case FD_DRIVE_CHOSEN:
        DriveChosen();
        return ccode;
    case FD_SUBDIR_CHOSEN:
        // Items of a list that was filled again meanwhile are gone: only live ones count.
        if (DirectoryList() && DirectoryList()->Index(object) >= 0)
            DirectoryChosen(std::string(path) + object->text);
        return ccode;
    case FD_DIR_CHOSEN:
        if (DIRECTORY_LIST *list = DirectoryList(); list && list->Index(object) >= 0) {
            std::string joined;
            // The texts are joined from the drive down to the chosen level: choosing "dwg" in
            // "c:", "dwg", "old" gives "c:\dwg", to which the closing backslash is added. This
            // relies on the path buttons standing first and in order.
            for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next()) {
                joined += (joined.empty() ? "" : "\\") + o->text;
                if (o == object) break;
            }
            DirectoryChosen(joined + "\\");
        }
        return ccode;
    case FD_FILE_CHOSEN:
        // A single click only copies the name into the field; the double click's CMD_OK takes it.
        if (fileList->Index(object) >= 0) SetNameField(object->text.c_str());
        return ccode;
    case FD_FILTER_CHOSEN:
        if (auto *filters = dynamic_cast<DIRECTORY_LIST *>(filterListControl);
            filters && filters->Index(object) >= 0) {
            lastPreviewedFile = nullptr;
            std::string entry = object->text.substr(0, object->text.find('('));
            while (!entry.empty() && entry.back() == ' ')
                entry.pop_back();
            // pattern must be set before FillFiles; the field then shows the filter, which
            // replaces a typed file name.
            Copy(pattern, sizeof pattern, entry);
            SetNameField(pattern);
            FillFiles();
        }
        return ccode;
    case FD_PREVIEW:
        // Null is let through because it means that no file is current; any other pointer must
        // still be in the list.
        if (!object || fileList->Index(object) >= 0) Preview(object, event);
        return ccode;
    case FD_SHOW_COMMENT:
        ShowComment();
        return ccode;
    case FD_NEW_DIRECTORY:
        NewDirectory();
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- the two small dialogs -------------------------------------------------------------------

TEXT_INFO_DIALOG::TEXT_INFO_DIALOG(const char *comment) : UIW_WINDOW("TEXT_INFO_DIALOG") {
    woStatus |= WOS_SAVE_UNDER;
    std::string error;
    // Without the text field the window is marked WOS_READ_ERROR, and ShowComment deletes it
    // instead of showing it. A null comment is shown as empty text.
    if (UI_WINDOW_OBJECT *field = Require(342, &error))
        field->Information(I_SET_TEXT, const_cast<char *>(comment ? comment : ""));
    else
        woStatus |= WOS_READ_ERROR, loadError = error;
    CentreOnDisplay();
}

EVENT_TYPE TEXT_INFO_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    // There is nothing to answer, so OK, Cancel and the cancel key all just close the window.
    case CMD_OK:
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case CMD_HELP:
        ShowHelp(this);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

NEW_DIR_DIALOG::NEW_DIR_DIALOG(char *target) : UIW_WINDOW("NEW_DIR_DIALOG"), buffer(target) {
    woStatus |= WOS_SAVE_UNDER;
    std::string error;
    // The name field gets the focus, so typing can start at once.
    if (UI_WINDOW_OBJECT *field = Require(202, &error))
        KitSetCurrent(this, field);
    else
        woStatus |= WOS_READ_ERROR, loadError = error;
    CentreOnDisplay();
}

EVENT_TYPE NEW_DIR_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        // The target must hold 9 bytes. A longer name is cut to 8 characters, so "drawings1"
        // becomes "drawings"; an empty field leaves the target as it was.
        if (UI_WINDOW_OBJECT *field = Get(202); field && !field->text.empty() && buffer)
            Copy(buffer, 9, field->text.substr(0, 8));
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        // The target is not written, so NewDirectory finds its name still empty and makes nothing.
        PostFront(KIT_EVENT_CLOSE);
        return ccode;
    case CMD_HELP:
        ShowHelp(this);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}
