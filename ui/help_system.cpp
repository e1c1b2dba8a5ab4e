// The help system and the help window.
#include "ui/help_system.h"

#include "document/message_table.h"
#include "document/program_events.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/frame.h"
#include "platform/kit/language.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/help_dialogs.h"
#include "ui/help_editor.h"
#include "ui/help_topics.h"
#include "ui/message.h"
#include "ui/program_options.h"
#include "ui/status_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Keeps one help window and shows topics in it. DisplayHelp picks a topic from a context or from
// the asking object and its parents, sends it to the window as EV_HELP_SHOW, adds the window to
// the manager and, unless a help loop is already running, handles events itself until the window
// is no longer in front. ShowTopic loads the page, records the topic in the history and updates
// the title and fields. Back and search queue a further EV_HELP_SHOW instead of loading a page
// themselves. The window is reused, so the current topic, search position and history outlast a
// close.
UI_HELP_SYSTEM *kitHelpSystem = nullptr;
int16_t helpModalActive = 0;

namespace {

constexpr int MESSAGE_HELP_REPLACED = 190;    // file name, kept name
constexpr int MESSAGE_HELP_UNAVAILABLE = 191; // file name

// These numbers are looked up with Get in the window loaded from the resource, so they have to
// agree with it.
constexpr uint16_t CONTROL_BACK = 381;
constexpr uint16_t CONTROL_SEARCH_NEXT = 383;
constexpr uint16_t CONTROL_TOPIC = 384;
constexpr uint16_t CONTROL_EDIT_BAR = 342;
constexpr uint16_t CONTROL_STATUS_HELP = 106;
constexpr uint16_t CONTROL_POSITION = 254;
constexpr uint16_t CONTROL_PAGE = 390;

// Takes a control out of its window and deletes it with its children.
void RemoveControl(UI_WINDOW_OBJECT *control) {
    if (!control) return;
    // The owner's list has to let go of the control before the delete, or it would keep a pointer
    // to freed memory.
    if (auto *owner = dynamic_cast<UIW_WINDOW *>(control->parent)) owner->SubtractObject(control);
    delete control;
}

// Both versions cast to unsigned char first, because tolower is undefined for the negative values
// a plain char can hold.
void Lower(char *text) {
    for (; *text; ++text)
        *text = char(std::tolower(static_cast<unsigned char>(*text)));
}
void Lower(std::string &text) {
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
}

// The text of a topic as a title: without its level digit and chapter mark.
std::string TopicTitle(const char *text) {
    // At most one digit and one mark are dropped, in that order: "2!Files" gives "Files", and
    // "Files" stays as it is. The text must not be null.
    if (*text >= '0' && *text <= '9') ++text;
    if (*text == '!' || *text == '%') ++text;
    return text;
}

} // namespace

HELP_WINDOW::HELP_WINDOW(ZIL_STORAGE *storage) : UIW_WINDOW("HELP_WINDOW", storage) {
    woStatus |= WOS_SAVE_UNDER;
    woAdvancedFlags |= WOAF_NO_DESTROY; // closing only takes it off the screen
    // The position field of a new window shows no link target yet.
    lastLinkTopic = 0;
    // Used when the resource has no control 390. Otherwise that control only marks the place: its
    // region is copied before the control is deleted, and the page is created there.
    UI_REGION pageRegion{4, 26, 547, 365};
    if (UI_WINDOW_OBJECT *place = Get(CONTROL_PAGE)) {
        pageRegion = place->relative;
        RemoveControl(place);
    }
    page = new HWINDOW(pageRegion.left, pageRegion.top, pageRegion.Width(), pageRegion.Height());
    AddObject(page);
    // The field pointers are set only in help-authoring mode. Otherwise they stay null, which
    // SetFieldText accepts, so ShowTopic and the caret and link events need no mode check.
    if (helpEditMode) {
        topicField = Get(CONTROL_TOPIC);
        positionField = Get(CONTROL_POSITION);
        statusHelpField = Get(CONTROL_STATUS_HELP);
    } else {
        RemoveControl(Get(CONTROL_TOPIC));
        RemoveControl(Get(CONTROL_EDIT_BAR));
    }
    // There is neither an earlier topic nor a search hit yet. ShowTopic and SearchNext enable the
    // two buttons when there is one.
    EnableControl(CONTROL_BACK, false);
    EnableControl(CONTROL_SEARCH_NEXT, false);
    if (display) {
        CentreOnDisplay();
        region = relative;
    }
}

