// The message window and its presenter.
#include "ui/error_win.h"

#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/clock.h"
#include "platform/screen/screen.h"

#include <cctype>

namespace {

// Colours of the message window: a dark blue title bar with white text over a light grey body.
constexpr uint16_t kBody = 7, kInk = 0, kTitleBar = 1, kTitleInk = 15;

UI_PALETTE Colours(uint16_t foreground, uint16_t background) {
    UI_PALETTE p;
    p.colorForeground = foreground;
    p.colorBackground = background;
    return p;
}

// The message's text, wrapped already, one line every lineHeight pixels.
class MessageTextField : public UI_WINDOW_OBJECT {
public:
    MessageTextField(const MessageLayout &l)
        : UI_WINDOW_OBJECT(l.textLeft, l.textTop, l.textWidth, l.textHeight, 0, WOAF_NON_CURRENT),
          lines(l.lines), lineHeight(l.lineHeight) {
        font = int16_t(l.font);
        woFlags = WOF_NON_SELECTABLE;
        woStatus |= WOS_DISPLAY_OBJECT;
    }
    EVENT_TYPE DrawItem(const UI_EVENT &, EVENT_TYPE ccode) override {
        if (!display) return ccode;
        UI_PALETTE ink = Colours(kInk, kBody);
        for (size_t i = 0; i < lines.size(); i++)
            display->Text(screenID, region.left, region.top + int(i) * lineHeight + 2,
                          lines[i].c_str(), &ink, -1, false, false, nullptr, font);
        return ccode;
    }
    std::vector<std::string> lines;
    int lineHeight;
};

// A button that sends its answer code as an event.
class MessageButtonObject : public UI_WINDOW_OBJECT {
public:
    MessageButtonObject(const MessageButtonPlace &p, int cellWidth, int cellHeight)
        : UI_WINDOW_OBJECT(p.column * cellWidth, p.line * cellHeight, p.button.width * cellWidth,
                           cellHeight),
          value(p.button.value) {
        text = p.button.label;
        userFlags = 0x221;
    }
    EVENT_TYPE Event(const UI_EVENT &event) override {
        EVENT_TYPE ccode = MapEvent(event);
        if (ccode == KIT_EVENT_LEFT_DOWN || ccode == KIT_EVENT_SELECT) {
            if (eventManager) eventManager->Put(UI_EVENT(value));
            return ccode;
        }
        return UI_WINDOW_OBJECT::Event(event);
    }
    EVENT_TYPE DrawItem(const UI_EVENT &, EVENT_TYPE ccode) override {
        if (!display) return ccode;
        UI_PALETTE face = Colours(kInk, kBody);
        display->Rectangle(screenID, region, &face, 1, false);
        // The label's marked letter is underlined; the '&' itself is not shown.
        std::string shown;
        KitHotKey(text, &shown);
        int x = region.left + (region.Width() - display->TextWidth(shown.c_str(), font)) / 2;
        int y = region.top + (region.Height() - display->TextHeight(shown.c_str(), font)) / 2;
        KitHotKeyText(this, x, y, text, kInk, region);
        return ccode;
    }
    int16_t value;
};

} // namespace

ERROR_WIN::ERROR_WIN(const MessageLayout &l, int cw, int ch)
    : UIW_WINDOW(l.left * cw, l.top * ch, l.windowCols * cw, l.windowLines * ch, WOF_BORDER,
                 ERROR_WIN_ADVANCED_FLAGS),
      titleHeight(ch) {
    text = l.title;
    paletteTable[0] = {ID_WINDOW, PM_ANY, Colours(kInk, kBody)};
    paletteTable[1] = {ID_END, PM_ANY, Colours(0, 0)};
    paletteMapTable = paletteTable;
    AddObject(new MessageTextField(l));
    for (const MessageButtonPlace &p : l.buttons) {
        AddObject(new MessageButtonObject(p, cw, ch));
        buttonValues.push_back(p.button.value);
    }
}

