// UIW_SPIN_CONTROL: a number field (its stored child) with up and down arrows at its right.
// The arrows, and the Up and Down keys, step the field by delta through its step requests (26
// and 27), so the field's user function hears 26 or 27; typing goes to the field.
#pragma once

#include "platform/kit/field.h"

constexpr int16_t ID_SPIN_CONTROL = 1017;

class UIW_SPIN_CONTROL : public UIW_WINDOW {
public:
    UIW_SPIN_CONTROL(int left, int top, int width, UIW_STRING *field, int32_t delta = 1);
    UIW_SPIN_CONTROL(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

    UI_WINDOW_OBJECT *Field() const { return First(); }
    UI_REGION Arrows() const;
    void Spin(bool up);

    int32_t delta = 1;

private:
    void Init();
};
