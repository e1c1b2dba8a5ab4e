// Number fields of the dialogs that enter machine values:
// - the length field (class 3502): a stock UIW_REAL whose decimals and range follow the display
//   unit of lengths (unitMode: 0 millimetres, 1 centimetres). Lengths are kept in millimetres
//   everywhere; GetUnitReal and SetUnitReal convert at the field.
// - the speed field (class 3525): a stock UIW_INTEGER whose range becomes 10 to the highest
//   speed of the connected machine, in millimetres per minute.
// - UIW_SPIN_UNIT (class 1104): a number field with up and down buttons and a button that cycles
//   through a list of units; a change of unit is reported to its user function as event 1160
//   (raw code the old unit's value, modifiers the new one's).
//
// Stored record of a UIW_SPIN_UNIT: the kit's common part with the number field as its one child
// record, and the properties "units" (name=value pairs separated by ';', in list order),
// "windowFlags" (the window flag word) and "step" (handed to the field with every spin step).
#pragma once

#include "platform/kit/button.h"
#include "platform/kit/field.h"
#include "platform/kit/time.h"
#include "platform/kit/window.h"

#include <cstdint>
#include <string>

constexpr int16_t ID_LENGTH_FIELD = 3502;
constexpr int16_t ID_SPEED_FIELD = 3525;
constexpr int16_t ID_SPIN_UNIT = 1104;
constexpr EVENT_TYPE EV_UNIT_CHANGED = 1160;

// Factories of the object table.
UI_WINDOW_OBJECT *NewUnitReal(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                              const ObjectTableEntry *objectTable,
                              const UserFunctionEntry *userTable);
UI_WINDOW_OBJECT *NewSpeedInteger(const char *name, ZIL_STORAGE *storage,
                                  ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *objectTable,
                                  const UserFunctionEntry *userTable);
// Shows one decimal more and divides the range by 10 when lengths are shown in centimetres.
void AdaptUnitReal(UIW_REAL *field);
// Replaces a stored range by 10 .. the machine's highest speed (mm/min). A field without a range
// keeps none; so does every field while no machine is there or its X axes take no steps.
void AdaptSpeedInteger(UIW_INTEGER *field);

// A length field's value in millimetres, and setting it from millimetres.
float GetUnitReal(UI_WINDOW_OBJECT *field);
void SetUnitReal(UI_WINDOW_OBJECT *field, float millimetres);

// One unit of a UIW_SPIN_UNIT.
class s_unit : public UI_ELEMENT {
public:
    s_unit(const std::string &name, int16_t value) : name(name), value(value) {}
    s_unit *Next() const { return static_cast<s_unit *>(UI_ELEMENT::Next()); }
    std::string name;
    int16_t value;
};

class UIW_SPIN_UNIT : public UIW_WINDOW {
public:
    class UIW_SPIN_BUTTON : public UIW_BUTTON {
    public:
        explicit UIW_SPIN_BUTTON(EVENT_TYPE value);
        EVENT_TYPE Event(const UI_EVENT &event) override;
        EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    };
    class UIW_UNIT_BUTTON : public UIW_BUTTON {
    public:
        UIW_UNIT_BUTTON();
        EVENT_TYPE Event(const UI_EVENT &event) override;
        // The value of the unit shown. The button's own value stays 0, so that pressing it never
        // puts the unit's number into the event queue as if it were an event.
        int16_t unitValue = 0;
    };

    // The direct form: one text line high, in the kit's cell units; the spin unit owns field.
    UIW_SPIN_UNIT(int left, int top, int width, UI_WINDOW_OBJECT *field, int32_t step,
                  uint16_t windowFlags, uint16_t flags, ZIL_USER_FUNCTION userFunction);
    UIW_SPIN_UNIT(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                  const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~UIW_SPIN_UNIT() override;
    UIW_SPIN_UNIT(const UIW_SPIN_UNIT &) = delete;
    UIW_SPIN_UNIT &operator=(const UIW_SPIN_UNIT &) = delete;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    void ComputeRegion() override;

    s_unit *CurrentUnit() const { return static_cast<s_unit *>(units.Current()); }

    UI_WINDOW_OBJECT *field = nullptr;
    int32_t step = 1;
    UIW_SPIN_BUTTON *up = nullptr;
    UIW_SPIN_BUTTON *down = nullptr;
    UIW_UNIT_BUTTON *unit = nullptr;
    UI_LIST units;
    uint16_t windowFlags = 0;

private:
    void Initialise();
    void TakeOverFlags();
    // Holds a spin button pressed: it steps once now and then at the key-repeat rate while the
    // pointer stays on a spin button, until the mouse button comes up.
    void TrackPress(const UI_EVENT &press, UIW_SPIN_BUTTON *pressedButton);
};
