// Border, title line and system button of a window.
#include "platform/kit/frame.h"

#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/window_manager.h"

// Lays out, draws and works the frame parts of a window: border, title, system button and the two
// size buttons. ComputeRegion gets a part's place from its parent window, and SupportRegion cuts
// that place out of the region still remaining. The border shrinks the remainder on all sides and
// the title takes its top row, while the buttons leave it as it is. The title height is also the
// side of the square buttons, so a change here moves them all. A size button resizes the whole
// window when it is released.
int KitTitleHeight(const UI_WINDOW_OBJECT *object) {
    return KitLineHeight(object) + 4;
}

namespace {
// The window is the front one: its title shows the active colour.
bool WindowActive(const UI_WINDOW_OBJECT *object) {
    const UI_WINDOW_OBJECT *root = object;
    while (root->parent)
        root = root->parent;
    auto *manager = UI_WINDOW_OBJECT::windowManager;
    // Without a window manager, or for a root that is not on its list, the title counts as active.
    return !manager || manager->Front() == root || manager->Index(root) < 0;
}

void SupportLayout(UI_WINDOW_OBJECT *o) {
    // A part outside any window keeps the region it has.
    if (UIW_WINDOW *w = o->ParentWindow()) {
        o->region = w->SupportArea(o);
        o->screenID = w->screenID;
    }
}

// Looks through the window's support parts only; without a parent window the answer is false.
bool WindowHas(const UI_WINDOW_OBJECT *o, int16_t classNumber) {
    UIW_WINDOW *w = o->ParentWindow();
    if (!w) return false;
    for (UI_ELEMENT *e = w->support.First(); e; e = e->Next())
        if (static_cast<UI_WINDOW_OBJECT *>(e)->IsA(classNumber)) return true;
    return false;
}
} // namespace

UIW_BORDER::UIW_BORDER() {
    Init();
}

UIW_BORDER::UIW_BORDER(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    // Init follows the load, so its class numbers stand whatever the load has set.
    Init();
}

void UIW_BORDER::Init() {
    searchID = windowID[0] = ID_BORDER;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

UI_REGION UIW_BORDER::SupportRegion(UI_REGION &remaining) const {
    // The border gets the region whole, and what remains for the other parts is smaller by width
    // on each side.
    UI_REGION mine = remaining;
    remaining.left = int16_t(remaining.left + width);
    remaining.top = int16_t(remaining.top + width);
    remaining.right = int16_t(remaining.right - width);
    remaining.bottom = int16_t(remaining.bottom - width);
    return mine;
}

void UIW_BORDER::ComputeRegion() {
    SupportLayout(this);
}

EVENT_TYPE UIW_BORDER::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    UI_REGION r = region;
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    display->Rectangle(screenID, r, &black, 1);
    // The frame is built from the outside in: a black line, the bevel one pixel further in, and a
    // grey line two pixels inside that.
    ++r.left, ++r.top, --r.right, --r.bottom;
    KitDrawBevel(this, r, true);
    r.left = int16_t(r.left + 2), r.top = int16_t(r.top + 2);
    r.right = int16_t(r.right - 2), r.bottom = int16_t(r.bottom - 2);
    UI_PALETTE grey = KitColours(KIT_LIGHT_GREY, KIT_LIGHT_GREY);
    display->Rectangle(screenID, r, &grey, 1);
    return ccode;
}

UIW_TITLE::UIW_TITLE(const char *label) {
    text = label ? label : "";
    Init();
}

