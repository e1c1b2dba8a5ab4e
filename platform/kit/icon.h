// UIW_ICON: a small picture from the resource file's "~UI_BITMAP" directory, with an optional
// title line below it, as message windows show beside their text. The picture is read once,
// when the icon is made; a name that names no picture leaves the icon empty (only the title is
// drawn). Icons never take the focus.
//
// KIT_BITMAP and KitLoadBitmap are the kit's reading of those pictures (one colour byte per
// pixel, 255 transparent); KitDrawBitmap puts one into an object's visible pieces.
#pragma once

#include "platform/kit/control.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t ID_ICON = 5;

// Colour byte of a pixel left as it is.
constexpr uint8_t KIT_BITMAP_TRANSPARENT = 255;

struct KIT_BITMAP {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> pixels; // width x height colour bytes, row by row

    bool Empty() const { return width <= 0 || height <= 0; }
};

// Reads the picture name from storage's "~UI_BITMAP" (null storage: the kit's resource storage).
// False, with bitmap emptied, when there is none or its bytes end early.
bool KitLoadBitmap(const ZIL_STORAGE *storage, const char *name, KIT_BITMAP *bitmap);
// Draws the first width x height pixels of the bitmap with the top-left corner at (left, top),
// into the visible pieces of the object's screen, clipped to clip; transparent pixels are left.
void KitDrawBitmap(UI_WINDOW_OBJECT *object, int left, int top, const KIT_BITMAP &bitmap,
                   const UI_REGION &clip, int width = -1, int height = -1);

class UIW_ICON : public UI_WINDOW_OBJECT {
public:
    // iconName: the picture in "~UI_BITMAP"; title: the line below it (may be null).
    UIW_ICON(int left, int top, const char *iconName, const char *title = nullptr,
             uint16_t flags = 0);
    // Stored form: the common part; the picture's name is the property image="...", the title
    // is the text.
    UIW_ICON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

    std::string iconName;
    KIT_BITMAP bitmap;

private:
    void Init(const ZIL_STORAGE *storage);
    // Width and height of the picture with its title.
    int Width() const;
    int Height() const;
};
