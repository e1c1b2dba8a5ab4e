// The dialogs of the help window, the page editor's dialogs and the topic tree.
#include "ui/help_dialogs.h"

#include "document/program_events.h"
#include "platform/gfx/font.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pcx.h"
#include "platform/kit/button.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/storage.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/file_dialog.h"
#include "ui/help_system.h"
#include "ui/help_topics.h"
#include "ui/run_modal.h"

#include <algorithm>
#include <cstring>

// Runs the modal dialogs of the help window and its page editor, and shows the help topics as a
// tree that opens and closes. The dialogs share HELP_DIALOG: a constructor copies the target's
// values into the controls, Apply copies them back on OK, and a false from Apply keeps the dialog
// open. The tree window parses the topic source's texts, walks them to find which entries are
// visible and makes one button for each. Chapter marks live in the topic source, so the tree is
// rebuilt from there after a change.
INDEX_WINDOW *helpTopicsWindow = nullptr;

namespace {

// Controls of the dialogs.
constexpr uint16_t SEARCH_TEXT = 380, SEARCH_CASE = 381;
// The same numbers recur from dialog to dialog; each is looked up only inside its own window, so
// they do not clash.
constexpr uint16_t MTEXT_PREV = 380, MTEXT_NEXT = 381;
constexpr uint16_t TEXT_KIND_TEXT = 380, TEXT_KIND_PICTURE = 381;
constexpr uint16_t TEXT_GROUP_TEXT = 21, TEXT_GROUP_PICTURE = 20;
constexpr uint16_t TEXT_COLOURS = 550, TEXT_FONTS = 551, TEXT_LINE_HEIGHT = 552;
constexpr uint16_t TREE_LIST = 105;
// The option buttons of the element dialog send these.
constexpr EVENT_TYPE TEXT_CHOOSE_TEXT = 12016, TEXT_CHOOSE_PICTURE = 12017;
constexpr EVENT_TYPE TEXT_BROWSE = 12018;
constexpr uint16_t EDIT_TOPIC = 381, EDIT_CHAPTER = 384, EDIT_LEVEL = 385, EDIT_TITLE = 380;

// Cuts text that is too long: a buffer of 80 keeps 79 characters and the closing zero. The size
// must be at least 1, since size - 1 would wrap at 0.
void Copy(char *to, size_t size, const std::string &from) {
    std::strncpy(to, from.c_str(), size - 1);
    to[size - 1] = 0;
}

// Takes over a dialog fresh from new; callers do not touch it afterwards. Without a window manager
// it is deleted here and the result is false, as nothing could run it.
bool Run(UI_WINDOW_OBJECT *owner, UIW_WINDOW *dialog) {
    if (!UI_WINDOW_OBJECT::windowManager) {
        delete dialog;
        return false;
    }
    dialog->woStatus |= WOS_SAVE_UNDER;
    UI_WINDOW_OBJECT::windowManager->AddCentred(dialog);
    return RunModal(owner, dialog) != 0;
}

// Climbs to the topmost window, so that a dialog opened from a page is owned by the whole window
// and not by the page inside it. Null gives null.
UI_WINDOW_OBJECT *RootOf(UI_WINDOW_OBJECT *o) {
    while (o && o->parent)
        o = o->parent;
    return o;
}

// The current item of a list as its index, -1 when none.
int CurrentItem(const UIW_WINDOW *list) {
    int i = 0;
    for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next(), ++i)
        if (o == list->Current()) return i;
    return -1;
}

} // namespace

HELP_DIALOG::HELP_DIALOG(const char *name) : UIW_WINDOW(name) {}

