// The headless screen and its input script.
#include "platform/screen/headless.h"

#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/screen/bios_keys.h"
#include "platform/screen/png.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Turns script text into a list of steps and plays it back against a virtual clock. AddScript and
// the Push methods append to the list; Pump plays from next onwards until it has handed over an
// input or signal step, or until a wait puts dueMs ahead of the clock. Wait then moves the clock
// to dueMs, or to the caller's limit if that comes first, so that the following Pump can go on.
// The text trace lives in variables shared by all screens, with traceClock telling which screen
// owns it.
bool ParseNumber(const std::string &word, long &value) {
    if (word.empty()) return false;
    char *end = nullptr;
    // Base 0 accepts decimal and 0x hex, and also reads a leading zero as octal: 010 is 8.
    value = std::strtol(word.c_str(), &end, 0);
    // The number must fill the whole word, so "12x" is refused.
    return end && *end == 0;
}

bool ParseButton(std::istringstream &in, uint8_t &button) {
    std::string word;
    // A missing word means the left button; an unknown one returns false and leaves button as it
    // was.
    if (!(in >> word)) return button = MOUSE_LEFT, true;
    if (word == "left") return button = MOUSE_LEFT, true;
    if (word == "right") return button = MOUSE_RIGHT, true;
    if (word == "middle") return button = MOUSE_MIDDLE, true;
    return false;
}

// The text trace of the screen that keeps one.
std::FILE *textTrace = nullptr;
// Also marks the owner: only the screen whose clock this is writes beep and snapshot lines, and
// closes the file when it ends.
VirtualClock *traceClock = nullptr;

