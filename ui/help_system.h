// The program's help system: every help request (a help command, a help button, a right click
// on the status line) ends in UI_HELP_SYSTEM::DisplayHelp, which shows the topic's page in the
// one help window and runs the help loop while the window is in front.
//
// HELP_WINDOW (resource "HELP_WINDOW") holds the page (HWINDOW) and the navigation: the
// history, back, the topic tree, the search and, in help-authoring mode, the editing bar.
#pragma once

#include "platform/kit/window.h"
#include "ui/help_page.h"

class UI_WINDOW_MANAGER;
class ZIL_LANGUAGE;
class ZIL_STORAGE;

// Commands of the help window.
constexpr EVENT_TYPE CMD_HELP_TOPICS = 12016;
constexpr EVENT_TYPE CMD_HELP_BACK = 12017;
constexpr EVENT_TYPE CMD_HELP_SEARCH = 12018;
constexpr EVENT_TYPE CMD_HELP_SEARCH_NEXT = 12019;
constexpr EVENT_TYPE CMD_HELP_SAVE_PAGE = 12021;
constexpr EVENT_TYPE CMD_HELP_EDIT_MODE = 12024;
// The topic shown when nothing asks for another one.
constexpr int16_t HELP_DEFAULT_TOPIC = 100;
constexpr int HELP_HISTORY_SIZE = 31;

class HELP_WINDOW : public UIW_WINDOW {
public:
    // Built from the resource "HELP_WINDOW" of storage (null: the kit's storage).
    explicit HELP_WINDOW(ZIL_STORAGE *storage = nullptr);
    ~HELP_WINDOW() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;

    // Shows a topic: loads its page when it differs from the one shown, records it unless
    // bit 15 is set, and sets the title and the fields.
    void ShowTopic(RAW_CODE code);

    HWINDOW *page = nullptr;
    UI_WINDOW_OBJECT *topicField = nullptr;      // 384, help-authoring mode only
    UI_WINDOW_OBJECT *positionField = nullptr;   // 254, help-authoring mode only
    UI_WINDOW_OBJECT *statusHelpField = nullptr; // 106, help-authoring mode only
    char searchText[80] = {};
    int16_t searchPosition = 0;
    int16_t caseSensitive = 1;

    // Searches the pages after searchPosition for the search text.
    void SearchNext();

private:
    void SetFieldText(UI_WINDOW_OBJECT *field, const char *text);
    void EnableControl(uint16_t number, bool enable);
};

class UI_HELP_SYSTEM {
public:
    UI_HELP_SYSTEM(ZIL_STORAGE *storage, UI_WINDOW_MANAGER *windowManager,
                   uint16_t defaultContext = 0);
    ~UI_HELP_SYSTEM();
    UI_HELP_SYSTEM(const UI_HELP_SYSTEM &) = delete;
    UI_HELP_SYSTEM &operator=(const UI_HELP_SYSTEM &) = delete;

    // Shows the help of a context (0: the first help context of the object and its parents,
    // else topic 100). Returns 0 when help is unavailable, else what adding the help window
    // gave. Runs the help loop unless one is running already.
    EVENT_TYPE DisplayHelp(UI_WINDOW_MANAGER *windowManager, uint16_t helpContext,
                           UI_WINDOW_OBJECT *object = nullptr);

    // The history: record a topic, and go back (the topic to show, or -1 with nothing to go
    // back to).
    void Record(int16_t topic);
    int Back();

    int16_t history[HELP_HISTORY_SIZE] = {};
    int16_t historyCount = 0;
    ZIL_STORAGE *storage; // null when help is unavailable
    HELP_WINDOW *helpWindow = nullptr;
    ZIL_LANGUAGE *texts = nullptr; // the kit's texts of the class
    UI_WINDOW_MANAGER *windowManager;
};

// "helpcallback": the topic field of the help window. A step up or down moves on to the next
// topic with a page; then the field's topic is shown.
EVENT_TYPE HelpCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);

// The program's help system, null until start-up makes it.
extern UI_HELP_SYSTEM *kitHelpSystem;
// 1 while the help loop runs.
extern int16_t helpModalActive;
