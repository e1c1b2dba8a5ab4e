// The status-help line.
#include "ui/status_line.h"

#include "platform/dos/file.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/screen/screen.h"
#include "ui/message.h"
#include "ui/program_options.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

// Keeps the help texts of the status line in a table and shows one of them at a time. The table is
// loaded when the line is made; a request for an id looks its text up and sends it to the line's
// own Event as a text event, which stores it and has it redrawn. In help-authoring mode texts can
// be changed, and the destructor writes the table back. Entries in use stand before the empty
// slots, and an entry with id -1 and no text ends the table; searches rely on this order.
STB *statusLine = nullptr;
uint8_t statusHelpHeader[STATUS_HELP_HEADER_SIZE] = {};
void (*statusHelpRequest)(UI_WINDOW_OBJECT *object, uint16_t helpContext) = nullptr;

namespace {

constexpr int16_t endId = -1;
constexpr int16_t emptyId = 0;
constexpr size_t shownLength = 79; // characters of the line's text
constexpr int authoringSlots = 99; // empty slots that help-authoring mode adds to a file's table
constexpr int authoringSlotsWithoutFile = 98;
constexpr int16_t objectIdentifier = 18; // what the line hands on to the window object
constexpr uint8_t firstBusyChar = 0xB0, lastBusyChar = 0xB7;
constexpr int busyWidth = 20; // pixels at the line's right end
constexpr int16_t fontOfTheLine = 5;

// Empty slots sort behind every used one. (Counting them as id 10000 would put a used id of
// 10000 or more behind an empty slot, where the write-back, which stops at the first empty
// slot, would lose it.)
int SortKey(const StatusHelpEntry &e) {
    return e.id == emptyId ? INT32_MAX : e.id;
}

} // namespace

STB::STB() : UI_WINDOW_OBJECT(0, 0, 0, 0) {
    Init();
}

STB::STB(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *,
         const UserFunctionEntry *userTable)
    : UI_WINDOW_OBJECT(0, 0, 0, 0) {
    KitLoadControl(this, object, userTable);
    Init();
}

void STB::Init() {
    searchID = windowID[0] = ID_STB;
    windowID[1] = ID_WINDOW_OBJECT;
    // The line made last is the one the rest of the program reaches through this pointer.
    statusLine = this;
    font = fontOfTheLine;
    woStatus |= WOS_DISPLAY_OBJECT;
    text.clear();
    currentId = 0;
    busyChar = 0;
    LoadTable();
}

STB::~STB() {
    // Writing back belongs to help-authoring mode; in normal use the file is left as it is.
    if (!table.empty() && helpEditMode) WriteTable();
    // Another line may have taken over the pointer since, and then it must stay.
    if (statusLine == this) statusLine = nullptr;
}

void STB::LoadTable() {
    table.clear();
    const std::string name = StatusHelpFileName(languageCode);
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        // Without a file, authoring starts with 98 empty slots and the end entry. In normal use
        // the table stays empty, and requests to show an id then do nothing.
        if (helpEditMode) {
            table.resize(authoringSlotsWithoutFile);
            table.push_back({endId, std::nullopt});
        }
        return;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    StatusHelpContents contents;
    std::string error;
    // The entries read before the damage are still used. The flag tells WriteTable to keep the
    // damaged file as a backup.
    if (!ParseStatusHelp(bytes.data(), bytes.size(), contents, &error)) {
        fileDamaged = true;
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_STATUS_HELP_DAMAGED, name.c_str(),
                                     error.c_str());
    }
    // Kept so that writing back preserves the file's own header, its language name included.
    std::memcpy(statusHelpHeader, contents.header, sizeof statusHelpHeader);
    table.reserve(contents.texts.size() + authoringSlots + 1);
    for (StatusHelpText &t : contents.texts)
        table.push_back({t.id, std::move(t.text)});
    // With 40 texts in the file this makes 139 entries, and the end entry brings them to 140.
    if (helpEditMode) table.resize(table.size() + authoringSlots);
    table.push_back({endId, std::nullopt});
}

