// Numbered messages: MY_ERROR_SYSTEM::ReportError shows message n with the caller's arguments in
// a message window in front of all others, waits until the window closes and returns the code
// of the pressed button.
//
// The record (text, icon, title, buttons, argument types) comes from the resource storage's
// directory "~UI_ERROR"; before a resource file is open, from the records the program carries.
// What shows the window and delivers the operator's events is a MessagePresenter: the kit's
// message window in the running program, a scripted answerer in tests and in runs without a
// screen. The loop that decides the answer, and the self-closing of messages whose number has
// bit 15 set, are the same for both.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "document/answers.h"
#include "platform/kit/event.h"
#include "platform/kit/time.h"
#include "platform/screen/clock.h"
#include "ui/message_format.h"
#include "ui/message_record.h"

class ZIL_STORAGE;

// Bit of the message number that makes the window close by itself.
inline constexpr int MESSAGE_SELF_CLOSING = 0x8000;
// The key Esc as the keyboard delivers it (scan code 1, character 27).
inline constexpr RAW_CODE MESSAGE_KEY_ESC = 0x011B;

// What the message window does with an event that reaches it: a button's answer code or Esc
// closes it. (The kit's window then gets KIT_EVENT_CLOSE at the front of the queue.)
inline bool MessageWindowCloses(const UI_EVENT &event) {
    return IsAnswerCode(event.type) ||
           (event.type == KIT_EVENT_KEY && event.rawCode == MESSAGE_KEY_ESC);
}

// Shows one message window and delivers the events while it is up.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // The display's cell and screen sizes and text measures, for the layout.
    virtual MessageMetrics Metrics() = 0;
    // Puts the window up in front of all others (with its save-under and the error beep).
    virtual void Open(const MessageRecord &record, const MessageLayout &layout) = 0;
    // The next event as UI_EVENT_MANAGER::Get gives it (flags Q_BLOCK or Q_NO_BLOCK).
    virtual int Get(UI_EVENT &event, uint16_t flags) = 0;
    // Hands the event to the window manager.
    virtual void Dispatch(const UI_EVENT &event) = 0;
    // True while the message window is in the window manager's list.
    virtual bool IsOpen() = 0;
    // Takes the window down if it is still up and gives the front window back its state.
    virtual void Close() = 0;
};

// A presenter without a screen: its events come from a script. Each scripted answer code
// arrives as that button's event; Esc closes the window; an idle step lets time pass. With the
// script used up, a waiting Get closes the window as the operator would with Esc, so that a run
// without a screen never hangs; a Get without waiting reports an empty queue and advances the
// clock given (if any) by 10 ms, as a screen poll would let time pass.
class ScriptedMessagePresenter : public MessagePresenter {
public:
    struct Step {
        enum Kind { ANSWER, ESC, IDLE } kind;
        int16_t code = 0; // ANSWER: the answer code; IDLE: hundredths of a second
    };
    std::deque<Step> script;
    VirtualClock *clock = nullptr; // advanced while the script idles; null: real waits
    MessageMetrics metrics;
    // What was opened, last first out.
    MessageRecord openedRecord;
    MessageLayout openedLayout;

    void Answer(int16_t code) { script.push_back({Step::ANSWER, code}); }
    void Esc() { script.push_back({Step::ESC, 0}); }
    void Idle(int16_t hundredths) { script.push_back({Step::IDLE, hundredths}); }

    MessageMetrics Metrics() override { return metrics; }
    void Open(const MessageRecord &record, const MessageLayout &layout) override;
    int Get(UI_EVENT &event, uint16_t flags) override;
    void Dispatch(const UI_EVENT &event) override;
    bool IsOpen() override { return open; }
    void Close() override { open = false; }

private:
    bool open = false;
    int64_t idleUntilMs = -1;
};

class MY_ERROR_SYSTEM {
public:
    // What one call showed (a transcript for tests and for the log of runs without a screen).
    struct Shown {
        int16_t number;
        std::string text;    // the arguments as the message's conversions show them, by spaces
        std::string message; // the whole formatted text
        int16_t answer;
        bool argumentsFit; // the caller's arguments matched the record
    };

    // Uses the kit's default resource storage (kitResourceStorage at the time of each call).
    MY_ERROR_SYSTEM();
    // Opens the file read-only as a storage of its own; storage stays null when it can't.
    explicit MY_ERROR_SYSTEM(const char *fileName);
    ~MY_ERROR_SYSTEM();
    MY_ERROR_SYSTEM(const MY_ERROR_SYSTEM &) = delete;
    MY_ERROR_SYSTEM &operator=(const MY_ERROR_SYSTEM &) = delete;

    // The storage that holds the records; null with the default one: then kitResourceStorage.
    ZIL_STORAGE *storage = nullptr;
    // What shows the windows; null: the system's own scripted answerer.
    MessagePresenter *presenter = nullptr;

    // Shows message n (the record number is n & 0x7FFF; bit 15 closes the window by itself
    // after messageTimeout) with the arguments its record's format takes. Returns the answer
    // code, or ANSWER_NONE when there is no such record.
    template <class... Args>
    static int16_t ReportError(MY_ERROR_SYSTEM *system, int n, const Args &...args) {
        const MessageArgument list[] = {MessageArgument::From(args)..., MessageArgument{}};
        return Report(system, n, list, sizeof...(Args));
    }
    static int16_t Report(MY_ERROR_SYSTEM *system, int n, const MessageArgument *args,
                          size_t count);

    // The scripted answerer's next answers, in order (see ScriptedMessagePresenter).
    void Script(std::initializer_list<int16_t> answers);
    ScriptedMessagePresenter &Scripted() { return scripted; }
    // Forgets the transcript and the script.
    void Reset();
    const std::vector<Shown> &Transcript() const { return transcript; }
    // How many times message n was shown.
    int Count(int16_t n) const;

private:
    bool ownsStorage = false;
    ScriptedMessagePresenter scripted;
    std::vector<Shown> transcript;
};

// The program's message system; never null.
extern MY_ERROR_SYSTEM *messageSystem;

// Self-closing: hundredths of a second a message with bit 15 stays up; 0xFFFF switches
// self-closing off.
extern uint16_t messageTimeout;
// When the current message window opened, and the time last read while it waited. Built by the
// first message.
extern ZIL_TIME *messageStartTime;
extern ZIL_TIME *messageClock;