EVENT_TYPE ERROR_WIN::Event(const UI_EVENT &event) {
    if (IsAnswerCode(event.type)) {
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return event.type;
    }
    if (event.type == KIT_EVENT_KEY && event.rawCode == MESSAGE_KEY_ESC && eventManager)
        eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
    // A button's marked letter answers with it, alone or with Alt: a message box has nothing
    // to type into.
    if (event.type == KIT_EVENT_KEY && eventManager) {
        char letter = KitAltLetter(event.rawCode);
        unsigned char typed = uint8_t(event.rawCode & 0xFF);
        if (!letter && std::isalnum(typed)) letter = char(std::tolower(typed));
        for (UI_WINDOW_OBJECT *o = First(); letter && o; o = o->Next())
            if (auto *button = dynamic_cast<MessageButtonObject *>(o);
                button && KitHotKey(button->text) == letter) {
                eventManager->Put(UI_EVENT(button->value));
                return KIT_EVENT_SELECT;
            }
    }
    // Enter answers with the first button, as a kit button that is current would.
    if (MapEvent(event) == KIT_EVENT_SELECT && !buttonValues.empty() && eventManager) {
        eventManager->Put(UI_EVENT(buttonValues.front()));
        return KIT_EVENT_SELECT;
    }
    return UIW_WINDOW::Event(event);
}

EVENT_TYPE ERROR_WIN::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    UIW_WINDOW::DrawItem(event, ccode);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    UI_REGION bar = ClientRegion();
    bar.bottom = int16_t(bar.top + titleHeight - 1);
    UI_PALETTE barColours = Colours(kTitleInk, kTitleBar);
    display->Rectangle(screenID, bar, &barColours, 0, true);
    display->Text(screenID, bar.left + 4, bar.top, text.c_str(), &barColours, -1, false);
    return ccode;
}

MessageMetrics KitMessagePresenter::Metrics() {
    MessageMetrics m;
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d) return m;
    m.cellWidth = d->cellWidth;
    m.cellHeight = d->cellHeight;
    m.screenWidth = d->columns;
    m.screenHeight = d->lines;
    // The flag 0x1000 on the font asks for the width of the text as one line.
    m.textWidth = [d](const char *t, int f) { return d->TextWidth(t, f & 0x0FFF); };
    m.textHeight = [d](const char *t, int f) { return d->TextHeight(t, f & 0x0FFF); };
    return m;
}

void KitMessagePresenter::Open(const MessageRecord &, const MessageLayout &layout) {
    UI_WINDOW_MANAGER *wm = UI_WINDOW_OBJECT::windowManager;
    MessageMetrics m = Metrics();
    window = new ERROR_WIN(layout, m.cellWidth, m.cellHeight);
    window->woStatus |= WOS_SAVE_UNDER;
    front = wm ? wm->Front() : nullptr;
    frontWasTemporary = front && (front->woAdvancedFlags & WOAF_TEMPORARY);
    if (front) front->woAdvancedFlags &= uint16_t(~WOAF_TEMPORARY);
    if (wm) wm->Add(window);
    ErrorBeep();
}

int KitMessagePresenter::Get(UI_EVENT &event, uint16_t flags) {
    UI_EVENT_MANAGER *em = UI_WINDOW_OBJECT::eventManager;
    if (!em) return KIT_GET_NO_INPUT;
    int got = em->Get(event, flags);
    // A self-closing message polls: let the screen wait a moment in between, so the loop does
    // not spin and a virtual clock moves on towards the time-out.
    if (got == KIT_GET_EMPTY)
        if (Screen *screen = CurrentScreen()) screen->Wait(ProgramClock().NowMs() + 10);
    return got;
}

void KitMessagePresenter::Dispatch(const UI_EVENT &event) {
    if (UI_WINDOW_MANAGER *wm = UI_WINDOW_OBJECT::windowManager) wm->Event(event);
}

bool KitMessagePresenter::IsOpen() {
    UI_WINDOW_MANAGER *wm = UI_WINDOW_OBJECT::windowManager;
    return window && wm && wm->Index(window) >= 0;
}

void KitMessagePresenter::Close() {
    UI_WINDOW_MANAGER *wm = UI_WINDOW_OBJECT::windowManager;
    if (IsOpen()) wm->Close(window);
    window = nullptr;
    // The front window of before gets its temporary flag back, if it is still there.
    if (front && wm && wm->Index(front) >= 0 && frontWasTemporary)
        front->woAdvancedFlags |= WOAF_TEMPORARY;
    front = nullptr;
}

void ErrorBeep() {
    if (Screen *screen = CurrentScreen()) {
        screen->Beep(200, 100);
        screen->Beep(0, 0);
    }
}

void UseKitMessageWindow(MY_ERROR_SYSTEM *system) {
    static KitMessagePresenter presenter;
    (system ? system : messageSystem)->presenter = &presenter;
}
