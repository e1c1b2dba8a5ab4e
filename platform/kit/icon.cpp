// Icons and the pictures of "~UI_BITMAP".
#include "platform/kit/icon.h"

#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/storage.h"

#include <algorithm>

namespace {
// Loads pictures from the resource storage and draws them, alone or as icons with a centred title
// below. An icon reads its bitmap once in Init, which therefore needs iconName and text set
// beforehand. Its size is always worked out from picture and title by Width and Height, and
// DrawItem repeats the same arrangement, so a change to the gap or the stacking must be made in
// both places.
constexpr int titleGap = 2; // pixels between the picture and its title
} // namespace

// Empties the bitmap first and sets its width and height last, so after any failure Empty() is
// true and drawing does nothing.
bool KitLoadBitmap(const ZIL_STORAGE *storage, const char *name, KIT_BITMAP *bitmap) {
    *bitmap = KIT_BITMAP{};
    if (!storage) storage = kitResourceStorage;
    if (!storage || !name || !*name) return false;
    const ZIL_STORAGE_ENTRY *entry = storage->Find(ZIL_DIRECTORY_BITMAP, name, ZIL_CLASS_IMAGE);
    if (!entry) return false;
    ZIL_STORAGE_OBJECT object(*storage, *entry);
    uint16_t width = 0, height = 0;
    if (object.Load(&width) < 0 || object.Load(&height) < 0) return false;
    // A picture is small; sizes beyond the screen are a damaged entry.
    if (width == 0 || height == 0 || width > 1024 || height > 1024) return false;
    size_t count = size_t(width) * height;
    // Checked before the buffer is made, so a damaged size costs no allocation.
    if (object.Remaining() < count) return false;
    bitmap->pixels.resize(count);
    if (object.Load(bitmap->pixels.data(), 1, int(count)) < 0) {
        *bitmap = KIT_BITMAP{};
        return false;
    }
    bitmap->width = int16_t(width);
    bitmap->height = int16_t(height);
    return true;
}

void KitDrawBitmap(UI_WINDOW_OBJECT *object, int left, int top, const KIT_BITMAP &bitmap,
                   const UI_REGION &clip, int width, int height) {
    UI_DISPLAY *display = object->display;
    if (!display || bitmap.Empty()) return;
    // A negative size, as in the defaults, or one larger than the picture means the whole picture;
    // zero draws nothing.
    if (width < 0 || width > bitmap.width) width = bitmap.width;
    if (height < 0 || height > bitmap.height) height = bitmap.height;
    if (width == 0 || height == 0) return;
    UI_REGION area{int16_t(left), int16_t(top), int16_t(left + width - 1),
                   int16_t(top + height - 1)};
    // The piece passed in is not used: each call walks the whole requested area, so staying inside
    // the piece rests on the clipping in force during the callback.
    display->ForEachPiece(object->screenID, area, &clip, [&](const UI_REGION &) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows are bitmap.width apart even when fewer columns are drawn: in a picture 32
                // wide, pixel (3, 2) is byte 67. The transparent test must come before the mask,
                // which would turn 255 into colour 15.
                uint8_t c = bitmap.pixels[size_t(y) * size_t(bitmap.width) + size_t(x)];
                if (c != KIT_BITMAP_TRANSPARENT) GfxPutPixel(left + x, top + y, c & 0x0F);
            }
    });
}

UIW_ICON::UIW_ICON(int left, int top, const char *name, const char *title, uint16_t flags)
    : UI_WINDOW_OBJECT(left, top, 0, 0, flags) {
    iconName = name ? name : "";
    text = title ? title : "";
    Init(nullptr);
}

UIW_ICON::UIW_ICON(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    if (const char *name = Property("image")) iconName = name;
    Init(storage);
}

void UIW_ICON::Init(const ZIL_STORAGE *storage) {
    searchID = windowID[0] = ID_ICON;
    windowID[1] = ID_WINDOW_OBJECT;
    woAdvancedFlags |= WOAF_NON_CURRENT;
    KitLoadBitmap(storage, iconName.c_str(), &bitmap);
    // At least one pixel each way, so an icon with neither picture nor title still has a valid
    // region: left 10 and width 0 give right 10.
    relative.right = int16_t(relative.left + std::max(Width(), 1) - 1);
    relative.bottom = int16_t(relative.top + std::max(Height(), 1) - 1);
    region = relative;
}

// Without a display the title cannot be measured and only the picture counts, so the width found
// in Init may be too small; ComputeRegion measures again.
int UIW_ICON::Width() const {
    int w = bitmap.width;
    if (!text.empty() && display) w = std::max(w, display->TextWidth(text.c_str(), font));
    return w;
}

int UIW_ICON::Height() const {
    int h = bitmap.height;
    // The gap counts only between a picture and a title: 32 rows and a line of 14 make 48, a title
    // alone 14.
    if (!text.empty()) h += (h > 0 ? titleGap : 0) + KitLineHeight(this);
    return h;
}

void UIW_ICON::ComputeRegion() {
    // The icon keeps its own size: the picture's, whatever the stored region said.
    relative.right = int16_t(relative.left + std::max(Width(), 1) - 1);
    relative.bottom = int16_t(relative.top + std::max(Height(), 1) - 1);
    UI_WINDOW_OBJECT::ComputeRegion();
}

EVENT_TYPE UIW_ICON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    return S_UNKNOWN;
}

EVENT_TYPE UIW_ICON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // Cleared before the early return, so an icon that is not painted does not stay marked for
    // redisplay.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    int width = region.Width();
    // The region is as wide as the wider of picture and title, and each is centred in it: a 32
    // pixel picture in a region of 80 starts 24 in.
    KitDrawBitmap(this, region.left + (width - bitmap.width) / 2, region.top, bitmap, region);
    if (!text.empty()) {
        int top = region.top + (bitmap.height > 0 ? bitmap.height + titleGap : 0);
        int left = region.left + (width - display->TextWidth(text.c_str(), font)) / 2;
        KitText(this, left, top, text, KIT_BLACK, region);
    }
    return ccode;
}
