// The about window.
#include "app/about_window.h"

#include "app/loader_tables.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/storage.h"
#include "platform/kit/stored_image.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Builds its window from a stored resource, paints a logo and a build code over the normal
// contents, and switches between two sets of child objects. The constructor loads the logo and
// centres the window; after that Event handles the commands and DrawItem does the painting. The
// details flag links the two: ShowDetails changes it together with the children's flags, and
// DrawLogo reads it to decide how much height the picture may take.
constexpr int kLogoSlot = 1;
constexpr int kLogoTop = 30; // pixels below the window's top
// The build code stands after "Stand:" on its line, in the dialog font: in the 6 x 8 font it
// was hard to read.
constexpr int kBuildCodeX = 96; // the build code's place in the window
constexpr int kBuildCodeY = 320;
constexpr int kBuildCodeFont = 1;

} // namespace

// Picks fixed columns out of the date: "Mar 17 2021" gives Mar from 0 to 2, 17 from 4 and 5, and
// 21 from 9 and 10, so MAR1721. A null or short date gives seven question marks, so the length is
// the same either way.
std::string BuildCode(const char *date) {
    // "Mmm dd yyyy": the day is padded with a blank, which becomes a zero.
    if (!date || std::strlen(date) < 11) return "???????";
    char code[8];
    code[0] = date[0];
    code[1] = date[1];
    code[2] = date[2];
    code[3] = date[4] == ' ' ? '0' : date[4];
    code[4] = date[5];
    code[5] = date[9];
    code[6] = date[10];
    code[7] = 0;
    // The cast matters because toupper is undefined for a negative char value.
    for (int i = 0; i < 7; i++)
        code[i] = char(std::toupper(static_cast<unsigned char>(code[i])));
    return code;
}

INFO_WINDOW::INFO_WINDOW()
    : UIW_WINDOW("INFO_WINDOW", nullptr, nullptr, objectTable, userFunctionTable) {
    slotFilled[kLogoSlot] =
        KitLoadStoredImage(kitResourceStorage, ZIL_DIRECTORY_LOGO, "logo", slots[kLogoSlot]);
    if (windowManager) windowManager->AddCentred(this);
}

void INFO_WINDOW::ShowDetails(bool on) {
    if (details == int16_t(on)) return;
    details = int16_t(on);
    constexpr uint16_t hidden = WOF_NOT_PAINTED | WOF_NON_SELECTABLE;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        bool panel = o->numberID == ABOUT_DETAILS_PANEL;
        // With on set, only the details panel loses the hidden flags; with on clear, everything
        // except the panel does.
        if (panel == on)
            o->woFlags &= uint16_t(~hidden);
        else
            o->woFlags |= hidden;
    }
    KitRedisplay(this);
}

EVENT_TYPE INFO_WINDOW::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_ABOUT_DETAILS_ON:
        ShowDetails(true);
        return ccode;
    case CMD_ABOUT_DETAILS_OFF:
        ShowDetails(false);
        return ccode;
    case CMD_OK:
    case KIT_EVENT_CANCEL:
        // The close request goes to the front of the queue, ahead of events already waiting.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

EVENT_TYPE INFO_WINDOW::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // The base class paints first; otherwise its background would cover the logo and the code.
    UIW_WINDOW::DrawItem(event, ccode);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    display->BeginPaint(screenID, region);
    DrawLogo();
    UI_PALETTE ink;
    ink.colorForeground = KIT_BLACK;
    ink.colorBackground = KIT_LIGHT_GREY;
    display->Text(screenID, region.left + kBuildCodeX, region.top + kBuildCodeY,
                  BuildCode(__DATE__).c_str(), &ink, -1, false, false, nullptr, kBuildCodeFont);
    display->EndPaint();
    return ccode;
}

void INFO_WINDOW::DrawLogo() {
    if (!slotFilled[kLogoSlot]) return;
    const GfxImage &logo = slots[kLogoSlot];
    int width = region.Width();
    // Negative for a logo wider than the window, which then sticks out equally on both sides until
    // the clip cuts it.
    int x = region.left + (width - logo.width) / 2;
    int y = region.top + kLogoTop;
    int tallest = details ? 424 : 332;
    UI_REGION clip = region;
    // A logo 300 wide in a window 400 wide starts 50 pixels in and is clipped at 58, losing 8 on
    // each side. From 16 pixels wider than the window the formula would reach zero or less, so a
    // fixed 5 is used.
    if (logo.width > width || logo.height > tallest) {
        // Too large: the picture is cut to the window's middle, the clip kept on the screen.
        int margin = logo.width >= width + 16 ? 5 : (width - logo.width + 16) / 2;
        clip.left = int16_t(region.left + margin);
        clip.top = int16_t(region.top + kLogoTop);
        clip.right = int16_t(region.right - margin);
        clip.bottom = int16_t(region.top + (details ? 455 : 363));
        clip.left = int16_t(std::max<int>(clip.left, 0));
        clip.top = int16_t(std::max<int>(clip.top, 0));
        clip.right = int16_t(std::min<int>(clip.right, display->columns - 1));
        clip.bottom = int16_t(std::min<int>(clip.bottom, display->lines - 1));
        // The picture now starts above the window's top while the clip still starts at kLogoTop,
        // so its first 32 rows are not drawn.
        y = region.top - 2;
    }
    display->Bitmap(screenID, x, y, &logo, GFX_PUT_COPY, &clip);
}
