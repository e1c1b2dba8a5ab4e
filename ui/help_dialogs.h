// The dialogs of the help window and its page editor, and the topic tree.
//
// SEARCH_WINDOW ("HELP_SEARCH"): the search text and case sensitivity. MTEXT_WINDOW
// ("HELP_MTEXT_WIN"): a page's title, status-help text and arrows. TEXT_WINDOW
// ("HELP_TEXT_WIN"): one element as text (font, colour, line height) or picture (file name).
// INDEX_WINDOW ("HILFETHEMEN"): the topic tree, a list of buttons built from the topic table,
// with chapters that open and close; INDEX_EDIT ("INDEX_EDIT") edits one entry of the tree.
#pragma once

#include "platform/kit/window.h"
#include "ui/file_dialog.h"

#include <string>
#include <utility>
#include <vector>

class HELP_WINDOW;
class HWINDOW;
class hlp_element;
class UIW_VT_LIST;

// The dialogs run modally; true after OK (the values are then in what they edit).
bool RunSearchWindow(HELP_WINDOW *window);
bool RunPageTextWindow(HWINDOW *page);
bool RunTextWindow(HWINDOW *page, hlp_element *element);

// A dialog of the help: OK copies the values back (Apply) and closes, Cancel and Esc close.
class HELP_DIALOG : public UIW_WINDOW {
public:
    explicit HELP_DIALOG(const char *name);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // Copies the fields back; false keeps the dialog open.
    virtual bool Apply() { return true; }

protected:
    std::string Text(uint16_t number) const;
    void SetText(uint16_t number, const std::string &text);
    bool Checked(uint16_t number) const;
    void Check(uint16_t number, bool on);
    int Value(uint16_t number) const;
    void SetValue(uint16_t number, int value);
    void Close();
    // Makes a field the current one, where typing goes.
    void Focus(UI_WINDOW_OBJECT *field);
};

// The search: the help window's search text and case sensitivity.
class SEARCH_WINDOW : public HELP_DIALOG {
public:
    explicit SEARCH_WINDOW(HELP_WINDOW *window);
    bool Apply() override;
    HELP_WINDOW *target;
};

// The page: title, status-help text and arrows.
class MTEXT_WINDOW : public HELP_DIALOG {
public:
    explicit MTEXT_WINDOW(HWINDOW *page);
    bool Apply() override;
    HWINDOW *target;
};

// One element: a text with font, colour and line height, or a picture from an image file.
// The option buttons send 12016 (text) and 12017 (picture); 12018 chooses the image file in
// the file dialog.
class TEXT_WINDOW : public HELP_DIALOG {
public:
    explicit TEXT_WINDOW(hlp_element *element);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    bool Apply() override;
    hlp_element *target;
    bool picture = false;

private:
    // Chooses the image file in the file dialog, starting from the name in the field.
    void Browse();
    // The picture is the image file as the graphics library reads it; a file that can't be
    // read leaves the element without pixels (it is then not saved).
    void TakePicture(const std::string &name);
    // The group of the kind not chosen is greyed.
    void Groups();
    void Redisplay();
};

// One entry of the topic tree: its level (0 to 8; entries without a digit count as level 0),
// its mark ('!' closed chapter, '%' open chapter, 0 a page) and its title.
struct HelpTreeEntry {
    int16_t topic = 0;
    int level = 0;
    bool hasDigit = false;
    char mark = 0;
    std::string title;
};
HelpTreeEntry HelpParseTreeEntry(int16_t topic, const char *text);
// The entries of the table from index from on that the tree shows with the open flags given
// (levels 0 to 9); the flags change as chapters are passed.
std::vector<size_t> HelpTreeWalk(const std::vector<HelpTreeEntry> &entries, size_t from,
                                 bool open[10]);

// A picture of "~UI_BITMAP" for the tree; false when the resource file has none.
bool LoadIndexImage(const char *name, DIRECTORY_IMAGE &image);

class INDEX_WINDOW : public UIW_WINDOW {
public:
    INDEX_WINDOW();
    ~INDEX_WINDOW() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;

    // Fills the list anew (refill: keeps the buttons in front of the selected one).
    void Fill(bool refill);
    // Selects the button of currentHelpTopic and scrolls it into view.
    void Refresh();

    UIW_VT_LIST *list = nullptr;
    // Closed chapter, open chapter, page.
    DIRECTORY_IMAGE images[3];
    // Topics of the buttons in the list, in order.
    std::vector<int16_t> shown;

private:
    int SelectedIndex() const;
};

// The open topic tree, null when there is none.
extern INDEX_WINDOW *helpTopicsWindow;

class INDEX_EDIT : public HELP_DIALOG {
public:
    INDEX_EDIT(int16_t topic);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    bool Apply() override;
    int16_t topic;
};