void STB::WriteTable() {
    const std::string name = StatusHelpFileName(languageCode);
    std::vector<StatusHelpText> texts;
    for (const StatusHelpEntry &e : table) {
        // The first entry without a text ends the used part, because STB_SET_TEXT sorts the empty
        // slots behind it.
        if (!e.text) break;
        texts.push_back({e.id, *e.text});
    }
    uint8_t header[STATUS_HELP_HEADER_SIZE];
    std::memcpy(header, statusHelpHeader, sizeof header);
    // Holds when no file was read and the header was therefore never filled.
    if (std::memcmp(header, statusHelpMagic, STATUS_HELP_MAGIC_COMPARED) != 0)
        StandardStatusHelpHeader(header);
    const std::vector<uint8_t> bytes = EncodeStatusHelp(header, texts);
    // Written beside the file and renamed over it, so a failure leaves the old file; a file
    // that was damaged when it was read is kept as .BAK, since only its readable part was used.
    const std::string temporary = name.substr(0, name.size() - 3) + "$$$";
    int handle = DosCreate(temporary.c_str());
    bool ok = handle >= 0 &&
              DosWrite(handle, bytes.data(), int32_t(bytes.size())) == int32_t(bytes.size());
    // A write error may show up only on closing, so a failed close counts as a failed write. The
    // file must also be closed before it is renamed.
    if (handle >= 0 && DosClose(handle) != 0) ok = false;
    if (ok && fileDamaged) {
        const std::string backup = name.substr(0, name.size() - 3) + "BAK";
        // "SHELP_DE.DAT" becomes "SHELP_DE.BAK". If that fails, the new file is not put in place
        // and the damaged one keeps its name.
        ok = DosRename(name.c_str(), backup.c_str()) == 0;
    }
    if (ok) ok = DosRename(temporary.c_str(), name.c_str()) == 0;
    if (!ok) {
        DosDelete(temporary.c_str());
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_STATUS_HELP_NOT_WRITTEN, name.c_str());
    }
}

// The pointer leads into the table and holds until that entry is changed or the table is sorted or
// loaded again.
const char *STB::TextOf(int16_t id) const {
    for (const StatusHelpEntry &e : table) {
        if (!e.text) break;
        if (e.id == id) return e.text->c_str();
    }
    return nullptr;
}

void STB::ShowText(const char *t) {
    UI_EVENT event(EV_STATUS_TEXT, const_cast<char *>(t));
    Event(event);
}

void STB::ShowHelp(uint16_t context) {
    // Contexts are unsigned while table ids are signed: 0xFFFF is looked up as -1.
    int16_t id = int16_t(context);
    Information(STB_SHOW_ID, &id);
}

void STB::SetShown(const char *t) {
    if (!t) {
        if (text.empty()) return;
        text.clear();
    } else {
        // Cut to 79 characters before the comparison, so that a long text sent twice is recognised
        // as unchanged and not drawn again.
        std::string next(t, strnlen(t, shownLength));
        if (next == text) return;
        text = std::move(next);
    }
    KitRedisplay(this);
}

EVENT_TYPE STB::Event(const UI_EVENT &event) {
    if (event.type == EV_STATUS_TEXT) {
        // The next busy request starts again with the first busy character.
        busyChar = 0;
        // Only STB_SHOW_ID sends rawCode 1. Other text replaces the help text, so the current id
        // is given up; otherwise asking for the same id again would be taken as already shown.
        if (event.rawCode != 1) currentId = -1;
        SetShown(static_cast<const char *>(event.data));
        return event.type;
    }
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_RIGHT_DOWN) {
        if (statusHelpRequest) statusHelpRequest(this, helpContext);
        return ccode;
    }
    return UI_WINDOW_OBJECT::Event(event);
}

