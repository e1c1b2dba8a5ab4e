// UIW_PULL_DOWN_BAR: a button of the main window's menu bar that drops its own pop-up menu and
// that puts its own status bar into its window while it is current, in the place of the status
// bar that was there (which is deleted, unless another bar owns it).
#pragma once

#include "platform/kit/bars.h"
#include "platform/kit/menu.h"

constexpr int16_t ID_PULL_DOWN_BAR = 1101;

class UIW_PULL_DOWN_BAR : public UIW_BUTTON {
public:
    UIW_PULL_DOWN_BAR(int left, int top, const char *text, EVENT_TYPE value = 0);
    // Reads the button, then its pop-up menu and its status bar (the first two stored children).
    UIW_PULL_DOWN_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                      const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~UIW_PULL_DOWN_BAR() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // Also: the flags requests of the kit change the bar's flags and then act as a change of
    // them does (see FlagsChanged); the list requests go to the pop-up menu.
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    // While the bar is on the screen: one that can no longer be chosen and holds its window's
    // focus hands the focus on, and the window is repainted; otherwise the bar is.
    void FlagsChanged();
    static constexpr int16_t kFirstListRequest = 16, kLastListRequest = 21;
    // Laid out where it is stored, but never over the bar after it in the same line: a bar is as
    // wide as its text and two cells, which may be wider than the place the resource gave it,
    // and its highlight would paint over the next bar's text.
    void ComputeRegion() override;

    // Finds an object by number or name in the bar, then its menu, then its status bar.
    UI_WINDOW_OBJECT *Find(uint16_t number) const;
    UI_WINDOW_OBJECT *Find(const char *name) const;
    // Opens the menu one pixel below the bar (when it has items and is not shown).
    void OpenMenu();
    // Left and Right in the open menu: the menu of the next bar of the window that has items
    // and can be chosen, going round at either end, opens in its place.
    void OpenNeighbour(bool forward);
    // The bar became current: its status bar takes the place of the window's.
    void ShowOwnStatusBar();
    // Sizes the bar to its text.
    void SizeToText();

    UIW_POP_UP_MENU *menu = nullptr;     // owned
    UIW_STATUS_BAR *statusBar = nullptr; // owned while it is not in a window

private:
    void Init();
};