UIW_TITLE::UIW_TITLE(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void UIW_TITLE::Init() {
    searchID = windowID[0] = ID_TITLE;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

int UIW_TITLE::Height() const {
    return KitTitleHeight(this);
}

UI_REGION UIW_TITLE::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    mine.bottom = int16_t(mine.top + Height() - 1);
    // The title makes room for the buttons itself. With height 20 and a remainder from 4 to 315, a
    // system button moves its left to 24, and both size buttons move its right to 275. The
    // remainder then starts below the title.
    if (WindowHas(this, ID_SYSTEM_BUTTON)) mine.left = int16_t(mine.left + Height());
    if (WindowHas(this, ID_MAXIMIZE_BUTTON)) mine.right = int16_t(mine.right - Height());
    if (WindowHas(this, ID_MINIMIZE_BUTTON)) mine.right = int16_t(mine.right - Height());
    remaining.top = int16_t(mine.bottom + 1);
    return mine;
}

void UIW_TITLE::ComputeRegion() {
    SupportLayout(this);
}

EVENT_TYPE UIW_TITLE::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    bool active = WindowActive(this);
    uint16_t background = active ? KIT_BLUE : KIT_DARK_GREY;
    uint16_t foreground = active ? KIT_WHITE : KIT_LIGHT_GREY;
    // A title given palettes of its own (the program's run palettes) takes its colours there.
    if (paletteMapTable != kitPaletteMapTable) {
        const UI_PALETTE *p =
            ::MapPalette(paletteMapTable, active ? PM_ACTIVE : PM_INACTIVE, ID_TITLE);
        background = p->colorBackground;
        foreground = p->colorForeground;
    }
    KitFill(this, region, background);
    // A title without text of its own shows its parent's.
    const std::string &shown = text.empty() && parent ? parent->text : text;
    int w = display->TextWidth(shown.c_str(), font);
    int left = region.left + (region.Width() - w) / 2;
    // A text too wide to centre starts at the left edge, so its end is cut and not its beginning.
    if (left < region.left + 2) left = region.left + 2;
    KitText(this, left, region.top + 2, shown, foreground, region);
    return ccode;
}

// While this holds no pixels, the system button draws its plain bar instead.
KIT_DECORATION_IMAGE systemButtonImage;

UIW_SYSTEM_BUTTON::UIW_SYSTEM_BUTTON() {
    Init();
}

UIW_SYSTEM_BUTTON::UIW_SYSTEM_BUTTON(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                                     const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void UIW_SYSTEM_BUTTON::Init() {
    searchID = windowID[0] = ID_SYSTEM_BUTTON;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

UI_REGION UIW_SYSTEM_BUTTON::SupportRegion(UI_REGION &remaining) const {
    int side = KitTitleHeight(this);
    // remaining is left alone, because the title shares this row and steps aside by itself.
    return UI_REGION{remaining.left, remaining.top, int16_t(remaining.left + side - 1),
                     int16_t(remaining.top + side - 1)};
}

void UIW_SYSTEM_BUTTON::ComputeRegion() {
    SupportLayout(this);
}

EVENT_TYPE UIW_SYSTEM_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    KitDrawBevel(this, region, true);
    const KIT_DECORATION_IMAGE &image = systemButtonImage;
    // The size test covers every pixel the loops read; an image with too few falls through to the
    // bar.
    if (!image.pixels.empty() && image.pixels.size() >= size_t(image.width) * image.height) {
        const int left = region.left + (region.Width() - image.width) / 2;
        const int top = region.top + (region.Height() - image.height) / 2;
        // GfxPutPixel is given no screenID, so the pixels are set inside ForEachPiece, and the
        // whole image is gone through for each piece.
        display->ForEachPiece(screenID, region, &region, [&](const UI_REGION &) {
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x) {
                    const uint8_t c = image.pixels[size_t(y) * image.width + x];
                    // Colour 255 is left out, and the button's grey shows through there.
                    if (c != 255) GfxPutPixel(left + x, top + y, c);
                }
        });
        return ccode;
    }
    // The bar of the system menu.
    int h = region.Height();
    UI_REGION bar{int16_t(region.left + 4), int16_t(region.top + h / 2 - 1),
                  int16_t(region.right - 4), int16_t(region.top + h / 2 + 1)};
    KitFill(this, bar, KIT_WHITE);
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    display->Rectangle(screenID, bar, &black, 1);
    return ccode;
}

UIW_WINDOW_SIZE_BUTTON::UIW_WINDOW_SIZE_BUTTON(int16_t classNumber) {
    Init(classNumber);
}

UIW_WINDOW_SIZE_BUTTON::UIW_WINDOW_SIZE_BUTTON(int16_t classNumber, ZIL_STORAGE_OBJECT *object,
                                               const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init(classNumber);
}