HELP_WINDOW::~HELP_WINDOW() = default;

// The text is stored even while the window is off the screen; only the drawing needs a screen ID.
void HELP_WINDOW::SetFieldText(UI_WINDOW_OBJECT *field, const char *text) {
    if (!field) return;
    field->Information(I_SET_TEXT, const_cast<char *>(text));
    if (screenID != ID_NONE) field->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

void HELP_WINDOW::EnableControl(uint16_t number, bool enable) {
    UI_WINDOW_OBJECT *control = Get(number);
    if (!control) return;
    // The old flags are kept for comparison, so that a call which changes nothing does not redraw
    // the control.
    uint16_t old = control->woFlags;
    if (enable)
        control->woFlags &= uint16_t(~WOF_NON_SELECTABLE);
    else
        control->woFlags |= WOF_NON_SELECTABLE;
    if (old != control->woFlags && screenID != ID_NONE)
        control->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

// Reads the pages from searchPosition + 1 upwards and stops at the first hit, without wrapping
// round. After a hit on 135 the next search starts at 136; after a miss the position returns to 0.
// Topic 0 is not searched, which lets found == 0 mean "nothing found". Elements are compared one
// at a time, so a phrase split over two of them is not matched.
void HELP_WINDOW::SearchNext() {
    if (eventManager) eventManager->Event(UI_EVENT(HELP_POINTER_BUSY), E_MOUSE);
    std::string needle = searchText;
    int found = 0;
    for (int topic = searchPosition + 1; topic < HELP_TOPIC_COUNT && !found; ++topic) {
        if (!HelpIndexEntry(topic)) continue;
        HelpPageContent texts;
        HelpReadPage(topic, texts, true);
        for (auto *e = static_cast<hlp_element *>(texts.elements.First()); e && !found;
             e = e->Next()) {
            std::string text = e->text;
            // Only the page text is lowered here. The search text was lowered by CMD_HELP_SEARCH,
            // and code that sets it another way has to do the same.
            if (!caseSensitive) Lower(text);
            if (text.find(needle) != std::string::npos) found = topic;
        }
    }
    if (eventManager) eventManager->Event(UI_EVENT(HELP_POINTER_NORMAL), E_MOUSE);
    if (found) {
        searchPosition = int16_t(found);
        EnableControl(CONTROL_SEARCH_NEXT, true);
        // The topic goes through the queue without HELP_NO_HISTORY, so ShowTopic records the hit
        // and Back can return from it.
        if (eventManager) eventManager->Put(UI_EVENT(EV_HELP_SHOW, RAW_CODE(found)), Q_END);
    } else {
        EnableControl(CONTROL_SEARCH_NEXT, false);
        searchPosition = 0;
        if (Screen *screen = CurrentScreen()) screen->Beep(200, 100);
    }
}

void HELP_WINDOW::ShowTopic(RAW_CODE code) {
    // Bit 15 is a flag and not part of the number: 0x8064 means topic 100, shown without a history
    // entry.
    int16_t topic = int16_t(code & 0x7FFF);
    // Asking for the topic already shown neither reloads the page nor adds a second history entry;
    // just the title and fields below are set again.
    if (topic != currentHelpTopic) {
        EnableControl(CONTROL_SEARCH_NEXT, searchPosition != 0);
        SetFieldText(positionField, "");
        page->Event(UI_EVENT(EV_HELP_SHOW, RAW_CODE(topic)));
        currentHelpTopic = topic;
        if (!(code & HELP_NO_HISTORY) && kitHelpSystem) kitHelpSystem->Record(topic);
        // Has to follow Record, which may bring the count to 2. One entry is the topic on show
        // itself, so going back takes two.
        EnableControl(CONTROL_BACK, kitHelpSystem && kitHelpSystem->historyCount >= 2);
    }
    // Read after the page has handled EV_HELP_SHOW, since both sources belong to the page now
    // loaded. The status-help text stands in when the page has no title of its own.
    std::string title = page->page.title[0] ? page->page.title : TopicTitle(page->statusHelpText);
    text = title;
    for (UI_ELEMENT *e = support.First(); e; e = e->Next())
        if (auto *t = dynamic_cast<UIW_TITLE *>(e)) {
            t->text = title;
            if (screenID != ID_NONE)
                t->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
        }
    if (topicField) {
        auto *field = dynamic_cast<UIW_WINDOW *>(topicField);
        // The topic field can be a window whose first child holds the number; without such a child
        // the control itself takes the text.
        UI_WINDOW_OBJECT *number = field && field->First() ? field->First() : topicField;
        SetFieldText(number, std::to_string(topic).c_str());
    }
    SetFieldText(statusHelpField, page->statusHelpText);
}

EVENT_TYPE HELP_WINDOW::Event(const UI_EVENT &event) {
    switch (event.type) {
    case EV_HELP_SHOW:
    case EV_HELP_STATUS_TOPIC:
        ShowTopic(event.rawCode);
        return event.type;
    case EV_HELP_CLOSE:
        if (helpEditMode) page->Event(UI_EVENT(EV_HELP_SHOW, RAW_CODE(0xFFFF)));
        // The close is queued, so this handler returns before the window is taken off the screen.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return event.type;
    case CMD_HELP_BACK: {
        // Back has already dropped the topic being left. HELP_NO_HISTORY keeps ShowTopic from
        // recording the target again, which would make repeated steps back stick at the same
        // topic.
        int topic = kitHelpSystem ? kitHelpSystem->Back() : -1;
        if (topic >= 0 && eventManager)
            eventManager->Put(UI_EVENT(EV_HELP_SHOW, RAW_CODE(topic | HELP_NO_HISTORY)), Q_END);
        return event.type;
    }
    case KIT_EVENT_CANCEL:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return event.type;
    case CMD_HELP_TOPICS:
        // An existing topic tree is put up again and refreshed, so there is no second one.
        if (helpTopicsWindow) {
            if (windowManager) windowManager->Add(helpTopicsWindow);
            helpTopicsWindow->Event(UI_EVENT(EV_REFRESH));
        } else if (windowManager) {
            windowManager->Add(new INDEX_WINDOW);
        }
        return event.type;
    case CMD_HELP_SEARCH:
        if (RunSearchWindow(this)) {
            // A new search starts from the first topic whatever page is on show. The text is
            // lowered once here, to match what SearchNext does to the page texts.
            searchPosition = 0;
            if (!caseSensitive) Lower(searchText);
            SearchNext();
        }
        return event.type;
    case CMD_HELP_SEARCH_NEXT:
        SearchNext();
        return event.type;
    case CMD_HELP_SAVE_PAGE:
        page->SavePage(currentHelpTopic);
        return event.type;
    case CMD_HELP_VIEW_MODE:
        // Leaving edit mode turns the cursor device off before the page handles the command. When
        // the page is not being edited the command does nothing.
        if (page->editMode) {
            page->editMode = 0;
            if (eventManager) eventManager->Event(UI_EVENT(EV_DEVICE_OFF), E_CURSOR);
            page->Event(event);
        }
        return event.type;
    case CMD_HELP_EDIT_MODE:
        page->editMode = 1;
        page->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
        return event.type;
    case EV_HELP_CARET: {
        char line[40];
        std::snprintf(line, sizeof line, " l:%02d c:%02d / %02d", event.position.line,
                      event.position.column, int(event.rawCode));
        SetFieldText(positionField, line);
        return event.type;
    }
    case EV_HELP_LINK: {
        int16_t topic = int16_t(event.rawCode);
        // The field is redrawn only when the link target changes, not on every report of the same
        // one. Topic 0 means no link and empties the field.
        if (topic != lastLinkTopic) {
            lastLinkTopic = topic;
            char line[40] = "";
            if (topic) std::snprintf(line, sizeof line, " Index = %4d", topic);
            SetFieldText(positionField, line);
        }
        return event.type;
    }
    case KIT_EVENT_DEINITIALISE:
        if (helpTopicsWindow) {
            INDEX_WINDOW *tree = helpTopicsWindow;
            // The tree goes together with the help window, and has to leave the manager before it
            // is deleted.
            if (windowManager && windowManager->Index(tree) >= 0) windowManager->Subtract(tree);
            delete tree;
        }
        return UIW_WINDOW::Event(event);
    default:
        break;
    }
    // Checked ahead of the cancel mapping and the base class, so that the page being edited gets
    // the undo key first.
    if (event.type == KIT_EVENT_KEY && event.rawCode == HELP_KEY_UNDO && page->editMode)
        return page->Event(event);
    if (event.type == KIT_EVENT_KEY && MapEvent(event) == KIT_EVENT_CANCEL) {
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return KIT_EVENT_CANCEL;
    }
    return UIW_WINDOW::Event(event);
}

UI_HELP_SYSTEM::UI_HELP_SYSTEM(ZIL_STORAGE *storage, UI_WINDOW_MANAGER *windowManager,
                               uint16_t defaultContext)
    : storage(storage), windowManager(windowManager) {
    (void)defaultContext;
    texts = new ZIL_LANGUAGE("UI_HELP_SYSTEM", storage);
    std::string backup;
    HelpOpenResult opened = HelpOpenFile(HelpFileNameFor(languageCode), &backup);
    if (opened == HELP_OPEN_REPLACED)
        MY_ERROR_SYSTEM::ReportError(messageSystem, MESSAGE_HELP_REPLACED, helpFileName.c_str(),
                                     backup.c_str());
    else if (opened == HELP_OPEN_UNUSABLE)
        MY_ERROR_SYSTEM::ReportError(messageSystem, MESSAGE_HELP_UNAVAILABLE, helpFileName.c_str());
    // Clearing the member makes DisplayHelp return 0 from then on. The parameter of the same name
    // is unchanged, so the help window below is still built from its resource.
    if (!HelpFileUsable()) this->storage = nullptr;
    for (int i = 0; i < 2; ++i)
        if (const char *label = MessageText(77 + i)) helpArrowTexts[i] = label;
    historyCount = 0;
    // DisplayHelp does not ask for topic 0, so the first topic shown differs from this value and
    // its page gets loaded.
    currentHelpTopic = 0;
    helpWindow = new HELP_WINDOW(storage);
    // The hook reads kitHelpSystem at the time of the call, so a request does nothing while that
    // pointer is null.
    statusHelpRequest = [](UI_WINDOW_OBJECT *object, uint16_t context) {
        if (kitHelpSystem)
            kitHelpSystem->DisplayHelp(kitHelpSystem->windowManager, context, object);
    };
}

UI_HELP_SYSTEM::~UI_HELP_SYSTEM() {
    // Cleared first, so that no object can ask for help while the system is being taken down.
    statusHelpRequest = nullptr;
    delete texts;
    HelpCloseFile();
    if (windowManager && helpWindow && windowManager->Index(helpWindow) >= 0)
        windowManager->Subtract(helpWindow);
    delete helpWindow;
}

void UI_HELP_SYSTEM::Record(int16_t topic) {
    // A full history loses its oldest entry: 30 entries move down by one and the new topic takes
    // the last place. The ranges overlap, which is why this is memmove.
    if (historyCount == HELP_HISTORY_SIZE) {
        std::memmove(history, history + 1, sizeof history[0] * (HELP_HISTORY_SIZE - 1));
        --historyCount;
    }
    history[historyCount++] = topic;
}

int UI_HELP_SYSTEM::Back() {
    if (historyCount < 2) return -1;
    // The entry of the topic being left is dropped and the one before it stays as the current one.
    // With 100, 120, 130 the first call returns 120, the second 100 and the third -1.
    --historyCount;
    return history[historyCount - 1];
}

EVENT_TYPE UI_HELP_SYSTEM::DisplayHelp(UI_WINDOW_MANAGER *manager, uint16_t helpContext,
                                       UI_WINDOW_OBJECT *object) {
    if (!manager || !storage || !helpWindow || !helpTopicSource->Available()) return 0;
    uint16_t topic = helpContext;
    // The nearest context wins: for a button with context 0 in a window with context 240, the
    // topic is 240.
    for (UI_WINDOW_OBJECT *o = object; !topic && o; o = o->parent)
        topic = o->helpContext;
    if (!topic) topic = HELP_DEFAULT_TOPIC;
    UI_EVENT show(EV_HELP_SHOW, RAW_CODE(topic));
    show.data = object;

    UI_WINDOW_OBJECT *front = nullptr;
    uint16_t frontTemporary = 0;
    if (object && !helpModalActive && manager->Front() != helpWindow) {
        front = manager->Front();
        if (front) {
            // The window in front is without its temporary mark while help runs. The bit is
            // remembered by itself, so only that bit is put back afterwards.
            frontTemporary = front->woAdvancedFlags & WOAF_TEMPORARY;
            front->woAdvancedFlags &= uint16_t(~WOAF_TEMPORARY);
        }
    }
    // The topic is loaded before the window is added, so it comes up with the right page.
    helpWindow->Event(show);
    manager->Add(helpWindow);
    EVENT_TYPE answer = manager->Index(helpWindow) >= 0 ? EV_HELP_SHOW : 0;
    // A request made from inside the loop, such as a right click or a step in the topic field,
    // ends here. The loop already running carries on with the new topic.
    if (helpModalActive) return answer;

    helpModalActive = 1;
    UI_EVENT_MANAGER *events = manager->eventManager;
    while (events && manager->Front() == helpWindow) {
        UI_EVENT event;
        int got = events->Get(event, Q_BLOCK);
        // No input can come any more (a script has run out): the help stays as it is.
        if (got == KIT_GET_NO_INPUT) break;
        if (got != KIT_GET_OK) continue;
        // A request to end the program ends the help first and is left for the main loop.
        if (event.type == KIT_EVENT_EXIT || event.type == KIT_EVENT_EXIT_FUNCTION ||
            event.type == KIT_EVENT_EXIT_AGREED) {
            manager->Subtract(helpWindow);
            events->Put(event, Q_BEGIN);
            break;
        }
        if (helpWindow->MapEvent(event) == KIT_EVENT_RIGHT_DOWN &&
            !helpWindow->region.Contains(event.position)) {
            // A right click on another window's object asks for that object's help.
            for (UI_WINDOW_OBJECT *w = manager->Front(); w; w = w->Next())
                if (!(w->woFlags & WOF_NON_SELECTABLE) && w->region.Contains(event.position)) {
                    // The frontmost selectable window under the pointer gets the click. If it asks
                    // for help through statusHelpRequest, DisplayHelp is entered again and just
                    // changes the topic.
                    w->Event(event);
                    break;
                }
            continue;
        }
        manager->Event(event);
    }
    helpModalActive = 0;
    // The window may have been closed during the loop, so the manager is asked before the pointer
    // is used.
    if (front && manager->Index(front) >= 0) front->woAdvancedFlags |= frontTemporary;
    return answer;
}

EVENT_TYPE HelpCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    // Other codes pass through untouched; these four mean that the field's value is to be shown.
    if (ccode != L_VALUE_STEPPED_UP && ccode != L_VALUE_STEPPED_DOWN && ccode != KIT_EVENT_SELECT &&
        ccode != KIT_EVENT_NON_CURRENT)
        return ccode;
    auto *field = dynamic_cast<UIW_INTEGER *>(object);
    if (!field) return ccode;
    int topic = field->value;
    if ((ccode == L_VALUE_STEPPED_UP || ccode == L_VALUE_STEPPED_DOWN) && !HelpIndexEntry(topic)) {
        // Steps on to the next topic that has a page.
        UI_WINDOW_OBJECT::eventManager->Event(UI_EVENT(HELP_POINTER_BUSY), E_MOUSE);
        int step = ccode == L_VALUE_STEPPED_UP ? 1 : -1;
        // The field has already made its own step, so the search goes on from there. Stepping up
        // from 100 gives 101; if the next page is 105, the field is set to 105. When none is
        // found, the value stays.
        for (int t = topic + step; t >= 0 && t < HELP_TOPIC_COUNT - 1; t += step)
            if (HelpIndexEntry(t)) {
                topic = t;
                field->SetValue(int16_t(t));
                break;
            }
    }
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Event(UI_EVENT(HELP_POINTER_NORMAL), E_MOUSE);
    if (kitHelpSystem)
        kitHelpSystem->DisplayHelp(UI_WINDOW_OBJECT::windowManager, uint16_t(topic), field);
    return ccode;
}