void *STB::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case STB_GET_TEXT:
        if (!data) return nullptr;
        return const_cast<char *>(TextOf(*static_cast<const int16_t *>(data)));
    case STB_SHOW_ID: {
        if (!data) return nullptr;
        const int16_t id = *static_cast<const int16_t *>(data);
        // Null means that nothing is left to do; data comes back further down when the id has no
        // text.
        if (id == currentId || table.empty()) return nullptr;
        currentId = id;
        Screen *screen = CurrentScreen();
        UI_EVENT_MANAGER *events = eventManager ? eventManager : kitEventManager;
        // With Ctrl held, the id also goes into the queue as a help topic, behind the events
        // already waiting. Id 0 names no topic.
        if (id != 0 && screen && (screen->ShiftFlags() & SHIFT_CTRL) && events)
            events->Put(UI_EVENT(EV_HELP_STATUS_TOPIC, RAW_CODE(id)), Q_END);
        const char *found = TextOf(id);
        // An id without a text sends null, which clears the line instead of leaving the previous
        // help standing.
        UI_EVENT show(EV_STATUS_TEXT, const_cast<char *>(found));
        show.rawCode = 1;
        Event(show);
        return found ? nullptr : data;
    }
    case STB_SET_TEXT: {
        // Null reports a refusal, here and below; outside authoring mode the request is passed
        // over and data comes back.
        if (!helpEditMode || !data) return data;
        const auto *req = static_cast<const StatusTextRequest *>(data);
        // 0 marks an empty slot and -1 the end: such ids cannot be stored.
        if (req->id == emptyId || req->id == endId) return nullptr;
        auto slot = table.begin();
        // Used entries stand before the empty slots, so an id already present is found before a
        // free slot and is replaced, not entered twice. Reaching the end entry means that no slot
        // is free.
        for (; slot != table.end(); ++slot) {
            if (slot->id == endId && !slot->text) return nullptr; // full
            if (slot->id == emptyId || slot->id == req->id) break;
        }
        if (slot == table.end()) return nullptr;
        slot->text.reset();
        if (req->text) {
            slot->id = req->id;
            slot->text = std::string(req->text);
        } else {
            // A request without a text removes the entry: its slot becomes empty and the sort
            // moves it behind the used ones.
            slot->id = emptyId;
        }
        // The end entry is left out of the sort, since its id of -1 would bring it in front of the
        // positive ids.
        auto end = std::find_if(table.begin(), table.end(),
                                [](const StatusHelpEntry &e) { return e.id == endId && !e.text; });
        std::stable_sort(table.begin(), end,
                         [](const StatusHelpEntry &a, const StatusHelpEntry &b) {
                             // Ids 30, 0 and 10 end up as 10, 30 and 0, the empty slot last.
                             return SortKey(a) < SortKey(b);
                         });
        return data;
    }
    case STB_BUSY: {
        if (data) *static_cast<uint16_t *>(data) = 0;
        ++busyChar;
        // Runs through the eight characters 0xB0 to 0xB7 and starts over. After a reset to 0 the
        // increment gives 1, which lies outside the range and so also leads to the first one.
        if (busyChar < firstBusyChar || busyChar > lastBusyChar) busyChar = firstBusyChar;
        // Drawn at once and not through a redisplay, so that the mark moves even while the program
        // handles no events.
        if (display && screenID != ID_NONE && !(woFlags & WOF_NOT_PAINTED)) {
            UI_REGION r{int16_t(region.left + 2), int16_t(region.top + 2),
                        int16_t(region.right - 2), int16_t(region.bottom - 2)};
            // Only the last 20 pixels are painted, for example 578 to 598 when the line ends at
            // 600; the text to the left stays.
            r.left = int16_t(r.right - busyWidth);
            const char glyph[2] = {char(busyChar), 0};
            display->BeginPaint(screenID, r);
            display->Text(screenID, r.left, r.top, glyph, MapPalette(PM_ANY), -1, true, false, &r,
                          font);
            display->EndPaint();
        }
        return data;
    }
    default:
        return UI_WINDOW_OBJECT::Information(request, data, objectID ? objectID : objectIdentifier);
    }
}

// Skips the marks in front of a text. With a positive current id, "2!$4Text" loses the digit and
// the '!', then "$4" sets colour 4 and "Text" remains. Text shown without an id keeps its leading
// digit. The result points into the stored text and holds until that changes.
const char *STB::Displayed(int *colour) const {
    const char *shown = text.c_str();
    if (currentId > 0) {
        if (*shown >= '0' && *shown <= '9') ++shown;
        if (*shown == '!' || *shown == '%') ++shown;
    }
    if (colour) *colour = -1;
    if (shown[0] == '$' && shown[1]) {
        // The low four bits of the character give the colour: '4' is 0x34 and gives 4, ':' is 0x3A
        // and gives 10.
        if (colour) *colour = shown[1] & 0x0F;
        shown += 2;
    }
    return shown;
}

EVENT_TYPE STB::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    if (!display || (woFlags & WOF_NOT_PAINTED) || screenID == ID_NONE) {
        // The mark is cleared even though nothing is drawn, so that a hidden line does not stay
        // due for redrawing.
        woStatus &= uint16_t(~WOS_REDISPLAY);
        return ccode;
    }
    const UI_PALETTE *palette = MapPalette(PM_ANY);
    display->BeginPaint(screenID, region);
    display->Rectangle(screenID, region, palette, 1, false);
    UI_REGION inner{int16_t(region.left + 1), int16_t(region.top + 1), int16_t(region.right - 1),
                    int16_t(region.bottom - 1)};
    // Background colour for both parts, so that the fill wipes out the previous text without a
    // visible pattern.
    UI_PALETTE back = KitColours(palette->colorBackground, palette->colorBackground);
    display->Rectangle(screenID, inner, &back, 0, true);
    const int left = region.left + 3;
    int colour = -1;
    const char *shown = Displayed(&colour);
    // Built even when the text names no colour; the -1 is then turned away below, where the line's
    // own palette is used.
    UI_PALETTE coloured = KitColours(uint16_t(colour), palette->colorBackground);
    display->Text(screenID, left, region.top + 1, shown, colour < 0 ? palette : &coloured, -1,
                  false, false, &inner, font);
    woStatus &= uint16_t(~WOS_REDISPLAY);
    display->EndPaint();
    return ccode;
}
