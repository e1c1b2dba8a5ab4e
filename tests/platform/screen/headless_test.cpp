// The headless screen: script steps reach the key queue and the mouse one at a time, waits run
// on the virtual clock, snapshots are PNG files that read back with the screen's colours.
#include "platform/gfx/draw.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/screen/bios_keys.h"
#include "platform/screen/headless.h"
#include "platform/screen/png.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives HeadlessScreen through scripts, pushed mouse input and drawing calls, and compares what
// comes out: keys, mouse states, PNG pixels and trace lines. Each Pump moves a script on, after
// which the test reads the queue or the mouse, so the order of Pump and read calls is part of what
// is checked. The video mode, the surface and the clip rectangle are shared by the whole process,
// so the tests that draw set the mode first. TempDir gives such a test a directory that goes away
// when the test returns, even after a failed ASSERT.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The process id keeps test programs running side by side apart, the counter keeps
        // directories within one process apart.
        path = std::filesystem::temp_directory_path() /
               ("j8_screen_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    static inline int counter = 0;
};

TEST(HeadlessScreen, ScriptStepsArriveOneAtATimeOnTheVirtualClock) {
    HeadlessScreen screen;
    std::string error;
    ASSERT_TRUE(screen.AddScript("# a comment\n"
                                 "key 0x011B\n"
                                 "type aB\n"
                                 "click 10 20\n"
                                 "wait 500\n"
                                 "down 30 40 right   # trailing comment\n"
                                 "key 0x3B00 4\n",
                                 &error))
        << error;
    int64_t start = screen.clock.NowMs();
    uint16_t key;
    int16_t x, y;
    uint8_t buttons;
    // The comment line takes no turn: the first Pump already delivers the Esc key, and the second
    // ReadKey finds nothing because the next step has not run.
    screen.Pump();
    ASSERT_TRUE(screen.ReadKey(key));
    EXPECT_EQ(key, BIOS_ESC);
    EXPECT_FALSE(screen.ReadKey(key));
    // Typing takes one Pump for each character, so two are needed for "aB". Both keys wait in the
    // queue and come out in order.
    screen.Pump();
    screen.Pump();
    ASSERT_TRUE(screen.ReadKey(key));
    EXPECT_EQ(key, 0x1E61);
    ASSERT_TRUE(screen.ReadKey(key));
    EXPECT_EQ(key, 0x3042);
    EXPECT_EQ(screen.ShiftFlags(), SHIFT_LEFT); // held while its key is the latest step
    screen.Pump();
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(buttons, MOUSE_LEFT);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(screen.ShiftFlags(), 0);
    // A click is two steps, press and release, each with its own Pump.
    screen.Pump();
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 0);
    // The wait holds the next step back until the clock has moved on.
    screen.Pump();
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(buttons, 0);
    // A wait without a limit jumps the clock to the end of the script's wait. The difference is
    // exactly 500, so the Pumps before it cost no virtual time.
    EXPECT_TRUE(screen.Wait(-1));
    EXPECT_EQ(screen.clock.NowMs() - start, 500);
    screen.Pump();
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(buttons, MOUSE_RIGHT);
    EXPECT_EQ(y, 40);
    // The second number of the key step gives the shift flags: 4 comes back as SHIFT_CTRL.
    screen.Pump();
    ASSERT_TRUE(screen.ReadKey(key));
    EXPECT_EQ(key, 0x3B00);
    EXPECT_EQ(screen.ShiftFlags(), SHIFT_CTRL);
    EXPECT_TRUE(screen.ScriptDone());

    // Waiting with nothing left runs the exhausted handler; a limited wait just moves the clock.
    bool ran = false;
    screen.exhausted = [&] { ran = true; };
    int64_t now = screen.clock.NowMs();
    EXPECT_TRUE(screen.Wait(now + 30));
    EXPECT_EQ(screen.clock.NowMs(), now + 30);
    EXPECT_FALSE(ran);
    // With no script step and no limit there is nothing to wait for, so the handler runs and the
    // result is false.
    EXPECT_FALSE(screen.Wait(-1));
    EXPECT_TRUE(ran);
}