EVENT_TYPE HELP_DIALOG::Event(const UI_EVENT &event) {
    // Commands from 10000 up are taken as they stand; only lower event types are mapped to a
    // logical event first.
    EVENT_TYPE ccode = event.type >= 10000 ? event.type : MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_SELECT: // Enter acts as the OK button
        // Enter does not apply anything itself. CMD_OK comes back through the queue and takes the
        // same path as the button.
        if (eventManager) eventManager->Put(UI_EVENT(CMD_OK), Q_END);
        return ccode;
    case CMD_OK:
        if (Apply()) Close();
        return ccode;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        Close();
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// Makes the field current in its direct parent only; when it sits in a group, that is the group
// and not the dialog.
void HELP_DIALOG::Focus(UI_WINDOW_OBJECT *field) {
    if (!field) return;
    auto *owner = dynamic_cast<UIW_WINDOW *>(field->parent);
    if (owner) KitSetCurrent(owner, field);
}

void HELP_DIALOG::Close() {
    if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
}

std::string HELP_DIALOG::Text(uint16_t number) const {
    std::string text;
    if (UI_WINDOW_OBJECT *o = Get(number)) o->Information(I_GET_TEXT, &text);
    return text;
}

void HELP_DIALOG::SetText(uint16_t number, const std::string &text) {
    if (UI_WINDOW_OBJECT *o = Get(number))
        o->Information(I_SET_TEXT, const_cast<char *>(text.c_str()));
}

bool HELP_DIALOG::Checked(uint16_t number) const {
    UI_WINDOW_OBJECT *o = Get(number);
    return o && (o->woStatus & WOS_SELECTED);
}

void HELP_DIALOG::Check(uint16_t number, bool on) {
    if (UI_WINDOW_OBJECT *o = Get(number)) {
        if (on)
            o->woStatus |= WOS_SELECTED;
        else
            o->woStatus &= uint16_t(~WOS_SELECTED);
    }
}

// An integer field gives its number directly. Other controls go through their text, where an empty
// or non-numeric one counts as 0, as does a missing control.
int HELP_DIALOG::Value(uint16_t number) const {
    if (auto *field = dynamic_cast<UIW_INTEGER *>(Get(number))) return field->value;
    return std::atoi(Text(number).c_str());
}

void HELP_DIALOG::SetValue(uint16_t number, int value) {
    if (auto *field = dynamic_cast<UIW_INTEGER *>(Get(number)))
        field->SetValue(int16_t(value));
    else
        SetText(number, std::to_string(value));
}

// The search: text and case sensitivity of the help window.
SEARCH_WINDOW::SEARCH_WINDOW(HELP_WINDOW *w) : HELP_DIALOG("HELP_SEARCH"), target(w) {
    SetText(SEARCH_TEXT, target->searchText);
    Check(SEARCH_CASE, target->caseSensitive != 0);
    Focus(Get(SEARCH_TEXT));
}
bool SEARCH_WINDOW::Apply() {
    Copy(target->searchText, sizeof target->searchText, Text(SEARCH_TEXT));
    target->caseSensitive = Checked(SEARCH_CASE) ? 1 : 0;
    return true;
}

MTEXT_WINDOW::MTEXT_WINDOW(HWINDOW *p) : HELP_DIALOG("HELP_MTEXT_WIN"), target(p) {
    if (UI_WINDOW_OBJECT *o = Get("TITLE")) o->Information(I_SET_TEXT, target->page.title);
    if (UI_WINDOW_OBJECT *o = Get("SHORTHELP")) o->Information(I_SET_TEXT, target->statusHelpText);
    Check(MTEXT_PREV, target->page.prevArrow != 0);
    Check(MTEXT_NEXT, target->page.nextArrow != 0);
    Focus(Get("TITLE"));
}
bool MTEXT_WINDOW::Apply() {
    std::string title, shortHelp;
    if (UI_WINDOW_OBJECT *o = Get("TITLE")) o->Information(I_GET_TEXT, &title);
    if (UI_WINDOW_OBJECT *o = Get("SHORTHELP")) o->Information(I_GET_TEXT, &shortHelp);
    Copy(target->page.title, sizeof target->page.title, title);
    Copy(target->statusHelpText, sizeof target->statusHelpText, shortHelp);
    target->page.prevArrow = Checked(MTEXT_PREV) ? 1 : 0;
    target->page.nextArrow = Checked(MTEXT_NEXT) ? 1 : 0;
    return true;
}

// Fills the controls from the element. The choice between text and picture is kept in the picture
// member and reaches the element only in Apply, so Esc leaves the element unchanged.
TEXT_WINDOW::TEXT_WINDOW(hlp_element *e) : HELP_DIALOG("HELP_TEXT_WIN"), target(e) {
    if (auto *fonts = dynamic_cast<UIW_WINDOW *>(Get(TEXT_FONTS))) {
        for (int f = 0; f < UI_DISPLAY::FONT_COUNT; ++f) {
            // Fonts that are not loaded get no item, so position and font number can differ. If
            // font 1 is missing, the second item is font 2; numberID keeps the real number for
            // Apply.
            if (display && !GfxGetFont(display->fontTable[f].font)) continue;
            auto *item = new UIW_BUTTON(0, 0, 12, ("Font " + std::to_string(f)).c_str(), 0);
            item->font = int16_t(f);
            item->numberID = uint16_t(f);
            fonts->AddObject(item);
            if (f == target->font) fonts->SetCurrent(item);
        }
    }
    if (auto *colours = dynamic_cast<UIW_WINDOW *>(Get(TEXT_COLOURS))) {
        // Colours go by position instead: the low four bits select the item, so 0x1C makes item 12
        // current. Apply reads the position back with CurrentItem.
        int n = 0;
        for (UI_WINDOW_OBJECT *o = colours->First(); o; o = o->Next(), ++n)
            if (n == (target->colour & 0x0F)) colours->SetCurrent(o);
    }
    SetValue(TEXT_LINE_HEIGHT, target->lineHeight);
    // The element's text is a file name only when it is a picture, so only then is it offered in
    // the name field.
    if (UI_WINDOW_OBJECT *o = Get("NAME"))
        o->Information(I_SET_TEXT, target->type == HELP_REC_PICTURE ? target->text : nullptr);
    picture = target->type == HELP_REC_PICTURE;
    Check(TEXT_KIND_TEXT, !picture);
    Check(TEXT_KIND_PICTURE, picture);
    Groups();
}
EVENT_TYPE TEXT_WINDOW::Event(const UI_EVENT &event) {
    switch (event.type) {
    case TEXT_BROWSE:
        Browse();
        return event.type;
    case TEXT_CHOOSE_TEXT:
    case TEXT_CHOOSE_PICTURE:
        picture = event.type == TEXT_CHOOSE_PICTURE;
        Groups();
        Redisplay();
        return event.type;
    default:
        return HELP_DIALOG::Event(event);
    }
}
// Writes the chosen kind into the element. A list without a current item, or a line height of 0 or
// less, leaves the old value in place.
bool TEXT_WINDOW::Apply() {
    if (!picture) {
        target->type = HELP_REC_TEXT;
        if (auto *fonts = dynamic_cast<UIW_WINDOW *>(Get(TEXT_FONTS)))
            if (fonts->Current()) target->font = int16_t(fonts->Current()->numberID);
        if (auto *colours = dynamic_cast<UIW_WINDOW *>(Get(TEXT_COLOURS))) {
            int n = CurrentItem(colours);
            if (n >= 0) target->colour = int16_t(n);
        }
        int height = Value(TEXT_LINE_HEIGHT);
        if (height > 0) target->lineHeight = int16_t(height);
        // A text element carries no picture, so hot spots, picture data and image are dropped
        // together.
        target->hotSpots.Destroy();
        target->pictureData.clear();
        target->image = GfxImage{};
        return true;
    }
    std::string name;
    if (UI_WINDOW_OBJECT *o = Get("NAME")) o->Information(I_GET_TEXT, &name);
    target->type = HELP_REC_PICTURE;
    Copy(target->text, sizeof target->text, name);
    TakePicture(name);
    return true;
}

// Runs the shared file dialog in a loop of its own. That dialog is only added to the window
// manager and taken out again, never deleted here, because other callers use the same object.
void TEXT_WINDOW::Browse() {
    UI_WINDOW_OBJECT *nameField = Get("NAME");
    if (!fileDialog || !windowManager || !eventManager || !nameField) return;
    std::string name;
    nameField->Information(I_GET_TEXT, &name);
    fileDialog->Open("Bild");
    fileDialog->SetPathAndFilter(name.c_str(), "*.pcx");
    windowManager->Add(fileDialog);
    char chosen[80] = "";
    bool ok = false;
    // CMD_OK does not end the loop. It records the selection and queues the close; the loop ends
    // once the window manager has handled that and the dialog is out of its list.
    while (windowManager->Index(fileDialog) >= 0) {
        UI_EVENT event;
        // When no event can be had, nobody could close the dialog any more, so it is taken out by
        // hand.
        if (eventManager->Get(event, Q_BLOCK) != KIT_GET_OK) {
            windowManager->Subtract(fileDialog);
            break;
        }
        if (event.type == CMD_OK) {
            fileDialog->GetSelection(chosen, sizeof chosen);
            ok = true;
            eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        }
        // When the program is ending, the method leaves at once without touching the name field
        // again.
        if (ModalLoopEndsForExit(fileDialog, windowManager->Event(event))) return;
    }
    if (!ok) return;
    nameField->Information(I_SET_TEXT, chosen);
    if (nameField->screenID != ID_NONE)
        nameField->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}
// The old picture goes first, so a file that cannot be read leaves the element with no picture
// rather than with one that does not match its name.
void TEXT_WINDOW::TakePicture(const std::string &name) {
    target->pictureData.clear();
    target->image = GfxImage{};
    GfxImage image;
    if (GfxReadPcx(name, image, nullptr) == 0 && !image.data.empty()) target->SetPicture(image);
}
// Sets the flag on both groups each time, so switching back makes the other group selectable
// again.
void TEXT_WINDOW::Groups() {
    for (auto [number, on] :
         {std::pair{TEXT_GROUP_TEXT, !picture}, std::pair{TEXT_GROUP_PICTURE, picture}})
        if (UI_WINDOW_OBJECT *g = Get(number)) {
            if (on)
                g->woFlags &= uint16_t(~WOF_NON_SELECTABLE);
            else
                g->woFlags |= WOF_NON_SELECTABLE;
        }
}
void TEXT_WINDOW::Redisplay() {
    if (screenID != ID_NONE) DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

bool RunSearchWindow(HELP_WINDOW *window) {
    return Run(window, new SEARCH_WINDOW(window));
}

bool RunPageTextWindow(HWINDOW *page) {
    return Run(RootOf(page), new MTEXT_WINDOW(page));
}

bool RunTextWindow(HWINDOW *page, hlp_element *element) {
    return Run(RootOf(page), new TEXT_WINDOW(element));
}

// Splits a stored text into level, chapter mark and title. "3!Printing" gives level 2, mark '!'
// and title "Printing"; the digit counts from 1, the level from 0. A mark is recognised only after
// a digit from 1 to 9. Null text gives an entry with nothing but its topic.
HelpTreeEntry HelpParseTreeEntry(int16_t topic, const char *text) {
    HelpTreeEntry e;
    e.topic = topic;
    if (!text) return e;
    if (*text >= '1' && *text <= '9') {
        e.hasDigit = true;
        e.level = *text - '1';
        ++text;
        if (*text == '!' || *text == '%') e.mark = *text++;
    } else if (*text == '0') {
        ++text; // counts as a page of level 0
    }
    e.title = text;
    return e;
}

// Returns the indices of the visible entries. open[n] says whether level n is shown just now; '%'
// opens the level below a chapter and '!' closes it. With "1!A", "2B", "1%C", "2D" and level 0
// open, B is skipped and the result is 0, 2, 3. The caller's array is changed on the way.
std::vector<size_t> HelpTreeWalk(const std::vector<HelpTreeEntry> &entries, size_t from,
                                 bool open[10]) {
    std::vector<size_t> shown;
    for (size_t i = from; i < entries.size(); ++i) {
        const HelpTreeEntry &e = entries[i];
        // A skipped chapter must not touch the flags. Under a closed chapter "1!", a "2%" entry is
        // hidden, and its open mark does not bring out the "3" entries behind it.
        if (e.hasDigit && !open[e.level]) continue;
        shown.push_back(i);
        if (e.mark) {
            if (e.level + 1 < 10) open[e.level + 1] = e.mark == '%';
            // The deeper levels are closed again, so a subchapter opened in an earlier chapter
            // does not show entries in this one.
            if (e.level + 2 < 10) open[e.level + 2] = false;
            if (e.level + 3 < 10) open[e.level + 3] = false;
        }
    }
    return shown;
}

namespace {
std::vector<HelpTreeEntry> TreeEntries() {
    std::vector<HelpTreeEntry> out;
    for (auto [topic, text] : helpTopicSource->Entries())
        out.push_back(HelpParseTreeEntry(topic, text));
    return out;
}

// Hot-key marks of a title are not shown.
std::string ButtonText(const HelpTreeEntry &e) {
    std::string title;
    for (char c : e.title)
        if (c != '&') title += c;
    return title;
}

// A click or Enter on an entry of the tree is its OK.
EVENT_TYPE TreeCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    // The button travels in the event's data; INDEX_WINDOW::Event needs it to know which entry was
    // meant.
    if (ccode == KIT_EVENT_SELECT && UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(CMD_OK, object), Q_END);
    return ccode;
}
} // namespace

// Reads a picture stored as width and height, two 16-bit words with the low byte first, then one
// byte per pixel. On false the image is left as it was.
bool LoadIndexImage(const char *name, DIRECTORY_IMAGE &image) {
    ZIL_STORAGE *storage = kitResourceStorage;
    const ZIL_STORAGE_ENTRY *entry =
        storage ? storage->Find(ZIL_DIRECTORY_BITMAP, name, ZIL_CLASS_IMAGE) : nullptr;
    if (!entry || entry->length < 4) return false;
    const uint8_t *data = storage->Data(*entry);
    uint16_t w = uint16_t(data[0] | data[1] << 8), h = uint16_t(data[2] | data[3] << 8);
    // The pixels must lie wholly inside the entry: 16 by 16 needs 260 bytes. The product is taken
    // in 32 bits, where even 65535 by 65535 plus 4 does not overflow.
    if (uint32_t(w) * h + 4 > entry->length) return false;
    image.width = w;
    image.height = h;
    image.pixels.assign(reinterpret_cast<const char *>(data + 4), size_t(w) * h);
    return true;
}

// The order matters: the list must be found before Fill can add to it. The buttons keep pointers
// into images, so the pictures have to live as long as they do.
INDEX_WINDOW::INDEX_WINDOW() : UIW_WINDOW("HILFETHEMEN") {
    LoadIndexImage("help1", images[0]);
    LoadIndexImage("help2", images[1]);
    LoadIndexImage("help3", images[2]);
    list = dynamic_cast<UIW_VT_LIST *>(Get(TREE_LIST));
    helpTopicsWindow = this;
    Fill(false);
}

// The global is cleared only if it still names this window, so a newer tree window stays
// registered.
INDEX_WINDOW::~INDEX_WINDOW() {
    if (helpTopicsWindow == this) helpTopicsWindow = nullptr;
}

int INDEX_WINDOW::SelectedIndex() const {
    return list ? CurrentItem(list) : -1;
}

// Keeps shown in step with the list: shown[i] is the topic of button i, and both are shortened and
// extended together. A refill keeps the buttons in front of the current one and rebuilds the rest;
// without a current item everything is rebuilt.
void INDEX_WINDOW::Fill(bool refill) {
    if (!list) return;
    std::vector<HelpTreeEntry> entries = TreeEntries();
    // Only level 0 starts open; the other flags are false.
    bool open[10] = {true};
    size_t from = 0;
    int selected = refill ? SelectedIndex() : -1;
    if (selected >= 0) {
        // The buttons in front of the selected one stay; the walk starts at its entry.
        for (int i = 0; i < 5; ++i)
            open[i] = true;
        // The topic is saved first, because the loop below removes its entry from shown too. With
        // 10 buttons and number 4 selected, 9 down to 4 are deleted and 0 to 3 remain.
        int16_t topic = shown[size_t(selected)];
        while (int(shown.size()) > selected) {
            UI_WINDOW_OBJECT *last = list->Last();
            list->SubtractObject(last);
            delete last;
            shown.pop_back();
        }
        // The walk counts all entries, hidden ones included, so the button's index cannot serve as
        // its start.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].topic == topic) from = i;
    } else {
        while (UI_WINDOW_OBJECT *o = list->First()) {
            list->SubtractObject(o);
            delete o;
        }
        shown.clear();
    }
    for (size_t i : HelpTreeWalk(entries, from, open)) {
        const HelpTreeEntry &e = entries[i];
        // Levels 1 to 4 are indented three columns each, so level 2 starts at column 6.
        int indent = e.level >= 1 && e.level <= 4 ? 3 * e.level : e.level;
        // '!' is a closed chapter, '%' an open one, and no mark means a page.
        const DIRECTORY_IMAGE *image = e.mark == '!'   ? &images[0]
                                       : e.mark == '%' ? &images[1]
                                                       : &images[2];
        auto *button = new DIRECTORY_BUTTON(ButtonText(e), image, indent, TreeCallback);
        button->numberID = uint16_t(e.topic);
        list->AddObject(button);
        shown.push_back(e.topic);
    }
    Refresh();
}

// Matches buttons to currentHelpTopic through shown, so it may run only while both have the same
// length.
void INDEX_WINDOW::Refresh() {
    if (!list) return;
    int i = 0;
    for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next(), ++i) {
        if (shown[size_t(i)] == currentHelpTopic) {
            o->woStatus |= WOS_SELECTED;
            list->Choose(i);
        } else {
            o->woStatus &= uint16_t(~WOS_SELECTED);
        }
    }
    if (screenID != ID_NONE) DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

EVENT_TYPE INDEX_WINDOW::Event(const UI_EVENT &event) {
    switch (event.type) {
    case EV_REFRESH:
        Refresh();
        return event.type;
    case CMD_OK: {
        auto *button = static_cast<UI_WINDOW_OBJECT *>(event.data);
        // The data pointer counts as a button only if it is found in this list; a CMD_OK from
        // elsewhere is dropped before anything is read through it.
        if (!list || !button || list->Index(button) < 0) return event.type;
        int16_t topic = int16_t(button->numberID);
        HelpTreeEntry e;
        for (auto [id, text] : helpTopicSource->Entries())
            if (id == topic) e = HelpParseTreeEntry(id, text);
        // Must come before Fill(true), which starts rebuilding at the current item.
        list->SetCurrent(button);
        if (e.mark) {
            // A chapter flips between closed and open. Fill(true) then deletes this button, so
            // only the copied topic is used from here on.
            helpTopicSource->SetMark(topic, e.mark == '!' ? '%' : '!');
            currentHelpTopic = topic;
            Fill(true);
        } else if (kitHelpSystem) {
            kitHelpSystem->DisplayHelp(windowManager, uint16_t(topic), nullptr);
        }
        return event.type;
    }
    default:
        break;
    }
    EVENT_TYPE ccode = MapEvent(event);
    // Esc closes the tree as it closes the help window.
    if (event.type == KIT_EVENT_KEY && ccode == KIT_EVENT_CANCEL) {
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return ccode;
    }
    if (ccode == KIT_EVENT_RIGHT_DOWN && helpEditMode && list) {
        int i = 0;
        for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next(), ++i)
            if (o->region.Contains(event.position)) {
                // Made current first, since the refill starts there. The refill also deletes this
                // button, so the method returns instead of going on with the loop.
                list->SetCurrent(o);
                Run(this, new INDEX_EDIT(shown[size_t(i)]));
                Fill(true);
                return ccode;
            }
    }
    return UIW_WINDOW::Event(event);
}

