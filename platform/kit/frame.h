// The support objects of a window's frame: UIW_BORDER (the raised frame round the window),
// UIW_TITLE (the title line, blue while its window is in front) and UIW_SYSTEM_BUTTON (the
// square at the title's left). Each takes its part of the window before the children are laid
// out in what is left.
#pragma once

#include "platform/kit/control.h"

class UIW_BORDER : public UI_WINDOW_OBJECT {
public:
    static constexpr int width = 4; // pixels on every side

    UIW_BORDER();
    UIW_BORDER(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

private:
    void Init();
};

class UIW_TITLE : public UI_WINDOW_OBJECT {
public:
    explicit UIW_TITLE(const char *text);
    UIW_TITLE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // The height of the title line, pixels.
    int Height() const;

private:
    void Init();
};

class UIW_SYSTEM_BUTTON : public UI_WINDOW_OBJECT {
public:
    UIW_SYSTEM_BUTTON();
    UIW_SYSTEM_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                      const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    bool IsSupport() const override { return true; }
    // A square at the top left; it shares the title's line and leaves the rest to the title.
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

private:
    void Init();
};

// The height of a window's title line (the same for every title and window button).
int KitTitleHeight(const UI_WINDOW_OBJECT *object);
