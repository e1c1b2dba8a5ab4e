// The message system: record lookup, formatting, and the loop that waits for the answer.
#include "ui/message.h"

#include <cstdio>
#include <map>
#include <memory>

#include "platform/kit/storage.h"

namespace {

// Milliseconds one empty poll of the scripted answerer lets pass.
constexpr int64_t kIdlePollMs = 10;
// Hundredths of a second in a day, for a wait that runs over midnight.
constexpr int32_t kDayHundredths = 8640000;

MY_ERROR_SYSTEM defaultSystem;

std::unique_ptr<ZIL_TIME> startTimeHolder, clockHolder;

UI_EVENT EscEvent() {
    return UI_EVENT(KIT_EVENT_KEY, MESSAGE_KEY_ESC);
}

std::string Signature(const MessageArgument *args, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; i++)
        s += args[i].type;
    return s;
}

bool SignatureFits(const std::string &wanted, const std::string &given) {
    if (wanted.size() != given.size()) return false;
    for (size_t i = 0; i < wanted.size(); i++)
        if (!MessageArgumentFits(wanted[i], given[i])) return false;
    return true;
}

// Hundredths from start to now, counting a wait across midnight as the time it really took.
int32_t Elapsed(const ZIL_TIME &now, const ZIL_TIME &start) {
    int32_t d = now - start;
    return d < 0 ? d + kDayHundredths : d;
}

} // namespace

MY_ERROR_SYSTEM *messageSystem = &defaultSystem;
uint16_t messageTimeout = 500;
ZIL_TIME *messageStartTime = nullptr;
ZIL_TIME *messageClock = nullptr;

void ScriptedMessagePresenter::Open(const MessageRecord &record, const MessageLayout &layout) {
    openedRecord = record;
    openedLayout = layout;
    open = true;
    idleUntilMs = -1;
}

int ScriptedMessagePresenter::Get(UI_EVENT &event, uint16_t flags) {
    const bool wait = !(flags & Q_NO_BLOCK);
    for (;;) {
        if (script.empty()) {
            if (wait || !clock) {
                event = EscEvent();
                return KIT_GET_OK;
            }
            clock->Advance(kIdlePollMs);
            return KIT_GET_EMPTY;
        }
        Step step = script.front();
        if (step.kind == Step::ANSWER) {
            script.pop_front();
            event = UI_EVENT(step.code);
            return KIT_GET_OK;
        }
        if (step.kind == Step::ESC) {
            script.pop_front();
            event = EscEvent();
            return KIT_GET_OK;
        }
        int64_t now = ProgramClock().NowMs();
        if (idleUntilMs < 0) idleUntilMs = now + int64_t(step.code) * 10;
        if (wait) {
            ProgramClock().SleepUntilMs(idleUntilMs);
        } else if (now < idleUntilMs) {
            if (clock) clock->Advance(kIdlePollMs);
            return KIT_GET_EMPTY;
        }
        script.pop_front();
        idleUntilMs = -1;
        if (!wait) return KIT_GET_EMPTY;
    }
}

void ScriptedMessagePresenter::Dispatch(const UI_EVENT &event) {
    if (MessageWindowCloses(event)) open = false;
}

MY_ERROR_SYSTEM::MY_ERROR_SYSTEM() = default;

MY_ERROR_SYSTEM::MY_ERROR_SYSTEM(const char *fileName) : ownsStorage(true) {
    auto *own = new ZIL_STORAGE(fileName, UIS_READ);
    if (own->storageError != ZIL_STORAGE_OK) {
        delete own;
        own = nullptr;
    }
    storage = own;
}

MY_ERROR_SYSTEM::~MY_ERROR_SYSTEM() {
    if (ownsStorage) delete storage;
}

int16_t MY_ERROR_SYSTEM::Report(MY_ERROR_SYSTEM *system, int n, const MessageArgument *args,
                                size_t count) {
    if (!system) system = messageSystem;
    // 1. The time stamps of the self-closing messages.
    if (!messageStartTime) {
        startTimeHolder = std::make_unique<ZIL_TIME>();
        clockHolder = std::make_unique<ZIL_TIME>();
        messageStartTime = startTimeHolder.get();
        messageClock = clockHolder.get();
    }
    // 2. and 3. The record; without a resource file the program's own.
    const uint16_t number = uint16_t(n & 0x7FFF);
    const bool selfClosing = (n & MESSAGE_SELF_CLOSING) && messageTimeout != 0xFFFF;
    ZIL_STORAGE *storage = system->storage;
    if (!storage && !system->ownsStorage) storage = kitResourceStorage;
    MessageRecord record;
    bool found = number != 0 && (storage ? LoadMessageRecord(*storage, number, &record)
                                         : BuiltInMessageRecord(number, &record));
    if (!found) return ANSWER_NONE;

    // 4. The text, checked against the record's argument types.
    Shown shown{int16_t(number), "", "", ANSWER_CANCEL, true};
    char text[512];
    std::vector<std::string> pieces;
    shown.argumentsFit =
        FormatMessageText(record.format.c_str(), args, count, text, sizeof text, &pieces);
    if (!record.signature.empty() && !SignatureFits(record.signature, Signature(args, count)))
        shown.argumentsFit = false;
    if (!shown.argumentsFit)
        std::fprintf(stderr, "message %u: the arguments (%s) do not fit the record (%s)\n",
                     unsigned(number), Signature(args, count).c_str(), record.signature.c_str());
    shown.message = text;
    for (size_t i = 0; i < pieces.size(); i++)
        shown.text += (i ? " " : "") + pieces[i];

    // 5. and 6. The window, in front of all others.
    MessagePresenter *presenter = system->presenter ? system->presenter : &system->scripted;
    MessageLayout layout = LayoutMessage(record, text, presenter->Metrics());
    presenter->Open(record, layout);
    messageStartTime->Import();

    // 7. The answer is the last button code taken from the queue before the window left.
    int16_t answer = ANSWER_CANCEL;
    do {
        UI_EVENT event;
        if (selfClosing) {
            int got = presenter->Get(event, Q_NO_BLOCK);
            if (got == KIT_GET_NO_INPUT) break;
            if (got != KIT_GET_OK) {
                messageClock->Import();
                if (Elapsed(*messageClock, *messageStartTime) > int32_t(messageTimeout)) {
                    *messageStartTime = *messageClock;
                    presenter->Dispatch(EscEvent());
                }
                continue;
            }
        } else if (presenter->Get(event, Q_BLOCK) != KIT_GET_OK) {
            // The screen can never deliver input again: the window is given up as closed.
            break;
        }
        if (IsAnswerCode(event.type)) answer = event.type;
        presenter->Dispatch(event);
    } while (presenter->IsOpen());

    // 8. Done.
    presenter->Close();
    shown.answer = answer;
    // The transcript keeps the recent messages only, so a long run does not grow without end.
    if (system->transcript.size() >= 1000) system->transcript.erase(system->transcript.begin());
    system->transcript.push_back(shown);
    return answer;
}

void MY_ERROR_SYSTEM::Script(std::initializer_list<int16_t> answers) {
    for (int16_t a : answers)
        scripted.Answer(a);
}

void MY_ERROR_SYSTEM::Reset() {
    scripted.script.clear();
    transcript.clear();
}

int MY_ERROR_SYSTEM::Count(int16_t n) const {
    int count = 0;
    for (const Shown &s : transcript)
        count += s.number == n;
    return count;
}