INDEX_EDIT::INDEX_EDIT(int16_t t) : HELP_DIALOG("INDEX_EDIT"), topic(t) {
    HelpTreeEntry e = HelpParseTreeEntry(t, helpTopicSource->Text(t));
    SetValue(EDIT_TOPIC, t);
    Check(EDIT_CHAPTER, e.mark != 0);
    const char *text = helpTopicSource->Text(t);
    // Shows the digit as stored, counting from 1: '3' & 7 is 3, while the parsed level would be 2.
    SetValue(EDIT_LEVEL, text ? (text[0] & 7) : 0);
    std::string title;
    for (char c : e.title)
        if (c != '&') title += c;
    SetText(EDIT_TITLE, title);
}

EVENT_TYPE INDEX_EDIT::Event(const UI_EVENT &event) {
    if (event.type == CMD_HELP_SEARCH_NEXT) {
        // Removes the entry of the number shown.
        helpTopicSource->SetText(int16_t(Value(EDIT_TOPIC)), nullptr);
        Close();
        return event.type;
    }
    return HELP_DIALOG::Event(event);
}

// Builds the stored text from the fields, for example "3!Printing". The level may be at most that
// of the entry before, or one deeper if that entry is a chapter: after "2!X" up to 3, after "2X"
// up to 2. The first entry is held to 1.
bool INDEX_EDIT::Apply() {
    auto entries = helpTopicSource->Entries();
    int bound = 1;
    int old = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != topic) continue;
        old = entries[i].second ? entries[i].second[0] & 7 : 0;
        if (i > 0 && entries[i - 1].second) {
            const char *before = entries[i - 1].second;
            // The first character is tested before the second is read, so an empty text is not
            // read past its end.
            bool chapter = before[0] && (before[1] == '!' || before[1] == '%');
            bound = (before[0] & 7) + (chapter ? 1 : 0);
        }
        break;
    }
    int d = Value(EDIT_LEVEL);
    // A level that is too deep falls back to the old one, not to the limit; anything below 1 then
    // becomes 1.
    if (d > bound) d = old;
    if (d < 1) d = 1;
    std::string text(1, char('0' + d));
    // A chapter is saved as closed, even if it was open before.
    if (Checked(EDIT_CHAPTER)) text += '!';
    text += Text(EDIT_TITLE);
    // When the topic source refuses the text, the beep sounds and false keeps the dialog open with
    // its fields as typed.
    if (!helpTopicSource->SetText(int16_t(Value(EDIT_TOPIC)), text.c_str())) {
        if (Screen *screen = CurrentScreen()) screen->Beep(1000, 100);
        return false;
    }
    return true;
}
