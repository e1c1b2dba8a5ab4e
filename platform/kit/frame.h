// The support objects of a window's frame: UIW_BORDER (the raised frame round the window),
// UIW_TITLE (the title line, blue while its window is in front) and UIW_SYSTEM_BUTTON (the
// square at the title's left). Each takes its part of the window before the children are laid
// out in what is left.
#pragma once

#include <cstdint>
#include <vector>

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

// The picture every system button shows in place of its bar: one colour byte per pixel, row
// by row, 255 transparent. None while it has no pixels.
struct KIT_DECORATION_IMAGE {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;
};
extern KIT_DECORATION_IMAGE systemButtonImage;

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

// UIW_MAXIMIZE_BUTTON and UIW_MINIMIZE_BUTTON: squares at the title's right end (listed before
// the title). Maximize gives the window the whole screen and, pressed again, its old place;
// minimize rolls the window up to its title line and back.
class UIW_WINDOW_SIZE_BUTTON : public UI_WINDOW_OBJECT {
public:
    UIW_WINDOW_SIZE_BUTTON(int16_t classNumber);
    UIW_WINDOW_SIZE_BUTTON(int16_t classNumber, ZIL_STORAGE_OBJECT *object,
                           const UserFunctionEntry *userTable);
    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // Changes the window's size, or gives back the old one.
    void Toggle();

    bool changed = false; // the window is maximized or rolled up
    UI_REGION restore{};  // its region before

private:
    void Init(int16_t classNumber);
};

class UIW_MAXIMIZE_BUTTON : public UIW_WINDOW_SIZE_BUTTON {
public:
    UIW_MAXIMIZE_BUTTON();
    UIW_MAXIMIZE_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                        const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
};

class UIW_MINIMIZE_BUTTON : public UIW_WINDOW_SIZE_BUTTON {
public:
    UIW_MINIMIZE_BUTTON();
    UIW_MINIMIZE_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                        const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
};

// The height of a window's title line (the same for every title and window button).
int KitTitleHeight(const UI_WINDOW_OBJECT *object);
