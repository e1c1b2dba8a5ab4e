// The tool-bar buttons of the program.
#include "ui/tool_buttons.h"

#include "document/undo.h"
#include "platform/kit/bars.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "ui/pull_down_bar.h"
#include "ui/status_line.h"
#include "ui/undo_button.h"

#include <vector>

StatusButtonImages statusButtonImages;

namespace {

constexpr RAW_CODE mouseButtons = M_LEFT | M_RIGHT | M_MIDDLE;
constexpr int statePictureSide = 5; // the corner picture: the first 25 colour bytes, 5 x 5

// A TBUTTON's palettes: selected colour 0 on colour 8, else colour 0 on colour 7; the kit's
// rows for everything else.
const UI_PALETTE_MAP tbuttonPaletteMap[] = {
    {ID_TBUTTON, PM_SELECTED, KitColours(0, 8)},
    {ID_TBUTTON, PM_ANY, KitColours(0, 7)},
    {ID_WINDOW_OBJECT, PM_ANY, KitColours(0, 7)},
    {ID_WINDOW_OBJECT, PM_CURRENT, KitColours(15, 1)},
    {ID_WINDOW_OBJECT, PM_SELECTED, KitColours(15, 1)},
    {ID_WINDOW_OBJECT, PM_NON_SELECTABLE, KitColours(8, 7)},
    {ID_WINDOW_OBJECT, PM_INACTIVE, KitColours(0, 7)},
    {ID_END, PM_ANY, KitColours(0, 0)},
};

// The help context's status text, or the text itself: the two ways to fill the status line.
void ShowStatus(const char *text, uint16_t helpContext) {
    if (!statusLine) return;
    if (text) {
        statusLine->Event(UI_EVENT(EV_STATUS_TEXT, const_cast<char *>(text)));
    } else {
        int16_t id = int16_t(helpContext);
        statusLine->Information(STB_SHOW_ID, &id);
    }
}

void SetClass(UI_WINDOW_OBJECT *o, int16_t classNumber) {
    o->searchID = o->windowID[0] = classNumber;
    o->windowID[1] = ID_BUTTON;
    o->windowID[2] = ID_WINDOW_OBJECT;
}

} // namespace

// Undo and redo.

J8_STEP_BUTTON::J8_STEP_BUTTON(J8_STEP_BUFFER &b, int16_t classNumber, int left, int top, int width,
                               const char *label, uint16_t buttonFlags, EVENT_TYPE v)
    : UIW_BUTTON(left, top, width, label, buttonFlags, 0, nullptr, v), buffer(b) {
    SetClass(this, classNumber);
}

J8_STEP_BUTTON::J8_STEP_BUTTON(J8_STEP_BUFFER &b, int16_t classNumber, ZIL_STORAGE *storage,
                               ZIL_STORAGE_OBJECT *object, const UserFunctionEntry *userTable)
    : UIW_BUTTON(nullptr, storage, object, nullptr, userTable), buffer(b) {
    SetClass(this, classNumber);
}

EVENT_TYPE J8_STEP_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    EVENT_TYPE answer = UIW_BUTTON::Event(event);
    // Over the pointer the line describes the step a press would take; after the release the
    // description of the step that is next then follows the command into the queue.
    if (ccode == KIT_EVENT_MOUSE_MOVE && !(event.rawCode & mouseButtons)) {
        const char *text = buffer.MenuText();
        ShowStatus(text && text[0] ? text : nullptr, helpContext);
    } else if (ccode == KIT_EVENT_LEFT_UP) {
        J8_UNDO_REDO_BUTTON(buffer, helpContext).Event(KIT_CLICK_END);
    }
    return answer;
}

UNDO_BUTTON::UNDO_BUTTON(int left, int top, int width, const char *label, uint16_t buttonFlags,
                         EVENT_TYPE v)
    : J8_STEP_BUTTON(undoBuffer, ID_UNDO_BUTTON, left, top, width, label, buttonFlags, v) {}

UNDO_BUTTON::UNDO_BUTTON(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *, const UserFunctionEntry *userTable)
    : J8_STEP_BUTTON(undoBuffer, ID_UNDO_BUTTON, storage, object, userTable) {}

REDO_BUTTON::REDO_BUTTON(int left, int top, int width, const char *label, uint16_t buttonFlags,
                         EVENT_TYPE v)
    : J8_STEP_BUTTON(redoBuffer, ID_REDO_BUTTON, left, top, width, label, buttonFlags, v) {}

REDO_BUTTON::REDO_BUTTON(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *, const UserFunctionEntry *userTable)
    : J8_STEP_BUTTON(redoBuffer, ID_REDO_BUTTON, storage, object, userTable) {}

