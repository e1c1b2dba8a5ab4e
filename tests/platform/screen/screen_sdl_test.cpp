// The SDL screen: the key table, and a real window under a virtual X display.
#ifdef J8_HAVE_SDL
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/screen/keymap_sdl.h"
#include "platform/screen/screen_sdl.h"
#include "support/virtual_display.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The window's scale comes from the usable part of its display, less the window's borders, and
// the window is centred there with its borders.
TEST(SdlWindowPlace, TheLargestScaleThatFitsWithTheBordersAndCentred) {
    // A request of 0 leaves the choice to the function. With borders, scale 2 needs 1280 + 4 =
    // 1284 pixels, so a width of 1280 drops to scale 1, while without borders it fits exactly. The
    // place is that of the picture inside its borders: (1280 - 644) / 2 + 2 = 320 across and (1000
    // - 506) / 2 + 24 = 271 down. A requested 2 is kept even where it does not fit, and then
    // starts at the area's corner instead of a negative place. A request of 7 falls back to scale
    // 1.
    struct Case {
        const char *what;
        SdlDisplayArea usable;
        SdlBorders borders;
        int requested;
        SdlWindowPlace place;
    } cases[] = {
        {"1280x1024 without borders", {0, 0, 1280, 1024}, {}, 0, {2, 0, 32}},
        {"1280x1024 less a panel, with borders",
         {0, 0, 1280, 1000},
         {24, 2, 2, 2},
         0,
         {1, (1280 - 644) / 2 + 2, (1000 - 506) / 2 + 24}},
        {"1920x1080 with borders",
         {0, 0, 1920, 1080},
         {24, 2, 2, 2},
         0,
         {2, (1920 - 1284) / 2 + 2, (1080 - 986) / 2 + 24}},
        {"1920x1080 beside another display", {1280, 0, 1920, 1080}, {}, 0, {2, 1280 + 320, 60}},
        {"800x600", {0, 0, 800, 600}, {24, 2, 2, 2}, 0, {1, 78 + 2, (600 - 506) / 2 + 24}},
        {"800x600 asked for 2", {0, 0, 800, 600}, {}, 2, {2, 0, 0}},
        {"an unknown request", {0, 0, 1920, 1080}, {}, 7, {1, 640, 300}},
    };
    for (const Case &c : cases) {
        const SdlWindowPlace got = ChooseSdlWindowPlace(640, 480, c.usable, c.borders, c.requested);
        EXPECT_EQ(got.scale, c.place.scale) << c.what;
        EXPECT_EQ(got.x, c.place.x) << c.what;
        EXPECT_EQ(got.y, c.place.y) << c.what;
    }
}

