// UIW_PROMPT: a label in a dialog. It never takes the focus.
#pragma once

#include "platform/kit/control.h"

class UIW_PROMPT : public UI_WINDOW_OBJECT {
public:
    UIW_PROMPT(int left, int top, const char *text, uint16_t flags = 0);
    UIW_PROMPT(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

private:
    void Init();
};
