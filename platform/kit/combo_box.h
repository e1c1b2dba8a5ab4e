// UIW_COMBO_BOX: a field that shows one item of a list (its stored children) and drops the
// whole list below itself on a click on its button or Alt+Down. Up and Down step through the
// items without opening it; choosing an item takes its text and calls the user function with
// 1002. Drawn as the current object the box calls its user function with -204.
#pragma once

#include "platform/kit/vt_list.h"

constexpr int16_t ID_COMBO_BOX = 1008;

class UIW_COMBO_BOX;

// The dropped list of a combo box: a temporary window that hands the chosen item back.
class UIW_COMBO_LIST : public UIW_VT_LIST {
public:
    explicit UIW_COMBO_LIST(UIW_COMBO_BOX *owner);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    UIW_COMBO_BOX *owner;
};

class UIW_COMBO_BOX : public UI_WINDOW_OBJECT {
public:
    UIW_COMBO_BOX(int left, int top, int width);
    UIW_COMBO_BOX(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                  const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;

    void Add(UI_WINDOW_OBJECT *item);
    // Chooses item index: the box shows its text and reports 1002.
    void Choose(int index);
    int CurrentIndex() const { return list.CurrentIndex(); }
    void Open();
    void Close();
    bool IsOpen() const;
    UI_REGION Button() const;

    UIW_COMBO_LIST list{this};
    int dropLines = 6; // lines of the dropped list

private:
    void Init();
};
