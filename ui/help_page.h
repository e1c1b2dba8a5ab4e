// HWINDOW: the help page inside the help window. It holds the page's elements, title,
// status-help text and arrows, reads and writes them through the help file, draws them (text
// blocks with their hyperlinks, pictures, the previous-page and next-page arrows) and follows
// links and arrows with the mouse. In help-authoring mode it is also the page editor.
#pragma once

#include "platform/kit/window.h"
#include "ui/help_file.h"
#include "ui/program_options.h" // helpEditMode
#include "ui/status_line.h"     // EV_HELP_STATUS_TOPIC

// Events of the help window and its page.
constexpr EVENT_TYPE EV_HELP_CLOSE = 19000;
constexpr EVENT_TYPE EV_HELP_SHOW = 19001; // raw code: topic; bit 15: not into the history
constexpr EVENT_TYPE EV_HELP_CARET = 19002;
constexpr EVENT_TYPE EV_HELP_LINK = 19003;
constexpr RAW_CODE HELP_NO_HISTORY = 0x8000;
// The page rebuilds its hot spots.
constexpr EVENT_TYPE CMD_HELP_VIEW_MODE = 12023;

// Pointer images the page asks for.
constexpr EVENT_TYPE HELP_POINTER_NORMAL = -1200;
constexpr EVENT_TYPE HELP_POINTER_TEXT = -1201;
constexpr EVENT_TYPE HELP_POINTER_BUSY = -1202;
constexpr EVENT_TYPE HELP_POINTER_SIZE_WE = -1204;
constexpr EVENT_TYPE HELP_POINTER_SIZE_NS = -1205;
constexpr EVENT_TYPE HELP_POINTER_SIZE_NWSE = -1206;
constexpr EVENT_TYPE HELP_POINTER_SIZE_NESW = -1207;
constexpr EVENT_TYPE HELP_POINTER_LINK = -1222;

// The topic shown, the last link target reported and the arrow labels (texts 77 and 78).
extern int16_t currentHelpTopic;
extern int16_t lastLinkTopic;
extern std::string helpArrowTexts[2];

// Draw modes of an element.
enum : int {
    HELP_DRAW_SELECTED = 1,
    HELP_DRAW_PARTIAL = 2,
    HELP_DRAW_VIEW = 4,
};

class HWINDOW : public UIW_WINDOW {
public:
    HWINDOW(int left, int top, int width, int height);
    ~HWINDOW() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Reads the topic's page (empty when it has none); a damaged page shows what could be read
    // and a numbered message.
    HelpReadResult LoadPage(int topic);
    // Writes the page under the topic (help-authoring mode); false when the file could not be
    // written (the message has been shown, the old file is unchanged).
    bool SavePage(int topic);

    // Draws one element; mode: HELP_DRAW_* bits.
    void DrawElement(hlp_element &element, int mode);
    // Draws one line of a text element at (x, y) with its hyperlinks; collects hot spots when
    // the element collects them.
    void DrawLinkLine(hlp_element &element, int x, int y, const char *line, int length);
    // Redraws the page and builds the hot spots of every text element anew.
    void RebuildHotSpots();
    // The element under a screen position (of those whose box grown by 2 contains it, the one
    // with the smallest height), or null.
    hlp_element *ElementAt(UI_POSITION p) const;
    // The topic of the hot spot or arrow under a screen position, 0 when none; relative topics
    // (-1, 1) are resolved against currentHelpTopic.
    int HotSpotTopic(UI_POSITION p) const;
    // The element's box on the screen.
    UI_REGION Box(const hlp_element &element) const;
    hlp_element *FirstElement() const { return static_cast<hlp_element *>(page.elements.First()); }

    HelpPageContent page; // elements, title, arrows
    int16_t editMode = 0;
    int16_t modified = 0;
    char statusHelpText[80] = {};
    UI_REGION prevArrowArea{};
    UI_REGION nextArrowArea{};
    hlp_element *selected = nullptr;
    void *creatorData = nullptr;

    // The page editor (help-authoring mode).
    // Asks whether a modified page is to be saved under currentHelpTopic, and saves it on yes.
    void SaveQuestion();
    // A key while text editing; true when the editor took it.
    bool EditKey(const UI_EVENT &event);
    // Places the caret of the selected text element at a screen position.
    void PlaceCaret(UI_POSITION p);
    // Redraws the element, moves the text cursor to its caret and reports the caret.
    void ShowCaret(hlp_element &element);
    // Moves or sizes the element with the mouse from a press at start; edges: bits 1 left,
    // 2 right, 4 top, 8 bottom (all four: a move).
    void Drag(hlp_element &element, UI_POSITION start, int edges);
    // The edges of the element's box that a position is on (the box shrunk by 5 pixels).
    int EdgesAt(const hlp_element &element, UI_POSITION p) const;
    void Select(hlp_element *element);
    // Writes a text into the help window's position field (254), when it has one.
    void PositionText(const char *text);

protected:
    // Sends the pointer image to the mouse device.
    void Pointer(EVENT_TYPE image);
    // Shows a topic in the help window (the parent), recorded in its history.
    void ShowTopic(int topic);
    // The help window's mouse handling of view mode; true when the event was taken.
    bool ViewMouse(EVENT_TYPE ccode, UI_POSITION p);
    // The mouse of help-authoring mode; true when the event was taken.
    bool EditMouse(EVENT_TYPE ccode, UI_POSITION p);
    // Fills an area of the page in colour 15.
    void FillArea(const UI_REGION &area);
    void DrawArrows();
    // The kit font for a number (0 when the display has no such font).
    int UsableFont(int font) const;
};
