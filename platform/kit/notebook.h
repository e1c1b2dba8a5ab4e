// UIW_NOTEBOOK: pages (its stored child windows, each labelled by its text) behind a row of
// tabs; only the current page is shown and takes part in the tab order. A click on a tab or
// Ctrl+PgDn and Ctrl+PgUp turn the page.
#pragma once

#include "platform/kit/control.h"

class UIW_NOTEBOOK : public UIW_WINDOW {
public:
    UIW_NOTEBOOK(int left, int top, int width, int height);
    UIW_NOTEBOOK(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                 const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

    void ShowPage(int index);
    int PageIndex() const { return Current() ? Index(Current()) : -1; }
    UI_REGION Tab(int index) const;

private:
    void Init();
    int TabHeight() const;
};
