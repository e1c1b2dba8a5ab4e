// UIW_GROUP: a framed, labelled set of controls (option buttons, mostly). The group is one stop
// of the tab order; Tab and Shift-Tab walk its controls before leaving it, and the arrow keys
// move between them.
#pragma once

#include "platform/kit/control.h"

class UIW_GROUP : public UIW_WINDOW {
public:
    UIW_GROUP(int left, int top, int width, int height, const char *text);
    UIW_GROUP(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // The selected option button, or null.
    UI_WINDOW_OBJECT *Selected() const;

private:
    void Init();
};
