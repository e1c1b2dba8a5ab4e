// Switching a dialog's field off and on. A field that cannot be selected (WOF_NON_SELECTABLE) is
// greyed: drawn in the kit's greyed colour, in the font and spacing it has when it is enabled.
// (The 12 x 13 font 9 that start-up registers is wider than the dialog font, and a greyed text in
// it would run out of the box that the windows' sizes were made for.)
#pragma once

class UI_WINDOW_OBJECT;

// Greys the object: sets WOF_NON_SELECTABLE and redisplays it; its font stays. Nothing happens
// when it is greyed already.
void DisableField(UI_WINDOW_OBJECT *object);
// Clears WOF_NON_SELECTABLE, gives the object font 2 when it is a menu, a menu item or the
// pull-down bar and font 1 otherwise, and redisplays it. The font it had before DisableField is
// not remembered. Nothing happens when it was not greyed.
void EnableField(UI_WINDOW_OBJECT *object);
// EnableField or DisableField by the flag; nothing for a null object.
void SetFieldEnabled(UI_WINDOW_OBJECT *object, bool enabled);
// True once the 12 x 13 font stands in the display's font table (the first word of font-table
// entry 9 is then no longer the library font 1 it starts with).
bool NonSelectableFontRegistered();
