// The headless screen: the surface stays in memory, input comes from a script or from a test,
// time is virtual, and snapshots are PNG files.
//
// Script: one step per line; '#' starts a comment; numbers are decimal or 0x hex.
//   key CODE [SHIFT]       a BIOS key code, optionally with the shift flags held for it
//   break                  Ctrl-Break (the BIOS's zero word)
//   type TEXT              the keys that type TEXT on the US layout (rest of the line)
//   shift FLAGS            the BIOS shift flags from now on
//   move X Y               the mouse moves to (X, Y)
//   down X Y [BUTTON]      a button goes down at (X, Y): left (default), right or middle
//   up X Y [BUTTON]        the button goes up
//   click X Y [BUTTON]     down and up
//   wheel N                the mouse wheel turns N notches (positive away from the user)
//   wait MS                the next step comes MS milliseconds later (virtual time)
//   snapshot NAME.png      writes the screen as it is then
//   signal N               the program gets signal N (1 to 64), as from kill (9: killed outright)
// The text trace (OpenTextTrace; the program opens the file J8CUT_TEXT_TRACE names) gets one line
// for every text drawn where it can be seen at least in part, and one for every snapshot:
//   text MS X Y WIDTH HEIGHT FONT COLOUR TEXT   (virtual time; the box in pixels; UTF-8 text,
//                                                bytes below 0x20 as \xNN)
//   snapshot MS NAME.png
//   beep MS FREQUENCY DURATION                  (every tone, in Hz and ms; 0 0 ends a tone)
// Each Pump hands over at most one key or mouse step, so every step reaches the devices. When
// the program waits with no limit after the last step, the exhausted handler runs; by default
// it prints a message and ends the run with exit code 3.
#pragma once

#include "platform/screen/screen.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class HeadlessScreen : public Screen {
public:
    HeadlessScreen();
    ~HeadlessScreen() override;
    const char *Name() const override { return "headless"; }

    void Flush() override;
    void Pump() override;
    bool Wait(int64_t untilMs) override;
    bool InputMayCome() const override { return next < steps.size(); }
    Clock &TheClock() override { return clock; }
    void Beep(int frequencyHz, int durationMs) override;

    // Appends the steps of a script; false with "line N: ..." in error on a bad line, and then
    // nothing of that text is added.
    bool AddScript(const std::string &text, std::string *error);
    bool LoadScriptFile(const std::string &path, std::string *error);
    // Starts the text trace into a new file; false with the reason in error. One screen at a
    // time keeps a trace; it ends with the screen.
    bool OpenTextTrace(const std::string &path, std::string *error);
    // Steps added by tests.
    void PushKey(uint16_t code, uint8_t shift = 0);
    void PushMouse(int16_t x, int16_t y, uint8_t buttons);
    void PushWait(int64_t ms);
    bool ScriptDone() const { return next >= steps.size(); }

    VirtualClock clock;
    std::vector<std::pair<int, int>> beeps;  // frequency (Hz), duration (ms)
    std::vector<std::string> snapshotErrors; // snapshots that could not be written
    std::function<void()> exhausted;         // runs when Wait finds no more input
    int flushes = 0;

private:
    enum Kind { KEY, SHIFT, MOUSE, WHEEL, WAIT, SNAPSHOT, SIGNAL };
    struct Step {
        Kind kind;
        uint16_t code = 0; // key code, shift flags
        uint8_t shift = 0;
        int16_t x = 0, y = 0;
        uint8_t buttons = 0;
        int64_t ms = 0;
        std::string name;
    };
    std::vector<Step> steps;
    size_t next = 0;
    int64_t dueMs = 0;
    bool restoreShift = false;
    uint8_t savedShift = 0;
};