void UIW_WINDOW_SIZE_BUTTON::Init(int16_t classNumber) {
    // searchID decides which of the two buttons this is; placing, toggling and the arrow all go by
    // it.
    searchID = windowID[0] = classNumber;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

UI_REGION UIW_WINDOW_SIZE_BUTTON::SupportRegion(UI_REGION &remaining) const {
    int side = KitTitleHeight(this);
    int right = remaining.right;
    // The maximize button stands at the right end, the minimize button left of it.
    if (searchID == ID_MINIMIZE_BUTTON && WindowHas(this, ID_MAXIMIZE_BUTTON)) right -= side;
    return UI_REGION{int16_t(right - side + 1), remaining.top, int16_t(right),
                     int16_t(remaining.top + side - 1)};
}

void UIW_WINDOW_SIZE_BUTTON::ComputeRegion() {
    SupportLayout(this);
}

void UIW_WINDOW_SIZE_BUTTON::Toggle() {
    UIW_WINDOW *window = ParentWindow();
    // Only a top-level window is resized; in a nested one the button does nothing.
    if (!window || window->parent) return;
    // restore has a meaning only while changed is set. The first press saves the region there and
    // the second puts it back, position included, even if the window was moved in between.
    UI_REGION next = restore;
    if (!changed) {
        restore = window->region;
        next = window->region;
        if (searchID == ID_MAXIMIZE_BUTTON) {
            next = UI_REGION{0, 0, int16_t((display ? display->columns : 640) - 1),
                             int16_t((display ? display->lines : 480) - 1)};
        } else {
            // Rolled up: the frame above the inside is all that stays.
            next.bottom = int16_t(window->ClientRegion().top + UIW_BORDER::width);
        }
    }
    changed = !changed;
    window->MoveOrSize(next); // the window manager repaints what changed
}

EVENT_TYPE UIW_WINDOW_SIZE_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    // The press is only claimed; the size changes on release, and only inside the button, so
    // sliding off before letting go calls it off.
    if (ccode == KIT_EVENT_LEFT_DOWN) return ccode;
    if (ccode == KIT_EVENT_LEFT_UP) {
        if (region.Contains(event.position)) Toggle();
        return ccode;
    }
    return S_UNKNOWN;
}

EVENT_TYPE UIW_WINDOW_SIZE_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    KitDrawBevel(this, region, true);
    // A triangle pointing up (maximize) or down (minimize); both when the size was changed.
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    int cx = (region.left + region.right) / 2, cy = (region.top + region.bottom) / 2;
    // The arrow turns round while the size is changed: maximize points up at first and then down,
    // minimize the other way.
    bool up = (searchID == ID_MAXIMIZE_BUTTON) != changed;
    for (int k = 0; k < 4; ++k) {
        // Each row is 2d + 1 pixels wide: 1, 3, 5, 7 from the top when pointing up, and 7, 5, 3, 1
        // when pointing down.
        int d = up ? k : 3 - k;
        display->Line(screenID, cx - d, cy - 2 + k, cx + d, cy - 2 + k, &black);
    }
    return ccode;
}

UIW_MAXIMIZE_BUTTON::UIW_MAXIMIZE_BUTTON() : UIW_WINDOW_SIZE_BUTTON(ID_MAXIMIZE_BUTTON) {}
UIW_MAXIMIZE_BUTTON::UIW_MAXIMIZE_BUTTON(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                                         const ObjectTableEntry *,
                                         const UserFunctionEntry *userTable)
    : UIW_WINDOW_SIZE_BUTTON(ID_MAXIMIZE_BUTTON, object, userTable) {}
UIW_MINIMIZE_BUTTON::UIW_MINIMIZE_BUTTON() : UIW_WINDOW_SIZE_BUTTON(ID_MINIMIZE_BUTTON) {}
UIW_MINIMIZE_BUTTON::UIW_MINIMIZE_BUTTON(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                                         const ObjectTableEntry *,
                                         const UserFunctionEntry *userTable)
    : UIW_WINDOW_SIZE_BUTTON(ID_MINIMIZE_BUTTON, object, userTable) {}
