// The buttons of the main window's tool bar and menu bar that the program adds to the kit's
// buttons. All are read from the resource file exactly as a UIW_BUTTON is and press as one:
// - UNDO_BUTTON and REDO_BUTTON show the description of the next undo or redo step in the
//   status line while the pointer rests on them, and again after a click;
// - FLOAD_BUTTON opens a recently used drawing and shows its path in the status line;
// - TBUTTON is a tool button whose selected state has a dark face of its own;
// - SBUTTON marks its state with a small picture ("S1" when up, "S2" when pressed) in its lower
//   right corner; the two pictures are shared by all SBUTTONs while any exists.
#pragma once

#include "platform/kit/button.h"
#include "platform/kit/icon.h"

constexpr int16_t ID_UNDO_BUTTON = 3513;
constexpr int16_t ID_REDO_BUTTON = 3514;
constexpr int16_t ID_FLOAD_BUTTON = 3515;
constexpr int16_t ID_TBUTTON = 3517;
constexpr int16_t ID_SBUTTON = 3529;

class J8_STEP_BUFFER;

// The undo and redo buttons: the buffer whose next step they describe is the one difference.
class J8_STEP_BUTTON : public UIW_BUTTON {
public:
    J8_STEP_BUTTON(J8_STEP_BUFFER &buffer, int16_t classNumber, int left, int top, int width,
                   const char *text, uint16_t buttonFlags, EVENT_TYPE value);
    J8_STEP_BUTTON(J8_STEP_BUFFER &buffer, int16_t classNumber, ZIL_STORAGE *storage,
                   ZIL_STORAGE_OBJECT *object, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;

private:
    J8_STEP_BUFFER &buffer;
};

class UNDO_BUTTON : public J8_STEP_BUTTON {
public:
    UNDO_BUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags,
                EVENT_TYPE value);
    UNDO_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
};

class REDO_BUTTON : public J8_STEP_BUTTON {
public:
    REDO_BUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags,
                EVENT_TYPE value);
    REDO_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
};

// The path of its drawing lives in the kit's user-object slot, set by the recent-files list,
// which owns the text.
class FLOAD_BUTTON : public UIW_BUTTON {
public:
    FLOAD_BUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags,
                 EVENT_TYPE value);
    FLOAD_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                 const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    const char *FilePath() const { return static_cast<const char *>(userObject); }
    void SetFilePath(const char *path) { userObject = path; }

private:
    void Init();
};

// Differs from a kit button only by its class number, under which its palettes give the
// selected state colour 0 on colour 8 (a kit button stays on colour 7).
//
// The tool buttons of the main window stand in several rows (each pull-down bar brings its own),
// and one tool is active at a time. A TBUTTON with TBF_TOOL is drawn as a push button that stays
// down while selected: pressing selects it (a second press leaves it selected, so that the tool
// sees a double click); with TBF_TOOL_TOGGLE a press on the selected button releases it. A tool
// button that becomes selected takes the selection from every other one in its window's rows;
// one that loses it this way is released: its value goes out, now unselected, at the front of the
// queue, ahead of the new tool's, so that its tool is left first.
//
// With TBF_REPORT_PRESS the button also reports the press itself: its value goes out with the
// raw code KIT_EVENT_LEFT_DOWN as soon as the left button goes down on it (the draw button, whose
// long press opens the drawing-tools palette); the release acts as on any button.
constexpr uint16_t TBF_TOOL_TOGGLE = 0x1000;
constexpr uint16_t TBF_TOOL = 0x2000;
constexpr uint16_t TBF_REPORT_PRESS = 0x4000;

class TBUTTON : public UIW_BUTTON {
public:
    TBUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags, EVENT_TYPE value);
    TBUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
            const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Activate(const UI_EVENT &event) override;
    // One of the tools of which one is active.
    bool IsTool() const { return (userFlags & (TBF_TOOL | TBF_TOOL_TOGGLE)) != 0; }
    // Makes the button the active tool as a press on it does, without sending its own value
    // (the draw button, when its long press opens the drawing-tools palette): the tool of every
    // other row is released first, and the button is shown pressed.
    void SelectTool();

private:
    void Init();
    void TakeSelection();
};

// Presses the tool button of that value in the window's rows as a click on it does: the other
// tools are released first, then the value goes out with the button. True when the window has
// such a tool button (one already pressed stays so and sends nothing).
bool PressToolButton(UIW_WINDOW *window, EVENT_TYPE value);
// The row of the window by its name, shown or not; null when there is none.
UIW_WINDOW *FindToolRow(UIW_WINDOW *window, const char *name);
// The object of that number in one of the window's rows, shown or not; null when there is none.
UI_WINDOW_OBJECT *FindInToolRows(UIW_WINDOW *window, uint16_t number);

// The state pictures of the SBUTTONs, loaded with the first and freed with the last.
struct StatusButtonImages {
    KIT_BITMAP *up = nullptr;   // "S1"; null while not loaded or missing
    KIT_BITMAP *down = nullptr; // "S2"
    uint8_t useCount = 0;       // the SBUTTONs in existence
};
extern StatusButtonImages statusButtonImages;

class SBUTTON : public UIW_BUTTON {
public:
    SBUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags, EVENT_TYPE value);
    SBUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
            const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~SBUTTON() override;
    SBUTTON(const SBUTTON &) = delete;
    SBUTTON &operator=(const SBUTTON &) = delete;

    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

private:
    void Init(ZIL_STORAGE *storage);
};
