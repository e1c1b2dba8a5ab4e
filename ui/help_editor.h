// Text editing of a help page's text element: typing in insert or overwrite mode, the caret
// moved by characters, words, lines and the ends of lines and text, deleting, and one step of
// undo with Alt+Backspace. The text is at most 2047 characters in lines separated by the
// character 10; a line number of 254 or more takes no further characters.
#pragma once

#include "platform/kit/event.h"
#include "ui/help_file.h"

// Keys as the keyboard delivers them.
constexpr RAW_CODE HELP_KEY_UNDO = 0x0E00; // Alt+Backspace
constexpr RAW_CODE HELP_KEY_BACKSPACE = 0x0E08;
constexpr RAW_CODE HELP_KEY_ENTER = 0x1C0D;
constexpr RAW_CODE HELP_KEY_DELETE = 0x53E0;     // grey Del
constexpr RAW_CODE HELP_KEY_INSERT = 0x52E0;     // grey Ins
constexpr RAW_CODE HELP_KEY_WORD_RIGHT = 0x74E0; // Ctrl+Right
constexpr RAW_CODE HELP_KEY_WORD_LEFT = 0x73E0;  // Ctrl+Left
constexpr int HELP_MAX_LINE = 254;

// What an edit did.
enum HelpEditResult {
    HELP_EDIT_NONE = 0, // the key is not the editor's
    HELP_EDIT_MOVED,    // only the caret moved
    HELP_EDIT_CHANGED,  // the text changed (redraw from the caret on)
    HELP_EDIT_REFUSED,  // refused: the error beep
};

// Applies a key (raw code, with the kit's logical event for it: 1050 to 1059 move the caret).
// Every key first keeps the text as the undo copy, except the undo key while there is one.
HelpEditResult HelpEditKey(hlp_element &element, RAW_CODE raw, EVENT_TYPE logical);
// Line and column of the caret, set into the element.
void HelpCaretPosition(hlp_element &element);
// The caret index of a line and column (column shortened to the line's length).
int HelpCaretAt(const hlp_element &element, int line, int column);
// The start index and length of a line, -1 when the text has fewer lines.
int HelpLineStart(const hlp_element &element, int line, int *length = nullptr);
