// MAIN_WINDOW: the program's one main window, the machine side on top of the document side of
// J8_MAIN_WINDOW. So far it builds the title and empties the document; the machine, material,
// block, layer, settings and cut commands join it here.
#pragma once

#include <cstdint>

#include "app/main_frame.h"

inline constexpr int TEXT_TITLE = 5;     // "J8CUT - %s"
inline constexpr int TEXT_UNTITLED = 43; // the name of a drawing not yet saved
inline constexpr EVENT_TYPE CMD_LAYER_COLOURS = 12065;

class MAIN_WINDOW : public J8_MAIN_WINDOW {
public:
    MAIN_WINDOW();
    ~MAIN_WINDOW() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // The title: the prefix (the program's title text with flag set), " - ", the drawing's file
    // name in capitals or the untitled text, and the default material's name in brackets.
    void SetTitle(const char *path, int16_t flag) override;
    void ClearDrawing() override;
};

// The title SetTitle builds, without setting it.
std::string MainWindowTitle(const char *prefix, const char *path);

// The one main window, while it exists.
extern MAIN_WINDOW *mainWindow;
