// STB: the status-help line of the main window's status bar. It shows one line of text: either
// the short help text of a help context (id), looked up in the table read from the status-line
// help file "SHELP_xx.DAT" (ui/status_help_file.h), or a free text that any part of the program
// sends with EV_STATUS_TEXT. The same table is the help system's list of topic titles; in
// help-authoring mode it can be edited (STB_SET_TEXT) and is written back when the line is
// deleted.
//
// Texts of the table may begin with a digit (the topic's level in the help index) and then a
// '!' or '%' (marks of the help index); a text shown by its id is shown without them. A text
// that begins with '$' and a character is drawn in the colour of that character's low four bits.
#pragma once

#include "document/program_events.h"
#include "platform/kit/window_object.h"
#include "ui/status_help_file.h"

#include <optional>
#include <string>
#include <vector>

class ZIL_STORAGE;
class ZIL_STORAGE_OBJECT;
struct ObjectTableEntry;
struct UserFunctionEntry;

// Class number of the status-help line in the resource file.
constexpr int16_t ID_STB = 3508;

// Event to the status line whose data is the text to show (null clears it). A raw code other
// than 1 marks the text as free; 1 is what STB_SHOW_ID sends.
// (EV_STATUS_TEXT, in program_events.h)
// Put at the end of the queue when an id is shown while Ctrl is held: the raw code is the id, and
// an open help window shows that topic.
constexpr EVENT_TYPE EV_HELP_STATUS_TOPIC = 19020;

// Requests of STB::Information.
constexpr int16_t STB_GET_TEXT = 11; // data: const int16_t* id -> the text (char*), or null
constexpr int16_t STB_SHOW_ID = 12;  // data: const int16_t* id (see STB::Information)
constexpr int16_t STB_SET_TEXT = 15; // data: StatusTextRequest* (help-authoring mode only)
constexpr int16_t STB_BUSY = 26;     // data: uint16_t* set to 0, or null

struct StatusTextRequest {
    int16_t id;
    const char *text; // null removes the id
};

// One slot of the table: id 0 is an empty slot, -1 the end; the text is absent in empty slots
// and at the end, and an absent text ends every search.
struct StatusHelpEntry {
    int16_t id = 0;
    std::optional<std::string> text;
};

// The 64-byte header of the status-line help file, shared with the help file: the magic text
// and the language name, as the file or the help system left them.
extern uint8_t statusHelpHeader[STATUS_HELP_HEADER_SIZE];

class STB : public UI_WINDOW_OBJECT {
public:
    // The line without a stored record (region 0); it reads the help file as the stored one does.
    STB();
    STB(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
        const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~STB() override;
    STB(const STB &) = delete;
    STB &operator=(const STB &) = delete;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    // STB_GET_TEXT: the text of the id, null when the table has none or there is no table; it
    //   stays valid until the table changes.
    // STB_SHOW_ID: shows the text of the id; null when a text was found, the argument when the
    //   id has none (the line is cleared), null without doing anything when the id is already
    //   shown or there is no table.
    // STB_SET_TEXT: only in help-authoring mode (otherwise the argument comes back and nothing
    //   happens): puts a copy of the text under the id, or removes the id for a null text, and
    //   keeps the used slots sorted by id, ahead of the empty ones. The argument, or null when
    //   the table has no free slot or the id is 0 or -1 (the marks of empty and end slots).
    // STB_BUSY: advances the busy indicator through the characters 0xB0 to 0xB7 and draws it
    //   at once, from inside long computations.
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Shorthands of the two ways to fill the line: a free text (EV_STATUS_TEXT), and the text of
    // a help context (STB_SHOW_ID).
    void ShowText(const char *t);
    void ShowHelp(uint16_t context);

    // The text shown (at most 79 characters).
    const std::string &Shown() const { return text; }
    // What DrawItem draws of it: without the index marks when it is shown by id, and without a
    // leading "$N", whose colour N then comes back in colour (-1: the line's palette).
    const char *Displayed(int *colour) const;
    bool HasTable() const { return !table.empty(); }
    // The slots, the end slot included; empty when there is no table.
    const std::vector<StatusHelpEntry> &Table() const { return table; }
    // The text under id, null when there is none.
    const char *TextOf(int16_t id) const;

    int16_t currentId = 0; // the id shown; -1 for a free text; 0 for none
    uint8_t busyChar = 0;  // the busy indicator's character; 0 while none is shown

private:
    void Init();
    void LoadTable();
    void WriteTable();
    void SetShown(const char *t);

    std::vector<StatusHelpEntry> table;
    bool fileDamaged = false; // a damaged file is kept aside before it is written over
};

// The status line; null while there is none.
extern STB *statusLine;

// Help on the right mouse button of the status controls: set by the help system; null while
// there is none (the button then does nothing).
extern void (*statusHelpRequest)(UI_WINDOW_OBJECT *object, uint16_t helpContext);

// Message shown when the status-line help file is damaged (file name, what is wrong).
constexpr int MSG_STATUS_HELP_DAMAGED = 187;
// Message shown when the table could not be written back (file name).
constexpr int MSG_STATUS_HELP_NOT_WRITTEN = 188;