TEST(SdlKeymap, KeysGiveTheirBiosCodes) {
    // Caps Lock and Shift cancel each other on letters, as Num Lock and Shift do on the keypad.
    // The grey arrow keys carry 0xE0 in the low byte where the keypad's carry 0, so 0x48E0 and
    // 0x4800 are both Up but stay distinguishable. Alt combinations have a low byte of 0. A result
    // of 0 means that the key gives no code, as for Ctrl+1 or Shift alone.
    struct Case {
        const char *name;
        SDL_Scancode key;
        uint16_t mod;
        uint16_t code;
    } cases[] = {
        {"a", SDL_SCANCODE_A, 0, 0x1E61},
        {"Shift+a", SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
        {"Caps a", SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
        {"Caps Shift a", SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
        {"Ctrl+c", SDL_SCANCODE_C, KMOD_LCTRL, 0x2E03},
        {"Alt+x", SDL_SCANCODE_X, KMOD_LALT, 0x2D00},
        {"z", SDL_SCANCODE_Z, 0, 0x2C7A},
        {"1", SDL_SCANCODE_1, 0, 0x0231},
        {"Shift+1", SDL_SCANCODE_1, KMOD_LSHIFT, 0x0221},
        {"Shift+2", SDL_SCANCODE_2, KMOD_LSHIFT, 0x0340},
        {"Alt+1", SDL_SCANCODE_1, KMOD_LALT, 0x7800},
        {"Alt+0", SDL_SCANCODE_0, KMOD_LALT, 0x8100},
        {"Ctrl+2", SDL_SCANCODE_2, KMOD_LCTRL, 0x0300},
        {"Ctrl+1", SDL_SCANCODE_1, KMOD_LCTRL, 0},
        {"Shift+/", SDL_SCANCODE_SLASH, KMOD_LSHIFT, 0x353F},
        {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, KMOD_RCTRL, 0x1A1B},
        {"Esc", SDL_SCANCODE_ESCAPE, 0, 0x011B},
        {"Alt+Esc", SDL_SCANCODE_ESCAPE, KMOD_LALT, 0x0100},
        {"Enter", SDL_SCANCODE_RETURN, 0, 0x1C0D},
        {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, 0x1C0A},
        {"Backspace", SDL_SCANCODE_BACKSPACE, 0, 0x0E08},
        {"Tab", SDL_SCANCODE_TAB, 0, 0x0F09},
        {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
        {"F1", SDL_SCANCODE_F1, 0, 0x3B00},
        {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, 0x5400},
        {"Ctrl+F1", SDL_SCANCODE_F1, KMOD_LCTRL, 0x5E00},
        {"Alt+F4", SDL_SCANCODE_F4, KMOD_LALT, 0x6B00},
        {"F10", SDL_SCANCODE_F10, 0, 0x4400},
        {"F12", SDL_SCANCODE_F12, 0, 0x8600},
        {"Alt+F12", SDL_SCANCODE_F12, KMOD_RALT, 0x8C00},
        {"grey Up", SDL_SCANCODE_UP, 0, 0x48E0},
        {"Ctrl+grey Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, 0x73E0},
        {"Alt+grey Right", SDL_SCANCODE_RIGHT, KMOD_LALT, 0x9D00},
        {"grey Insert", SDL_SCANCODE_INSERT, 0, 0x52E0},
        {"grey Delete", SDL_SCANCODE_DELETE, 0, 0x53E0},
        {"Ctrl+grey PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, 0x76E0},
        {"keypad 8", SDL_SCANCODE_KP_8, 0, 0x4800},
        {"keypad 8 Num", SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838},
        {"keypad 8 Num Shift", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
        {"Ctrl+keypad 4", SDL_SCANCODE_KP_4, KMOD_LCTRL, 0x7300},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, 0, 0xE00D},
        {"keypad /", SDL_SCANCODE_KP_DIVIDE, 0, 0xE02F},
        {"keypad +", SDL_SCANCODE_KP_PLUS, 0, 0x4E2B},
        {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SdlKeyToBios(c.key, c.mod), c.code) << c.name;
    // Left Shift 0x02, Ctrl 0x04 and Num Lock 0x20 add up to 0x26.
    EXPECT_EQ(SdlModifiersToShiftFlags(KMOD_LSHIFT | KMOD_RCTRL | KMOD_NUM), 0x26);
    // Right Shift 0x01, Alt 0x08 and Caps Lock 0x40 add up to 0x49. The two Shift keys have
    // separate bits.
    EXPECT_EQ(SdlModifiersToShiftFlags(KMOD_RSHIFT | KMOD_LALT | KMOD_CAPS), 0x49);
}

TEST(SdlScreen, OpensAWindowShowsTheSurfaceAndTakesKeysAndQuickClicks) {
    // Stands before the check of DISPLAY and before the screen. Locals are destroyed in reverse
    // order, so the window is gone before the display is.
    VirtualDisplay display;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no Xvfb";
    std::string error;
    std::unique_ptr<Screen> screen = OpenSdlScreen(&error);
    // A machine that cannot open a window skips the test instead of failing it.
    if (!screen) GTEST_SKIP() << "no window: " << error;
    EXPECT_STREQ(screen->Name(), "sdl");
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxFillRectangle(10, 10, 100, 100, 4);
    screen->ShowPointer(true);
    screen->Flush();
    EXPECT_EQ(GfxGetPixel(10, 10), 4); // the pointer is not drawn into the surface
    // Pushed into SDL's own queue, the event takes the same way through Pump as one from a real
    // keyboard.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    e.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&e);
    screen->Pump();
    uint16_t key = 0;
    ASSERT_TRUE(screen->ReadKey(key));
    EXPECT_EQ(key, 0x5400);
    // SDL_PushEvent does not change SDL's keyboard state, so the Shift flag can only come from the
    // modifiers in the event.
    EXPECT_EQ(screen->ShiftFlags(), 0x02);
    // The click that gives the window focus counts.
    const char *hint = SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
    // SDL_GetHint returns null for a hint that has no value.
    ASSERT_NE(hint, nullptr);
    EXPECT_STREQ(hint, "1");
    // A tap: the press and the release wait in the same batch of window events.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 30;
        e.button.y = 40;
        SDL_PushEvent(&e);
    }
    // A single Pump takes both events. Looking only at the buttons afterwards would find them
    // released and lose the click.
    screen->Pump();
    int16_t x = 0, y = 0;
    uint8_t buttons = 0;
    // Changes come out oldest first, each with its own button state: the press, the release, then
    // false once none is left.
    ASSERT_TRUE(screen->TakeMouseChange(x, y, buttons));
    EXPECT_EQ(buttons, MOUSE_LEFT);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    ASSERT_TRUE(screen->TakeMouseChange(x, y, buttons));
    EXPECT_EQ(buttons, 0);
    EXPECT_FALSE(screen->TakeMouseChange(x, y, buttons));
    // The dummy driver set above, unless the environment already names one, lets this run without
    // sound hardware.
    screen->Beep(200, 10);
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_SVGA_800), 0); // a new mode resizes the window
    screen->Flush();
}

TEST(SdlScreen, ABeepWithoutASoundCardKeepsTheConsoleQuiet) {
    // Created before the fork so that the child inherits its DISPLAY.
    VirtualDisplay display;
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no Xvfb";
    // The name is built before the fork, so parent and child use the same path although their
    // process ids differ.
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("j8_sdl_beep_" + std::to_string(getpid()) + ".txt");
    // Redirecting stderr and forcing the sound driver affect a whole process, so they happen in a
    // child and leave the other tests alone.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The sound drivers this machine may lack, as a user's machine without a card does.
        FILE *out = std::freopen(log.c_str(), "w", stderr);
        ::setenv("SDL_AUDIODRIVER", "alsa", 1);
        std::string error;
        std::unique_ptr<Screen> screen = OpenSdlScreen(&error);
        // Status 2 tells the parent that no window could be opened, which it turns into a skip.
        // The child leaves through _exit so that it runs neither the rest of the test program nor
        // its exit handlers.
        if (!screen) _exit(2);
        screen->Beep(200, 10);
        // A second beep catches messages that appear only when sound is tried again.
        screen->Beep(200, 10);
        // _exit does not write out stdio buffers. Without the flush a buffered message would be
        // lost and the log would look empty.
        std::fflush(out);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal fails here, and WEXITSTATUS has a meaning only after a normal
    // exit.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no window";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Opening the log for writing created it, so its size can be read even when nothing was
    // printed.
    EXPECT_EQ(std::filesystem::file_size(log), 0u) << "the console got audio messages";
    std::filesystem::remove(log);
}

} // namespace
#endif
