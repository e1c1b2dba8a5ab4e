// The numbered message record of the resource file and the layout of the window that shows it.
//
// A record lies in the directory "~UI_ERROR" under its message number and holds, in this order:
// the format (a printf format, maybe with a font prefix), the icon name, the button count, the
// sum of the button widths in character cells, the title, one entry per button (answer code,
// label, bitmap, width) and last the argument types of the format. The layout follows the rules
// of the message window: lines break at newlines or after 80 characters, the window is sized in
// character cells around the text, the icon and the row of buttons, and it is centred.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ZIL_STORAGE;

struct MessageButton {
    int16_t value = 0;  // answer code, 11000 to 11007
    std::string label;  // 8-bit code page
    std::string bitmap; // image name shown on the button; empty = none
    int16_t width = 0;  // character cells
};

struct MessageRecord {
    std::string format;
    std::string icon; // image name; empty = no icon
    int16_t buttonCount = 0;
    int16_t buttonWidthSum = 0; // character cells
    std::string title;          // empty = the title stays "ERROR"
    std::vector<MessageButton> buttons;
    std::string signature; // argument types of the format, one letter each
};

// Reads record n of the storage's "~UI_ERROR" directory. False (and nothing shown) when the
// storage has no such object, when its name is "." or "..", or when the record ends early.
bool LoadMessageRecord(const ZIL_STORAGE &storage, uint16_t number, MessageRecord *record);

// The records the program carries for the time before the resource file is open (and for runs
// without one): the messages of start-up, the fatal paths and the document and machine code,
// with short German texts and the same arguments and buttons as the resource file's.
bool BuiltInMessageRecord(uint16_t number, MessageRecord *record);
// The numbers of the built-in records, ascending.
std::vector<uint16_t> BuiltInMessageNumbers();

// What the layout needs of the display.
struct MessageMetrics {
    int cellWidth = 8; // pixels of a character cell
    int cellHeight = 16;
    int screenWidth = 640; // pixels
    int screenHeight = 480;
    // Width and height in pixels of a text in a font (the font number carries the flag 0x1000
    // when the text's own line breaks are to be ignored in measuring).
    std::function<int(const char *text, int font)> textWidth;
    std::function<int(const char *text, int font)> textHeight;
};

struct MessageButtonPlace {
    MessageButton button;
    int column = 0; // character cells in the window
    int line = 0;
};

struct MessageLayout {
    std::string title = "ERROR";
    int font = 1;
    std::string text; // the formatted text as wrapped, font prefix dropped
    std::vector<std::string> lines;
    int textWidth = 0, lineHeight = 0, textHeight = 0; // pixels
    int iconCols = 0, buttonsCols = 0, windowCols = 0, windowLines = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // character cells on the screen
    int textLeft = 0, textTop = 0;                // pixels in the window
    std::string icon;                             // shown at cell column 2, line 1 when named
    std::vector<MessageButtonPlace> buttons;
};

// The longest line the message window shows; a longer one breaks after it and loses its next
// character to the break.
inline constexpr int kMessageLineLength = 80;

// Breaks text into lines by the message window's rule.
std::vector<std::string> BreakMessageLines(const std::string &text);
MessageLayout LayoutMessage(const MessageRecord &record, const char *text,
                            const MessageMetrics &metrics);