// Recent drawings.

FLOAD_BUTTON::FLOAD_BUTTON(int left, int top, int width, const char *label, uint16_t buttonFlags,
                           EVENT_TYPE v)
    : UIW_BUTTON(left, top, width, label, buttonFlags, 0, nullptr, v) {
    Init();
}

FLOAD_BUTTON::FLOAD_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_BUTTON(name, storage, object, objectTable, userTable) {
    Init();
}

void FLOAD_BUTTON::Init() {
    SetClass(this, ID_FLOAD_BUTTON);
    // The slot holds a path from the recent-files list, never a bound object of the table.
    userObject = nullptr;
}

EVENT_TYPE FLOAD_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_MOUSE_MOVE && !(event.rawCode & mouseButtons)) {
        EVENT_TYPE answer = UI_WINDOW_OBJECT::Event(event);
        const char *path = FilePath();
        ShowStatus(path, helpContext);
        return answer;
    }
    return UIW_BUTTON::Event(event);
}

// Tool buttons with colours of their own.

TBUTTON::TBUTTON(int left, int top, int width, const char *label, uint16_t buttonFlags,
                 EVENT_TYPE v)
    : UIW_BUTTON(left, top, width, label, buttonFlags, 0, nullptr, v) {
    Init();
}

TBUTTON::TBUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                 const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_BUTTON(name, storage, object, objectTable, userTable) {
    Init();
}

void TBUTTON::Init() {
    SetClass(this, ID_TBUTTON);
    paletteMapTable = tbuttonPaletteMap;
}

namespace {

// Every tool button of a row.
template <class Visit> void ForToolButtons(UIW_WINDOW *row, const Visit &visit) {
    if (!row) return;
    for (UI_WINDOW_OBJECT *o = row->First(); o; o = o->Next())
        if (auto *button = dynamic_cast<TBUTTON *>(o); button && button->IsTool()) visit(button);
}

// The rows of a window: its status bars, and the rows its pull-down bars hold while they are
// not shown.
template <class Visit> void ForToolRows(UIW_WINDOW *window, const Visit &visit) {
    for (UI_WINDOW_OBJECT *o = window->First(); o; o = o->Next()) {
        if (auto *bar = dynamic_cast<UIW_PULL_DOWN_BAR *>(o)) {
            if (bar->statusBar && bar->statusBar->parent != window) visit(bar->statusBar);
        } else if (auto *row = dynamic_cast<UIW_STATUS_BAR *>(o)) {
            visit(row);
        }
    }
    for (UI_ELEMENT *e = window->support.First(); e; e = e->Next())
        if (auto *row = dynamic_cast<UIW_STATUS_BAR *>(e)) visit(row);
}

// The selected tool buttons of every row of the window that holds chosen's row, less chosen.
std::vector<TBUTTON *> SelectedTools(TBUTTON *chosen) {
    std::vector<TBUTTON *> found;
    auto *row = chosen->ParentWindow();
    auto *window = row ? dynamic_cast<UIW_WINDOW *>(row->parent) : nullptr;
    if (!window) return found;
    ForToolRows(window, [&](UIW_WINDOW *r) {
        ForToolButtons(r, [&](TBUTTON *other) {
            if (other != chosen && (other->woStatus & WOS_SELECTED)) found.push_back(other);
        });
    });
    return found;
}

// Only a button of the row on the screen is painted; the others show their state when their row
// comes in.
void RedisplayIfShown(TBUTTON *button) {
    if (auto *row = button->ParentWindow(); row && row->parent && row->screenID != ID_NONE) {
        auto *window = dynamic_cast<UIW_WINDOW *>(row->parent);
        if (window && (window->Index(row) >= 0 || window->support.Index(row) >= 0))
            KitRedisplay(button);
    }
}

// A tool button that lost the selection to another is released: its value goes out at the front
// of the queue, so that its tool is left before the new one is taken.
void ReleaseTool(TBUTTON *other) {
    other->woStatus &= uint16_t(~WOS_SELECTED);
    RedisplayIfShown(other);
    if ((other->userFlags & BTF_SEND_MESSAGE) && other->value != 0 &&
        UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(other->value, other), Q_BEGIN);
}

} // namespace

EVENT_TYPE TBUTTON::Event(const UI_EVENT &event) {
    if ((userFlags & TBF_REPORT_PRESS) && !(woFlags & WOF_NON_SELECTABLE) && value != 0 &&
        eventManager && MapEvent(event) == KIT_EVENT_LEFT_DOWN) {
        UI_EVENT press(value, this);
        press.rawCode = RAW_CODE(KIT_EVENT_LEFT_DOWN);
        eventManager->Put(press, Q_END);
    }
    return UIW_BUTTON::Event(event);
}

