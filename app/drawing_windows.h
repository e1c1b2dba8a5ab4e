// The two windows of the drawing's description: the save window, which draws the preview of the
// drawing and writes the file while it is on the screen, and the drawing information dialog,
// which edits the description and the comment and prunes the list of imported files.
#pragma once

#include "platform/kit/window.h"

class j8ofstream;

constexpr EVENT_TYPE CMD_START_SAVE = 10002;
constexpr EVENT_TYPE CMD_REMOVE_IMPORT = 12016;
constexpr uint16_t SAVE_PREVIEW_FIELD = 107;
constexpr uint16_t INFO_DESCRIPTION_FIELD = 202;
constexpr uint16_t INFO_IMPORT_LIST = 206;
constexpr uint16_t INFO_COMMENT_FIELD = 342;

class SaveWindow : public UIW_WINDOW {
public:
    // Built from "SAVE_WINDOW", added centred; the first event it gets once shown (10002, put at
    // the end of the queue) draws the preview and writes the chunks on the stream. On success
    // it posts CMD_OK; in every case it then closes itself.
    explicit SaveWindow(j8ofstream *stream);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *previewField = nullptr;
    j8ofstream *stream;
};

class DAT_INFO : public UIW_WINDOW {
public:
    // Built from "DAT_INFO", added centred, filled with the description, the comment and one
    // line per imported file that has a name.
    DAT_INFO();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};
