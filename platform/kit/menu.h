// Menus: UIW_POP_UP_ITEM (a line of a menu that sends its value, with a check mark when it is a
// check item), UIW_POP_UP_MENU (the menu itself, shown as a temporary window), and the menu bar
// UIW_PULL_DOWN_MENU with its UIW_PULL_DOWN_ITEMs, each of which drops its own pop-up menu.
//
// Keys: Alt with an item's hot key (the letter after '&') or F10 opens a menu of the bar; in a
// menu the arrow keys move, Enter or an item's letter chooses, Esc closes, Left and Right go to
// the neighbouring menu of the bar. Choosing closes the menu first and then sends the item's
// value with the item as data; a check item toggles WOS_SELECTED before that.
#pragma once

#include "platform/kit/button.h"

// Menu item flags (the class flag word of pop-up items).
constexpr uint16_t MNIF_CHECK_MARK = 0x0004; // toggles its check mark when chosen
constexpr uint16_t MNIF_SEPARATOR = 0x0010;  // a dividing line, never chosen

constexpr int16_t ID_POP_UP_ITEM = 19;
constexpr int16_t ID_POP_UP_MENU = 1002;
constexpr int16_t ID_PULL_DOWN_ITEM = 1003;
constexpr int16_t ID_PULL_DOWN_MENU = 1004;

class UIW_POP_UP_MENU;

class UIW_POP_UP_ITEM : public UIW_BUTTON {
public:
    UIW_POP_UP_ITEM(const char *text, uint16_t itemFlags = 0, EVENT_TYPE value = 0);
    UIW_POP_UP_ITEM(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                    const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void Activate(const UI_EVENT &event) override;
    bool Separator() const { return userFlags & MNIF_SEPARATOR; }
    int Height() const;
    int Width() const;

private:
    void InitItem();
};

class UIW_POP_UP_MENU : public UIW_WINDOW {
public:
    UIW_POP_UP_MENU();
    UIW_POP_UP_MENU(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                    const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Sizes the menu to its items with its top-left corner at (left, top) and shows it.
    void Open(int left, int top);
    // Sizes the menu to its items with its top-left corner at (left, top), kept on the screen;
    // the items are stacked inside. Answers the menu's new region.
    UI_REGION Layout(int left, int top);
    void Close();
    bool Shown() const;
    // Chooses the item: the menu closes, then the item acts.
    void Choose(UIW_POP_UP_ITEM *item);

    UI_WINDOW_OBJECT *owner = nullptr; // the pull-down item or bar that dropped it

private:
    void InitMenu();
    void MoveCurrent(bool forward);
};

class UIW_PULL_DOWN_ITEM : public UIW_BUTTON {
public:
    UIW_PULL_DOWN_ITEM(const char *text, EVENT_TYPE value = 0);
    UIW_PULL_DOWN_ITEM(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    // Opens its menu below itself; an item without a menu sends its value instead.
    void Activate(const UI_EVENT &event) override;

    UIW_POP_UP_MENU menu;

private:
    void InitItem();
};

class UIW_PULL_DOWN_MENU : public UIW_WINDOW {
public:
    UIW_PULL_DOWN_MENU();
    UIW_PULL_DOWN_MENU(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Opens the item's menu (closing any other of the bar).
    void OpenItem(UIW_PULL_DOWN_ITEM *item);
    // Opens the menu beside the item whose menu is open (Left and Right in a menu).
    void OpenNeighbour(UIW_PULL_DOWN_ITEM *from, bool forward);

private:
    void InitBar();
    int Height() const;
};
