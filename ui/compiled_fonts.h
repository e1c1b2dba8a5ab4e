// The five bitmap fonts compiled into the program, which start-up registers with the graphics
// library and enters into the kit's font table: 4 x 8 as kit font 3 (the rulers), 8 x 14 as 4,
// 6 x 8 as 5 (curve editor, progress bar, ramp picture), 6 x 14 as 6 and 12 x 13 as 9 (objects
// that cannot be selected).
#pragma once

#include "platform/gfx/font.h"

// The kit font of non-selectable objects, and the fonts selectable objects go back to.
constexpr int16_t FONT_NON_SELECTABLE = 9;
constexpr int16_t FONT_DIALOG = 1;
constexpr int16_t FONT_MENU = 2;

class UI_DISPLAY;

// Registers the five compiled-in fonts (4x8, 8x14, 6x8, 6x14, 12x13) and makes them the
// display's fonts 3, 4, 5, 6 and 9.
void FillFontTable(UI_DISPLAY &display);

const GfxFont *GetFont4x8();
const GfxFont *GetFont6x8();
const GfxFont *GetFont6x14();
const GfxFont *GetFont8x14();
const GfxFont *GetFont12x13();
