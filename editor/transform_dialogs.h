// The dialogs that transform the selection by typed values: move, copy, align, rotate and
// scale. Move, copy and rotate keep their values in the remembered transform values (key GEO
// of the general settings file, geoValues) and have the drawing window's quick command carry
// them out; align and scale change the selection themselves.
#pragma once

#include <cstdint>

#include "document/point.h"
#include "editor/gwin_commands.h"
#include "platform/kit/window.h"

// Commands of the dialogs' buttons.
enum : EVENT_TYPE {
    CMD_ABSOLUTE_MODE = 12012, // also: the size dialog in millimetres
    CMD_RELATIVE_MODE = 12013, // also: the size dialog in percent
    CMD_PROPORTIONAL = 12016,
    CMD_REFERENCE_FIRST = 12054, // 12054 .. 12062: reference points 430 .. 438
    CMD_REFERENCE_LAST = 12062,
    EV_SIZE_FIELD_STATE = 20012,
    EV_SIZE_TARGET = 20027,
};
// Reference points of the selection box, top-left (430) to bottom-right (438).
enum : uint16_t {
    REF_TOP_LEFT = 430,
    REF_CENTRE = 434,
    REF_BOTTOM_LEFT = 436,
    REF_BOTTOM_RIGHT = 438,
};
// Layer code bits of the move and the copy: the low byte is the layer number.
enum : uint16_t {
    LAYER_CODE_ABSOLUTE = 0x0100,
    LAYER_CODE_RELATIVE = 0x0200,
};

// The layer of the selection: the first layer number of 1 or more met in the selected objects'
// elements, -1 when there is none.
int SelectionLayer();

// How the dialogs hand a quick command to the drawing window: GWIN::Information of
// drawingWindow unless a test puts something in its place.
extern void (*quickTransform)(EVENT_TYPE command);

// The move dialog (remembered values of the move), and the copy dialog (of the copy).
class MOVE_DIALOG : public UIW_WINDOW {
public:
    MOVE_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *xField = nullptr, *yField = nullptr, *layerField = nullptr,
                     *shiftField = nullptr;
    int16_t relative = 1;
    float keptX = 0, keptY = 0;
    float refX = 0, refY = 0;
    uint16_t choice = REF_BOTTOM_LEFT;

protected:
    // copy: the copy dialog's rules.
    MOVE_DIALOG(const char *name, bool copy);
    void Setup();
    void ShowKept();
    void SetReferenceGroup(bool usable);
    void TakeLayerCode(uint16_t &code) const;
    bool copy;
    bool complete = false; // every value field found
};

class DUPLICATE_DIALOG : public MOVE_DIALOG {
public:
    DUPLICATE_DIALOG();
};

class ROT_DIALOG : public UIW_WINDOW {
public:
    ROT_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

class AUSRICHTEN_DIALOG : public UIW_WINDOW {
public:
    AUSRICHTEN_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *alignButtons[6] = {}; // 450 .. 455

private:
    void Align();
};

class SIZE_DIALOG : public UIW_WINDOW {
public:
    SIZE_DIALOG();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *firstField = nullptr, *secondField = nullptr, *firstUnit = nullptr,
                     *secondUnit = nullptr, *proportionalBox = nullptr;
    uint16_t mode = 0; // bit 0: millimetres, else percent; bit 1: proportional
    Box target{};
    float xPercent = 100, yPercent = 100;
    int16_t xAnchor = 1, yAnchor = 1; // 0 left / bottom, 1 centre, 2 right / top
    float targetWidth = 0, targetHeight = 0;

private:
    void TargetFromFields();
    void Refresh();
    void FieldState();
    void SwitchUnit(bool millimetres);
};

// The dialog of a drawing-window command (CMD_MOVE, CMD_ALIGN, CMD_ROTATE, CMD_SCALE,
// CMD_DUPLICATE); null for any other code.
UIW_WINDOW *MakeTransformDialog(int16_t command);
// Lets the drawing window's commands and the object list open the editor's dialogs
// (makeTransformDialog, openElementInfo); the loader tables' installation calls it.
void InstallEditorDialogs();

// Opens one of the dialogs modally over owner (may be null) when the selection is not empty;
// false when nothing was opened.
bool RunTransformDialog(UIW_WINDOW *dialog, UI_WINDOW_OBJECT *owner);
