// The help file "HELP_xx.DAT" (xx: the language letters): a 64-byte header, an index of 10000
// file positions (one per topic, 0 = no page) and the pages behind it, each a sequence of
// records: type (8 bits), payload length (16 bits), payload. All numbers little-endian.
//
// The file stays open while the help system lives. Pages are read from it whenever they are
// shown; saving a page appends it and points the topic's index entry at it. A save never
// writes into the file that is in use: the whole file is copied to a temporary file, the page
// is appended there and the temporary file replaces the old one by a rename, so that a failed
// save (full disk, write fault) leaves the old file as it was.
#pragma once

#include "platform/gfx/image.h"
#include "platform/kit/list.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int HELP_HEADER_SIZE = 64;
constexpr int HELP_TOPIC_COUNT = 10000;
constexpr int32_t HELP_INDEX_SIZE = 4 * HELP_TOPIC_COUNT;
// A file must be longer than this to be used (it cannot hold an index otherwise).
constexpr int32_t HELP_MIN_FILE_SIZE = 40000;
constexpr int HELP_TEXT_SIZE = 2048;    // text buffer of an element, terminator included
constexpr int HELP_TITLE_SIZE = 80;     // page title, terminator included
constexpr int HELP_MAGIC_COMPARED = 15; // "KAVRO HELP FILE"
extern const char helpFileMagic[];      // "KAVRO HELP FILE Version 1.0"

// Record types.
enum : uint8_t {
    HELP_REC_TEXT = 1,
    HELP_REC_PICTURE = 2,
    HELP_REC_TITLE = 3,
    HELP_REC_PREV = 5,
    HELP_REC_NEXT = 6,
    HELP_REC_END = 99,
};

// One hyperlink hot spot of a text element: its rectangle relative to the element and the
// topic it leads to (-1 the previous topic, 1 the next one).
class Hyper : public UI_ELEMENT {
public:
    Hyper(int16_t l, int16_t t, int16_t r, int16_t b, int16_t topic)
        : left(l), top(t), right(r), bottom(b), topic(topic) {}
    Hyper *Next() const { return static_cast<Hyper *>(UI_ELEMENT::Next()); }
    int16_t left, top, right, bottom;
    int16_t topic;
};

// One element of a page: a text block or a picture, placed relative to the page.
class hlp_element : public UI_ELEMENT {
public:
    explicit hlp_element(uint8_t type = HELP_REC_TEXT);
    hlp_element *Next() const { return static_cast<hlp_element *>(UI_ELEMENT::Next()); }
    hlp_element *Previous() const { return static_cast<hlp_element *>(UI_ELEMENT::Previous()); }

    // The payload of the element's record, field by field.
    void Store(std::vector<uint8_t> &out) const;
    // Reads a payload of that many bytes. False when it is damaged (a field runs past its end,
    // a text or name without room in the buffer, a picture whose header does not fit its pixel
    // data); what could be read is kept, and a picture then has no pixel data.
    bool Load(const uint8_t *payload, size_t length);
    // A picture with pixels that the element can draw.
    bool HasPicture() const { return type == HELP_REC_PICTURE && !pictureData.empty(); }
    // Whether the page writer stores the element: a text with text, a picture with a file name
    // and pixel data whose record stays within the 16-bit length.
    bool Storable() const;
    // Takes an image as the element's picture (header and pixel data).
    void SetPicture(const GfxImage &picture);

    uint8_t type;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    UI_LIST hotSpots;                 // Hyper
    std::vector<uint8_t> pictureData; // as stored; empty = none
    uint8_t imageHeader[GFX_IMAGE_HEADER_SIZE] = {};
    GfxImage image;                   // the picture decoded for drawing
    char text[HELP_TEXT_SIZE] = {};   // the text, or for a picture its file name
    char backup[HELP_TEXT_SIZE] = {}; // the editor's undo copy
    int16_t font = 1;
    int16_t column = 0, line = 0; // of the caret
    int16_t caret = 0;            // index into text
    int16_t lineHeight = 15;
    int16_t colour = 0;
    int16_t insertMode = 1;
    int16_t collectHotSpots = 0;
};

// A page as it lies in the file.
struct HelpPageContent {
    UI_LIST elements; // hlp_element, in drawing order
    char title[HELP_TITLE_SIZE] = {};
    int16_t prevArrow = 0;
    int16_t nextArrow = 0;
    void Clear();
};

// The open help file: its handle (-1 none), where the index starts (64, or 0 in a file
// without header), its length and its name. Its header is read into and written from the
// status line's statusHelpHeader, which the status-line help file shares.
extern int helpFileHandle;
extern int32_t helpIndexBase;
extern int32_t helpFileEnd;
extern std::string helpFileName;

// The file name for a language code (two letters, the first in the high byte).
std::string HelpFileNameFor(uint16_t languageCode);

// What opening found, for the caller's message.
enum HelpOpenResult {
    HELP_OPEN_OK = 0,   // usable
    HELP_OPEN_CREATED,  // was missing and was made empty; usable
    HELP_OPEN_REPLACED, // was too short; kept as backupName and made empty; usable
    HELP_OPEN_UNUSABLE, // exactly 40000 bytes, or could not be made; help is unavailable
    HELP_OPEN_NO_FILE,  // could neither be opened nor made
};
// Opens the help file, creating it with the header and an empty index when it is missing or
// too short to hold an index (a short file that is not empty is first renamed to backupName,
// so that nothing is lost). Reads the header into statusHelpHeader; a file without the magic
// text has its index at byte 0 and gets the standard header in the buffer.
HelpOpenResult HelpOpenFile(const std::string &name, std::string *backupName = nullptr);
void HelpCloseFile();
// Usable: open and longer than 40000 bytes.
bool HelpFileUsable();

// The position of a topic's page; 0 when it has none, when the topic is out of range or the
// entry can't be read.
int32_t HelpIndexEntry(int topic);

enum HelpReadResult {
    HELP_READ_OK = 0,
    HELP_READ_NO_PAGE, // the index entry is 0
    HELP_READ_DAMAGED, // the entry points outside the pages, or a record is damaged
};
// Reads the page of a topic into page (cleared first): text and picture records become
// elements, a title record the title, the arrow records the arrow flags; other types are
// skipped by their length. Reading ends at the end record or the end of the file. With
// textsOnly, only the text elements are read (the search reads nothing else).
HelpReadResult HelpReadPage(int topic, HelpPageContent &page, bool textsOnly = false);
// The records of a page as the writer stores them: the title (when not empty), the arrows,
// every storable element, the end record.
std::vector<uint8_t> HelpEncodePage(const HelpPageContent &page);
// Appends the page at the end of the file and points the topic's index entry at it, through a
// temporary file and a rename; false (the old file untouched and still open) on any failure.
bool HelpAppendPage(int topic, const std::vector<uint8_t> &records);
