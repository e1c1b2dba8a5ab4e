// The editor of the 16 screen colours: one colour at a time is set with three sliders while the
// screen shows it at once; OK stores all 16 in section COLORS of the general settings file.
#pragma once

#include "platform/gfx/palette.h"
#include "platform/kit/window.h"

class UIW_SCROLL_BAR;

constexpr EVENT_TYPE CMD_PALETTE_FIRST_COLOUR = 12036; // to 12051: the colours 0 to 15
constexpr EVENT_TYPE CMD_PALETTE_UNDO = 10010;
constexpr EVENT_TYPE CMD_PALETTE_STANDARD = 10012;

// The colours of a first start.
extern const GfxRgb defaultPaletteRgb[16];

class Pal_Dialog : public UIW_WINDOW {
public:
    // Built from "PAL_DIALOG" and centred; the first colour of list 550 is chosen through the
    // event queue, so it shows as soon as the dialog runs.
    Pal_Dialog();

    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *fieldRed = nullptr;
    UIW_SCROLL_BAR *sliderRed = nullptr;
    UI_WINDOW_OBJECT *fieldGreen = nullptr;
    UIW_SCROLL_BAR *sliderGreen = nullptr;
    UI_WINDOW_OBJECT *fieldBlue = nullptr;
    UIW_SCROLL_BAR *sliderBlue = nullptr;
    UI_WINDOW_OBJECT *sliderGroup = nullptr;
    uint8_t current = 0;

private:
    void ShowColour(UI_WINDOW_OBJECT *item);
    void ShowCurrent();
    void Apply();
    void Store();
    bool OnSlider(const UI_EVENT &event) const;
};
