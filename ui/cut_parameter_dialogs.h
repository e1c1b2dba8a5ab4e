// The small dialogs of the cut parameters: the kerf side and corner loops (ABRAND_KORREKTUR),
// making contours run clockwise or counter-clockwise by reversing them (FRAES_RICHTUNG, with
// undo), presetting the direction bits without reversing (RICHTUNGSVORGABE), and the list of
// all drawing objects from which the selection is made (OBJ_INFO_DIALOG).
//
// Each is built by name from the resource file, modal and centred; its caller adds it to the
// window manager and runs it with RunModal. ABRAND_KORREKTUR writes the caller's variables only
// on OK; the caller applies them to the selected elements.
#pragma once

#include <cstdint>

#include "platform/kit/vt_list.h"
#include "platform/kit/window.h"

class CutObject;
class Element;

// Commands of the dialogs.
enum : EVENT_TYPE {
    CMD_CLOCKWISE = 12016,
    CMD_COUNTERCLOCKWISE = 12017,
    OBJ_ITEM_TOGGLED = 12016, // an item of the object list was toggled
    CMD_ELEMENT_INFO = 10013,
    CMD_KERF_OPTION = 10901, // from a check box of the kerf dialog, with itself as data
};

// Bits of the kerf dialog's variables.
enum : uint16_t {
    KERF_MASK_APPLY_SIDE = 0x0001,
    KERF_MASK_CHOICE_2 = 0x0002,
    KERF_MASK_SHOWN_LAYERS = 0x0004,
    KERF_MASK_CHOICE_8 = 0x0008,
    KERF_SIDE_INSIDE = 0x0020,
    KERF_SIDE_OUTSIDE = 0x0040,
    KERF_SIDE_CHOICE = 0x1000,
    KERF_OPTION_CORNER_LOOPS = 0x0001,
};

// The undo step of a reversal: a list of element ids ended by 0; undoing reverses them again.
constexpr int16_t UNDO_REVERSED = 7;

class ABRAND_KORREKTUR : public UIW_WINDOW {
public:
    ABRAND_KORREKTUR(uint16_t *mask, uint16_t *side, uint16_t *option, int16_t *angle,
                     float *extension);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    uint16_t *maskTarget, *sideTarget, *optionTarget;
    int16_t *angleTarget;
    float *extensionTarget;
    uint16_t mask, side, option;
    int16_t angle;
    float extension;
};

class FRAES_RICHTUNG : public UIW_WINDOW {
public:
    FRAES_RICHTUNG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

class RICHTUNGSVORGABE : public UIW_WINDOW {
public:
    RICHTUNGSVORGABE();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// The object list of OBJ_INFO_DIALOG: several items can be selected at once. The arrows, Home
// and End move the current item; Enter, the space bar and a click toggle it, which sends the
// item's value.
class OBJECT_LIST : public UIW_VT_LIST {
public:
    OBJECT_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
};
constexpr int16_t ID_OBJECT_LIST = 3541;

class OBJ_INFO_DIALOG : public UIW_WINDOW {
public:
    OBJ_INFO_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    OBJECT_LIST *list = nullptr;
    UI_WINDOW_OBJECT *infoButton = nullptr; // 12
    CutObject *rememberedElement = nullptr;
    int16_t itemCount = 0;

private:
    // Adds the objects from first on; false once the list is full.
    bool Fill(CutObject *first, int indent);
    void AddItem(const char *text, CutObject *object);
};

// Opens the element information window for an element (the drawing editor's); null: none yet.
extern void (*openElementInfo)(Element *element);