TEST(HeadlessScreen, BadScriptLinesAreRefusedWithTheirNumber) {
    // Lines count from 1, and the second case puts a good line before the bad one: its move must
    // be dropped too, which ScriptDone shows below. A key step takes a code and flags, so in "key
    // 0x1C0D 4 9" the 9 is the first word too many.
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"key\n", "line 1: key needs a code"},
        {"move 1 2\nclick 5\n", "line 2: click needs X and Y"},
        {"down 1 2 thumb\n", "line 1: unknown button"},
        {"wait -5\n", "line 1: wait needs milliseconds"},
        {"fly 1\n", "line 1: unknown step \"fly\""},
        {"key 0x1C0D 4 9\n", "line 1: unexpected \"9\""},
        {"type \xE4\n", "line 1: no key types '\xE4'"},
        {"snapshot\n", "line 1: snapshot needs a file name"},
        {"signal\n", "line 1: signal needs a signal number"},
        {"signal 0\n", "line 1: signal needs a signal number"},
        {"signal 65\n", "line 1: signal needs a signal number"},
    };
    for (const Case &c : cases) {
        HeadlessScreen screen;
        std::string error;
        EXPECT_FALSE(screen.AddScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(screen.ScriptDone()) << c.text << ": steps of a refused script were kept";
    }
    HeadlessScreen screen;
    std::string error;
    EXPECT_FALSE(screen.LoadScriptFile("/nonexistent/script.txt", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(HeadlessScreen, SnapshotWritesAPngInTheShownColours) {
    TempDir dir;
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxFillRectangle(0, 0, 639, 479, 1);
    GfxPutPixel(5, 7, 14);
    HeadlessScreen screen;
    std::string png = (dir.path / "shot.png").string();
    std::string error;
    // The second snapshot goes into a directory that does not exist, to produce exactly one error.
    ASSERT_TRUE(screen.AddScript(
        "snapshot " + png + "\nsnapshot " + (dir.path / "no/x.png").string(), &error));
    screen.ShowPointer(true); // the pointer is an overlay and stays out of the snapshot
    screen.SetPointerPosition(5, 7);
    // One Pump runs both snapshots: the first file is there and the second has already failed.
    screen.Pump();
    ASSERT_EQ(screen.snapshotErrors.size(), 1u);
    int w, h;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPngRgb(png, w, h, rgb, &error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Three bytes per pixel, row by row: (7 * 640 + 5) * 3 = 13455 is the red byte of the pixel at
    // (5, 7).
    size_t at = (size_t(7) * 640 + 5) * 3;
    EXPECT_EQ(rgb[at], 255);
    EXPECT_EQ(rgb[at + 1], 255);
    EXPECT_EQ(rgb[at + 2], 85); // yellow
    EXPECT_EQ(rgb[2], 170);     // blue background
    EXPECT_EQ(GfxGetPixel(5, 7), 14);
}

TEST(HeadlessScreen, TextTraceHoldsTheTextsThatCanBeSeenTheSnapshotsAndTheBeeps) {
    TempDir dir;
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    std::string trace = (dir.path / "trace.txt").string();
    std::string png = (dir.path / "shot.png").string();
    {
        // The inner block ends the screen, and its trace with it, before the file is read.
        HeadlessScreen screen;
        std::string error;
        ASSERT_TRUE(screen.OpenTextTrace(trace, &error)) << error;
        HeadlessScreen other;
        EXPECT_FALSE(other.OpenTextTrace(trace, &error)); // one trace at a time
        // The literal is split because the e after \xDF is a hex digit and would be read as part
        // of the escape.
        GfxDrawText(2, 10, 20,
                    "Gr\xF6\xDF"
                    "e \x1C",
                    4);
        gfxClipRect = {0, 0, 99, 99};
        GfxDrawText(2, 200, 20, "hidden", 4); // wholly outside the clip
        // Reaches from 95 to beyond the clip's right edge at 99. Its trace line still gives the
        // full width, 63 for seven characters, not the visible part.
        GfxDrawText(2, 95, 30, "in part", 4); // partly inside
        gfxClipRect = {0, 0, 639, 479};
        ASSERT_TRUE(screen.AddScript("wait 5\nsnapshot " + png, &error));
        screen.Pump();
        // Moves the clock to the end of the 5 ms wait so that the next Pump takes the snapshot,
        // stamped 5 ms after the start.
        screen.TheClock().SleepUntilMs(VirtualClock::kStartMs + 5);
        screen.Pump();
        screen.Beep(200, 100);
        other.Beep(300, 10); // a screen without the trace
        screen.Beep(0, 0);
    }
    GfxDrawText(2, 10, 40, "after the screen", 4); // the trace ended with its screen
    std::ifstream in(trace);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::string start = std::to_string(1767225600000LL);
    // Text comes out as UTF-8 with the control character written as \x1C. The hidden text, the
    // other screen's beep and the text drawn after the block must be missing, while the beep of 0
    // 0 is kept.
    EXPECT_EQ(all, "text " + start + " 10 20 63 15 2 4 Größe \\x1C\n" + "text " + start +
                       " 95 30 63 15 2 4 in part\n" + "snapshot " +
                       std::to_string(1767225600005LL) + " " + png + "\n" + "beep " +
                       std::to_string(1767225600005LL) + " 200 100\nbeep " +
                       std::to_string(1767225600005LL) + " 0 0\n");
}

TEST(HeadlessScreen, MouseStaysInItsRange) {
    HeadlessScreen screen;
    screen.SetMouseRange(0, 0, 639, 479);
    screen.PushMouse(-5, 900, MOUSE_LEFT);
    screen.Pump();
    int16_t x, y;
    uint8_t b;
    screen.MouseState(x, y, b);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
    // Moving the pointer takes effect without a Pump and leaves the pressed button as it was.
    screen.SetMousePosition(100, 50);
    screen.MouseState(x, y, b);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(b, MOUSE_LEFT);
}

TEST(BiosKeys, CharactersToCodes) {
    // The high byte is the key's scan code and the low byte the character: a and A share 0x1E and
    // differ in 0x61 and 0x41. A character without a key gives 0.
    struct Case {
        unsigned char c;
        uint16_t code;
    } cases[] = {{'a', 0x1E61},  {'A', 0x1E41},  {'1', 0x0231},  {'!', 0x0221}, {' ', 0x3920},
                 {'\r', 0x1C0D}, {0x1B, 0x011B}, {0x03, 0x2E03}, {'?', 0x353F}, {0xE4, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(BiosCodeForCharacter(c.c), c.code) << int(c.c);
}

} // namespace