std::string TraceText(const char *text) {
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        // Escaping control bytes keeps each record on one line even when the drawn text holds a
        // line feed.
        if (*p < 0x20 || *p == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", *p);
            out += escape;
        } else if (*p < 0x80) {
            out += char(*p);
        } else { // the code page is Latin-1
            // Latin-1 values equal the Unicode code points, so two UTF-8 bytes are enough: 0xE9
            // becomes 0xC3 0xA9.
            out += char(0xC0 | *p >> 6);
            out += char(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

void TraceDrawnText(int font, int x, int y, int width, int height, const char *text,
                    uint16_t colour) {
    if (!textTrace) return;
    std::fprintf(textTrace, "text %lld %d %d %d %d %d %u %s\n",
                 static_cast<long long>(traceClock ? traceClock->NowMs() : 0), x, y, width, height,
                 font, unsigned(colour), TraceText(text).c_str());
    // Flushed line by line, so the trace is complete up to this text if the program ends abruptly.
    std::fflush(textTrace);
}

} // namespace

HeadlessScreen::HeadlessScreen() {
    // The program clock now points into this object, so the destructor has to take it out again.
    SetProgramClock(&clock);
    exhausted = [] {
        std::fprintf(stderr,
                     "j8cut: the input script has ended while the program waits for input\n");
        std::exit(3);
    };
}

HeadlessScreen::~HeadlessScreen() {
    // Only the owner ends the trace. The observer goes first, so no drawn text is sent to a closed
    // file.
    if (traceClock == &clock) {
        GfxSetTextObserver(nullptr);
        std::fclose(textTrace);
        textTrace = nullptr;
        traceClock = nullptr;
    }
    // Another clock or screen may have been installed since; it then stays in place.
    if (&ProgramClock() == &clock) SetProgramClock(nullptr);
    if (CurrentScreen() == this) SetCurrentScreen(nullptr);
}

// The tone is only recorded: the virtual clock does not move on by its duration.
void HeadlessScreen::Beep(int frequencyHz, int durationMs) {
    beeps.emplace_back(frequencyHz, durationMs);
    if (textTrace && traceClock == &clock) {
        std::fprintf(textTrace, "beep %lld %d %d\n", static_cast<long long>(clock.NowMs()),
                     frequencyHz, durationMs);
        std::fflush(textTrace);
    }
}

void HeadlessScreen::Flush() {
    int top, bottom;
    // There is no display to update, so the damaged range is fetched and dropped.
    if (GfxSurface *s = GfxScreen()) s->TakeDamage(top, bottom);
    ++flushes;
}

bool HeadlessScreen::AddScript(const std::string &text, std::string *error) {
    // Steps gather here and join the queue only after the last line has parsed, which is what
    // leaves the queue untouched on an error.
    std::vector<Step> added;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    uint8_t buttons = 0; // buttons held as the script goes, for down and up
    // Carries on from the last mouse step still waiting to be played, so a button held there stays
    // held in the new text.
    for (size_t i = next; i < steps.size(); ++i)
        if (steps[i].kind == MOUSE) buttons = steps[i].buttons;
    auto fail = [&](const std::string &why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the carriage return of a CR LF line ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t hash = line.find('#');
        // A line starting with "type " keeps its '#', which is then a character to type and not a
        // comment.
        std::string body = line.substr(0, line.rfind("type ", 0) == 0 ? std::string::npos : hash);
        std::istringstream in(body);
        std::string verb;
        if (!(in >> verb)) continue;
        Step s{};
        std::string a, b;
        long v1 = 0, v2 = 0;
        if (verb == "key") {
            if (!(in >> a) || !ParseNumber(a, v1) || v1 <= 0 || v1 > 0xFFFF)
                return fail("key needs a code");
            s.kind = KEY;
            s.code = uint16_t(v1);
            if (in >> b) {
                if (!ParseNumber(b, v2) || v2 < 0 || v2 > 0xFF) return fail("bad shift flags");
                s.shift = uint8_t(v2);
            }
            added.push_back(s);
        } else if (verb == "break") {
            s.kind = KEY;
            s.code = 0x0000;
            s.shift = SHIFT_CTRL;
            added.push_back(s);
        } else if (verb == "type") {
            std::string rest = body.substr(5);
            for (unsigned char c : rest) {
                uint16_t code = BiosCodeForCharacter(c);
                if (!code) return fail(std::string("no key types '") + char(c) + "'");
                // Must start false: a tab has a key code but is not in the character table, so the
                // lookup does not set it.
                bool shifted = false;
                BiosScanForCharacter(c, shifted);
                Step k{};
                k.kind = KEY;
                k.code = code;
                k.shift = shifted ? SHIFT_LEFT : 0;
                added.push_back(k);
            }
        } else if (verb == "shift") {
            if (!(in >> a) || !ParseNumber(a, v1) || v1 < 0 || v1 > 0xFF)
                return fail("bad shift flags");
            s.kind = SHIFT;
            s.code = uint16_t(v1);
            added.push_back(s);
        } else if (verb == "move" || verb == "down" || verb == "up" || verb == "click") {
            if (!(in >> a >> b) || !ParseNumber(a, v1) || !ParseNumber(b, v2) || v1 < -32768 ||
                v1 > 32767 || v2 < -32768 || v2 > 32767)
                return fail(verb + " needs X and Y");
            uint8_t button = 0;
            if (verb != "move" && !ParseButton(in, button)) return fail("unknown button");
            s.kind = MOUSE;
            s.x = int16_t(v1);
            s.y = int16_t(v2);
            // The held buttons go into every mouse step, so a move between down and up is a drag.
            if (verb == "down" || verb == "click") buttons |= button;
            if (verb == "up") buttons &= uint8_t(~button);
            s.buttons = buttons;
            added.push_back(s);
            // A click is two steps at one position, pressed and released, and Pump hands them over
            // in separate calls.
            if (verb == "click") {
                buttons &= uint8_t(~button);
                s.buttons = buttons;
                added.push_back(s);
            }
        } else if (verb == "wheel") {
            if (!(in >> a) || !ParseNumber(a, v1) || v1 < -100 || v1 > 100)
                return fail("wheel needs notches");
            s.kind = WHEEL;
            // Wheel steps carry their notches in ms, not a time; Pump reads them back from there.
            s.ms = v1;
            added.push_back(s);
        } else if (verb == "wait") {
            if (!(in >> a) || !ParseNumber(a, v1) || v1 < 0) return fail("wait needs milliseconds");
            s.kind = WAIT;
            s.ms = v1;
            added.push_back(s);
        } else if (verb == "signal") {
            if (!(in >> a) || !ParseNumber(a, v1) || v1 < 1 || v1 > 64)
                return fail("signal needs a signal number");
            s.kind = SIGNAL;
            s.code = uint16_t(v1);
            added.push_back(s);
        } else if (verb == "snapshot") {
            if (!(in >> s.name)) return fail("snapshot needs a file name");
            s.kind = SNAPSHOT;
            added.push_back(s);
        } else {
            return fail("unknown step \"" + verb + "\"");
        }
        std::string extra;
        // The type step is exempt because its text was taken from body, and in has read only the
        // verb.
        if (verb != "type" && (in >> extra)) return fail("unexpected \"" + extra + "\"");
    }
    steps.insert(steps.end(), added.begin(), added.end());
    return true;
}

bool HeadlessScreen::LoadScriptFile(const std::string &path, std::string *error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open the input script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!AddScript(text.str(), &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

void HeadlessScreen::PushKey(uint16_t code, uint8_t shift) {
    Step s{};
    s.kind = KEY;
    s.code = code;
    s.shift = shift;
    steps.push_back(s);
}

void HeadlessScreen::PushMouse(int16_t x, int16_t y, uint8_t buttons) {
    Step s{};
    s.kind = MOUSE;
    s.x = x;
    s.y = y;
    s.buttons = buttons;
    steps.push_back(s);
}

void HeadlessScreen::PushWait(int64_t ms) {
    Step s{};
    s.kind = WAIT;
    s.ms = ms;
    steps.push_back(s);
}

void HeadlessScreen::Pump() {
    // Shift flags that came with a key are held until the next step.
    if (restoreShift) {
        SetShiftFlags(savedShift);
        restoreShift = false;
    }
    while (next < steps.size() && clock.NowMs() >= dueMs) {
        // next moves on before the step runs, so a step is played once even though several cases
        // return from here.
        const Step &s = steps[next++];
        switch (s.kind) {
        case WAIT:
            // Counts from the present virtual time. A wait of 0 lets the loop go straight on; a
            // longer one ends it until Wait has moved the clock.
            dueMs = clock.NowMs() + s.ms;
            break;
        case SNAPSHOT: {
            if (textTrace && traceClock == &clock) {
                std::fprintf(textTrace, "snapshot %lld %s\n", static_cast<long long>(clock.NowMs()),
                             s.name.c_str());
                std::fflush(textTrace);
            }
            // A snapshot that fails is noted for the test to look at, and the script goes on.
            std::string error;
            GfxSurface *surface = GfxScreen();
            if (!surface)
                snapshotErrors.push_back(s.name + ": no graphics surface");
            else if (!WriteSurfacePng(s.name, *surface, &error))
                snapshotErrors.push_back(error);
            break;
        }
        case SHIFT:
            SetShiftFlags(uint8_t(s.code));
            break;
        case KEY:
            // The key's flags are added to those already set by a shift step. They stay on after
            // the return, so the program sees them with the key, and the next Pump puts the old
            // ones back.
            if (s.shift) {
                savedShift = ShiftFlags();
                restoreShift = true;
                SetShiftFlags(uint8_t(savedShift | s.shift));
            }
            QueueKey(s.code);
            return;
        case MOUSE:
            SetMouse(s.x, s.y, s.buttons);
            return;
        case WHEEL:
            AddWheel(int(s.ms));
            return;
        case SIGNAL:
            // What was traced so far stays readable, as it does when a signal comes from outside.
            if (textTrace) std::fflush(textTrace);
            kill(getpid(), s.code);
            return;
        }
    }
}

bool HeadlessScreen::Wait(int64_t untilMs) {
    int64_t now = clock.NowMs();
    if (next < steps.size()) {
        // With dueMs 500 and untilMs 300 the clock stops at 300 and the step stays pending. A
        // negative untilMs means no limit. If dueMs has already passed, the clock stays put and
        // Pump can play the step at once.
        int64_t target = dueMs;
        if (untilMs >= 0 && untilMs < target) target = untilMs;
        clock.SleepUntilMs(target);
        return true;
    }
    if (untilMs >= 0) {
        clock.SleepUntilMs(untilMs > now ? untilMs : now);
        return true;
    }
    // The default handler exits the process; false is returned only when a replaced or empty
    // handler lets control come back.
    if (exhausted) exhausted();
    return false;
}

bool HeadlessScreen::OpenTextTrace(const std::string &path, std::string *error) {
    if (textTrace) {
        if (error) *error = "a text trace is already kept";
        return false;
    }
    textTrace = std::fopen(path.c_str(), "w");
    if (!textTrace) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    // Ownership is taken only once the file is open, so after a failed open textTrace is null and
    // another attempt is allowed.
    traceClock = &clock;
    GfxSetTextObserver(TraceDrawnText);
    return true;
}
