// The status line as the document uses it: a text to show, or the help text of a help context.
// Until the status line control exists, this record stands for it.
#pragma once

#include <string>

// Event to the status line whose data is the text to show (null clears it).
constexpr int EV_STATUS_TEXT = 20025;

class STB {
public:
    // Event EV_STATUS_TEXT.
    void ShowText(const char *t) { text = t ? t : ""; }
    // Information request 12: the help text of a help context.
    void ShowHelp(int context) {
        helpContext = context;
        text.clear();
    }

    std::string text;
    int helpContext = 0;
};

// The status line; null while there is none.
extern STB *statusLine;
