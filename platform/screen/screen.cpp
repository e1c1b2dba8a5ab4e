// What all screen backends share: the key queue, the mouse driver and the pointer overlay.
#include "platform/screen/screen.h"

#include "platform/screen/headless.h"
#ifdef J8_HAVE_SDL
#include "platform/screen/screen_sdl.h"
#endif

#include <algorithm>
#include <cstdlib>

namespace {
// Holds the input state that a backend fills and the program reads. Keys, button changes and wheel
// notches enter through the protected methods; ReadKey, TakeMouseChange and TakeWheel hand them
// out and remove them, while PeekKey leaves the key queued. Opening a screen gives its ownership
// to the caller, but the current screen is a plain pointer, so it must be cleared before that
// screen is destroyed.
Screen *current = nullptr;

// The arrow: 1 = black outline, 2 = white inside.
const char *const arrow[] = {
    "1           ", "11          ", "121         ", "1221        ", "12221       ", "122221      ",
    "1222221     ", "12222221    ", "122222221   ", "1222222221  ", "12222211111 ", "1221221     ",
    "121 1221    ", "11  1221    ", "1    1221   ", "     1221   ", "      11    ",
};
} // namespace

PointerImage DefaultPointerImage() {
    PointerImage p;
    p.width = 12;
    p.height = int16_t(sizeof arrow / sizeof arrow[0]);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            char c = arrow[y][x];
            // Pixels are appended row by row, so pixel (x, y) is at y * 12 + x. Each string
            // therefore needs 12 characters, the width set above.
            p.pixels.push_back(c == '1' ? 0 : c == '2' ? 15 : POINTER_TRANSPARENT);
        }
    return p;
}

bool Screen::ReadKey(uint16_t &code) {
    if (keys.empty()) return false;
    code = keys.front();
    keys.erase(keys.begin());
    return true;
}

bool Screen::PeekKey(uint16_t &code) const {
    if (keys.empty()) return false;
    code = keys.front();
    return true;
}

void Screen::QueueKey(uint16_t code) {
    // The BIOS buffer holds 15 keys; further keys are dropped as a PC would.
    if (keys.size() < 15) keys.push_back(code);
}

void Screen::MouseState(int16_t &x, int16_t &y, uint8_t &buttons) const {
    x = mouseX;
    y = mouseY;
    buttons = mouseButtons;
    // The queue is mutable so that this const read can drop it.
    mouseChanges.clear();
}

bool Screen::TakeMouseChange(int16_t &x, int16_t &y, uint8_t &buttons) {
    if (mouseChanges.empty()) {
        x = mouseX;
        y = mouseY;
        buttons = mouseButtons;
        return false;
    }
    x = mouseChanges.front().x;
    y = mouseChanges.front().y;
    buttons = mouseChanges.front().buttons;
    mouseChanges.pop_front();
    return true;
}

void Screen::SetMouse(int16_t x, int16_t y, uint8_t buttons) {
    // std::clamp needs its lower bound not above the upper one; SetMouseRange keeps that by
    // sorting each pair.
    mouseX = std::clamp(x, rangeLeft, rangeRight);
    mouseY = std::clamp(y, rangeTop, rangeBottom);
    // A driver's event buffer is small; a program that stopped polling loses the oldest.
    constexpr size_t kMaxChanges = 32;
    // Movement alone queues nothing. Buttons going 0, 1, 0 give two entries, each with the clamped
    // position of its moment.
    if (buttons != mouseButtons) {
        if (mouseChanges.size() == kMaxChanges) mouseChanges.pop_front();
        mouseChanges.push_back(MouseChange{mouseX, mouseY, buttons});
    }
    mouseButtons = buttons;
}

int Screen::TakeWheel() {
    const int notches = wheel;
    wheel = 0;
    return notches;
}

void Screen::SetMousePosition(int16_t x, int16_t y) {
    SetMouse(x, y, mouseButtons);
}

void Screen::SetMouseRange(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    rangeLeft = std::min(left, right);
    rangeRight = std::max(left, right);
    rangeTop = std::min(top, bottom);
    rangeBottom = std::max(top, bottom);
    // Pulls the pointer into the new range: at x 700, a range of 0 to 639 moves it to 639. The
    // buttons are passed unchanged, so no change is queued.
    SetMouse(mouseX, mouseY, mouseButtons);
}

void Screen::SetPointerPosition(int16_t x, int16_t y) {
    pointerX = x;
    pointerY = y;
}

Screen *CurrentScreen() {
    return current;
}
void SetCurrentScreen(Screen *screen) {
    current = screen;
}

std::unique_ptr<Screen> OpenScreenFromEnvironment(std::string *error) {
    const char *kind = std::getenv("J8CUT_SCREEN");
    const char *script = std::getenv("J8CUT_SCRIPT");
    std::string want = kind ? kind : "";
#ifdef J8_HAVE_SDL
    // An empty J8CUT_SCREEN counts as unset. A display variable counts as soon as it exists,
    // whatever its value.
    if (want.empty())
        want = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") ? "sdl" : "headless";
    if (want == "sdl") return OpenSdlScreen(error);
#else
    if (want.empty()) want = "headless";
    if (want == "sdl") {
        if (error) *error = "this build has no SDL screen";
        return nullptr;
    }
#endif
    if (want != "headless") {
        if (error) *error = "unknown J8CUT_SCREEN \"" + want + "\" (sdl or headless)";
        return nullptr;
    }
    // The script and the trace apply to this screen only; the SDL branch has returned by now. An
    // empty trace name means no trace.
    auto screen = std::make_unique<HeadlessScreen>();
    if (script && !screen->LoadScriptFile(script, error)) return nullptr;
    const char *trace = std::getenv("J8CUT_TEXT_TRACE");
    if (trace && *trace && !screen->OpenTextTrace(trace, error)) return nullptr;
    return screen;
}
