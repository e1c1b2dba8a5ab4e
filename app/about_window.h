// The about window: the program logo and the seven-character build code, with a second panel
// (the details) that takes the place of the normal contents.
#pragma once

#include "platform/gfx/image.h"
#include "platform/kit/window.h"

#include <string>

constexpr EVENT_TYPE CMD_ABOUT_DETAILS_ON = 10909;
constexpr EVENT_TYPE CMD_ABOUT_DETAILS_OFF = 10910;
constexpr uint16_t ABOUT_DETAILS_PANEL = 560;

// The build code from a compilation date as the compiler writes it ("Feb  5 2008"): month,
// day with a leading zero and the last two digits of the year, in capitals ("FEB0508").
std::string BuildCode(const char *compileDate);

class INFO_WINDOW : public UIW_WINDOW {
public:
    // Built from the resource "INFO_WINDOW" and centred; the logo "logo" of the images of the
    // resource file goes into slot 1.
    INFO_WINDOW();

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    static constexpr int kSlots = 4;
    GfxImage slots[kSlots];
    bool slotFilled[kSlots] = {};
    int16_t details = 0;

private:
    void ShowDetails(bool on);
    void DrawLogo();
};