void TBUTTON::TakeSelection() {
    const bool was = (woStatus & WOS_SELECTED) != 0;
    woStatus |= WOS_SELECTED;
    if (!was)
        for (TBUTTON *other : SelectedTools(this))
            ReleaseTool(other);
}

void TBUTTON::SelectTool() {
    if (!IsTool()) return;
    TakeSelection();
    KitRedisplay(this);
}

void TBUTTON::Activate(const UI_EVENT &event) {
    if (IsTool()) {
        if ((woStatus & WOS_SELECTED) && (userFlags & TBF_TOOL_TOGGLE))
            woStatus &= uint16_t(~WOS_SELECTED);
        else
            TakeSelection();
    }
    UIW_BUTTON::Activate(event);
}

bool PressToolButton(UIW_WINDOW *window, EVENT_TYPE value) {
    TBUTTON *found = nullptr;
    if (window)
        ForToolRows(window, [&](UIW_WINDOW *row) {
            ForToolButtons(row, [&](TBUTTON *b) {
                if (!found && b->value == value) found = b;
            });
        });
    if (!found) return false;
    if (found->woStatus & WOS_SELECTED) return true;
    found->woStatus |= WOS_SELECTED;
    for (TBUTTON *other : SelectedTools(found))
        ReleaseTool(other);
    RedisplayIfShown(found);
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(value, found), Q_END);
    return true;
}

UIW_WINDOW *FindToolRow(UIW_WINDOW *window, const char *name) {
    UIW_WINDOW *found = nullptr;
    if (window && name)
        ForToolRows(window, [&](UIW_WINDOW *row) {
            if (!found && row->stringID == name) found = row;
        });
    return found;
}

UI_WINDOW_OBJECT *FindInToolRows(UIW_WINDOW *window, uint16_t number) {
    UI_WINDOW_OBJECT *found = nullptr;
    if (window)
        ForToolRows(window, [&](UIW_WINDOW *row) {
            if (!found) found = row->Get(number);
        });
    return found;
}

// Buttons with state pictures.

SBUTTON::SBUTTON(int left, int top, int width, const char *label, uint16_t buttonFlags,
                 EVENT_TYPE v)
    : UIW_BUTTON(left, top, width, label, buttonFlags, 0, nullptr, v) {
    Init(nullptr);
}

SBUTTON::SBUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                 const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_BUTTON(name, storage, object, objectTable, userTable) {
    Init(storage);
}

void SBUTTON::Init(ZIL_STORAGE *storage) {
    SetClass(this, ID_SBUTTON);
    ++statusButtonImages.useCount;
    if (statusButtonImages.up) return;
    // A picture that is missing, or too small for the corner, stays unloaded.
    auto load = [&](const char *name) -> KIT_BITMAP * {
        auto *bitmap = new KIT_BITMAP;
        if (!KitLoadBitmap(storage, name, bitmap) ||
            bitmap->pixels.size() < size_t(statePictureSide * statePictureSide)) {
            delete bitmap;
            return nullptr;
        }
        return bitmap;
    };
    statusButtonImages.up = load("S1");
    if (!statusButtonImages.down) statusButtonImages.down = load("S2");
}

SBUTTON::~SBUTTON() {
    if (statusButtonImages.useCount > 0 && --statusButtonImages.useCount == 0) {
        delete statusButtonImages.up;
        delete statusButtonImages.down;
        statusButtonImages.up = statusButtonImages.down = nullptr;
    }
}

EVENT_TYPE SBUTTON::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    UIW_BUTTON::DrawItem(event, ccode);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    display->BeginPaint(screenID, region);
    // The first 25 colour bytes, whatever the picture's own width, make the 5 x 5 corner mark.
    auto draw = [&](const KIT_BITMAP &picture, int inset) {
        KIT_BITMAP corner;
        corner.width = corner.height = statePictureSide;
        corner.pixels.assign(picture.pixels.begin(),
                             picture.pixels.begin() + statePictureSide * statePictureSide);
        KitDrawBitmap(this, region.right - inset, region.bottom - inset, corner, region);
    };
    if (statusButtonImages.down && (btStatus & BTS_DEPRESSED))
        draw(*statusButtonImages.down, 7);
    else if (statusButtonImages.up)
        draw(*statusButtonImages.up, 8);
    display->EndPaint();
    return ccode;
}
