// Event maps, palette records, time stamps, the text cursor and the display's drawing into
// the visible pieces of a window.
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/cursor.h"
#include "platform/kit/display.h"
#include "platform/kit/event_map.h"
#include "platform/kit/palette.h"
#include "platform/kit/time.h"
#include "platform/screen/clock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Each row builds one event, maps it with MapEvent and compares the result. Where nothing matches,
// the event's own type must come back: 0x1E61 stays KIT_EVENT_KEY and type -11 stays -11.
TEST(EventMap, KeysAndMouseCodesMapToLogicalEvents) {
    // The two rows for 1007 stand before the general ID_WINDOW_OBJECT row. Esc for id 1007
    // therefore gives 12345, while id 1010 falls through to KIT_EVENT_CANCEL. MapEvent gets only a
    // pointer, so the ID_END row has to close the table.
    const UI_EVENT_MAP own[] = {
        {1007, 12345, KIT_EVENT_KEY, 0x011B, 0}, // a window maps Esc itself
        {1007, 222, KIT_EVENT_KEY, 0x3B00, S_SHIFT},
        {ID_WINDOW_OBJECT, KIT_EVENT_CANCEL, KIT_EVENT_KEY, 0x011B, 0},
        {ID_END, 0, 0, 0, 0},
    };
    struct Case {
        const char *name;
        // Null for the mouse rows, which still expect logical events: mouse codes need no table.
        // Bits combine there: 0x1100 is a press, 0x0100 without 0x1000 is a drag, and 0x1000
        // without 0x0100 is a release.
        const UI_EVENT_MAP *table;
        EVENT_TYPE type;
        RAW_CODE raw;
        // The S_SHIFT row must match when only S_LEFT_SHIFT is held, and must not match when this
        // is 0.
        RAW_CODE modifiers;
        int16_t id;
        EVENT_TYPE expected;
    } cases[] = {
        {"Esc", kitEventMapTable, KIT_EVENT_KEY, 0x011B, 0, 0, KIT_EVENT_CANCEL},
        {"Enter", kitEventMapTable, KIT_EVENT_KEY, 0x1C0D, 0, 0, KIT_EVENT_SELECT},
        {"grey up", kitEventMapTable, KIT_EVENT_KEY, 0x48E0, 0, 0, KIT_EVENT_UP},
        {"keypad up", kitEventMapTable, KIT_EVENT_KEY, 0x4800, 0, 0, KIT_EVENT_UP},
        {"Alt+F4", kitEventMapTable, KIT_EVENT_KEY, 0x6B00, 0, 0, KIT_EVENT_EXIT_FUNCTION},
        {"unmapped key", kitEventMapTable, KIT_EVENT_KEY, 0x1E61, 0, 0, KIT_EVENT_KEY},
        {"own row first", own, KIT_EVENT_KEY, 0x011B, 0, 1007, 12345},
        {"own row other class", own, KIT_EVENT_KEY, 0x011B, 0, 1010, KIT_EVENT_CANCEL},
        {"modifier needed", own, KIT_EVENT_KEY, 0x3B00, 0, 1007, KIT_EVENT_KEY},
        {"modifier held", own, KIT_EVENT_KEY, 0x3B00, S_LEFT_SHIFT, 1007, 222},
        {"left press", nullptr, KIT_EVENT_MOUSE, 0x1100, 0, 0, KIT_EVENT_LEFT_DOWN},
        {"left drag", nullptr, KIT_EVENT_MOUSE, 0x0100, 0, 0, KIT_EVENT_LEFT_DRAG},
        {"left release", nullptr, KIT_EVENT_MOUSE, 0x1000, 0, 0, KIT_EVENT_LEFT_UP},
        {"right press with shift", nullptr, KIT_EVENT_MOUSE, 0x2202, 0, 0, KIT_EVENT_RIGHT_DOWN},
        {"right release", nullptr, KIT_EVENT_MOUSE, 0x2000, 0, 0, KIT_EVENT_RIGHT_UP},
        {"move", nullptr, KIT_EVENT_MOUSE, 0x0008, 0, 0, KIT_EVENT_MOUSE_MOVE},
        {"middle", nullptr, KIT_EVENT_MOUSE, 0x4400, 0, 0, KIT_EVENT_MOUSE},
        {"other type", kitEventMapTable, -11, 0, 0, 0, -11},
    };
    for (const Case &c : cases) {
        UI_EVENT e(c.type, c.raw);
        e.modifiers = c.modifiers;
        EXPECT_EQ(MapEvent(c.table, e, c.id), c.expected) << c.name;
    }
}

// Multi-byte fields go out low byte first: colorBackground 0x0F0E becomes 0x0E, 0x0F at bytes 9
// and 10, and grayScaleBackground ends the record as 0xCD, 0xAB. Fields not set here have to
// encode as 0.
TEST(Palette, RecordIsByteExact) {
    UI_PALETTE p;
    p.fillCharacter = 0x20;
    p.fillPattern = 1;
    p.colorForeground = 9;
    p.colorBackground = 0x0F0E;
    p.grayScaleBackground = 0xABCD;
    uint8_t bytes[UI_PALETTE_SIZE];
    EncodePalette(p, bytes);
    const uint8_t expected[UI_PALETTE_SIZE] = {0x20, 0, 0, 0, 0, 1, 0, 9,    0,   0x0E,
                                               0x0F, 0, 0, 0, 0, 0, 0, 0xCD, 0xAB};
    for (int i = 0; i < UI_PALETTE_SIZE; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    UI_PALETTE back = DecodePalette(bytes);
    EXPECT_EQ(back.colorBackground, 0x0F0E);
    EXPECT_EQ(back.grayScaleBackground, 0xABCD);
    // A null table makes MapPalette use the kit's own. The check after this one compares
    // addresses, so the result must point into kitPaletteMapTable and not at a copy.
    EXPECT_EQ(MapPalette(nullptr, PM_CURRENT, 1007)->colorBackground, 1);
    EXPECT_EQ(MapPalette(nullptr, 77, 1007), &kitPaletteMapTable[0].palette); // PM_ANY row
}

TEST(Time, StampsFollowTheProgramClock) {
    // The offset is 13 h 5 min 9 s and 120 ms, so the checks below need kStartMs to be midnight on
    // 1 January 2026. The 120 ms read as 12 hundredths.
    VirtualClock clock(VirtualClock::kStartMs + ((13 * 60 + 5) * 60 + 9) * 1000 + 120);
    SetProgramClock(&clock);
    ZIL_TIME t;
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 9);
    EXPECT_EQ(t.Hundredth(), 12);
    ZIL_UTIME u;
    EXPECT_EQ(u.Year(), 2026);
    EXPECT_EQ(u.Month(), 1);
    EXPECT_EQ(u.Day(), 1);
    // Days of the week count from Sunday as 1.
    EXPECT_EQ(u.DayOfWeek(), 5); // Thursday
    clock.Advance(1234);
    ZIL_TIME later;
    ZIL_UTIME uLater;
    // Differences are in hundredths of a second: 9.12 s plus 1234 ms is 10.354 s, cut to 10.35,
    // which is 123 later.
    EXPECT_EQ(later - t, 123);
    EXPECT_EQ(uLater - u, 123);
    // Across midnight the time of day goes back; the date-and-time does not.
    clock.Advance(11 * 3600 * 1000);
    // 13:05:10 plus 11 hours is 00:05:10 on 2 January, so the time of day alone compares as
    // earlier than t.
    ZIL_TIME next;
    ZIL_UTIME uNext;
    EXPECT_LT(next - t, 0);
    EXPECT_EQ(uNext.Day(), 2);
    // Value counts hundredths since midnight: (1 * 3600 + 2 * 60 + 3) * 100 + 4 = 372304.
    EXPECT_EQ(ZIL_TIME(1, 2, 3, 4).Value(), 372304);
    // The clock is a local object, so it must be unhooked before the test returns.
    SetProgramClock(nullptr);
}

// Copies the screen row by row, taking Width() bytes from each, so that two states can be compared
// whole. GfxScreen must have a surface to give, which is why the caller makes its UI_DISPLAY
// first.
std::vector<uint8_t> Pixels() {
    GfxSurface *s = GfxScreen();
    std::vector<uint8_t> v;
    for (int y = 0; y < s->Height(); ++y)
        v.insert(v.end(), s->Row(y), s->Row(y) + s->Width());
    return v;
}

// Poll draws or blinks the mark by the program clock, and Event changes its state. The background
// is 0, so XOR with 15 shows 15 and a second XOR restores the 0. Comparing with the copy taken
// before also catches marks left at an old position.
TEST(Cursor, BlinksByXorAndLeavesNothingBehind) {
    VirtualClock clock;
    SetProgramClock(&clock);
    UI_DISPLAY display(4);
    std::vector<uint8_t> before = Pixels();
    UID_CURSOR cursor(EV_DEVICE_OFF, CURSOR_INSERT);
    cursor.Poll();
    EXPECT_EQ(Pixels(), before); // off: nothing
    cursor.Event(UI_EVENT(KIT_EVENT_POSITION, 0, UI_POSITION{100, 50}));
    cursor.Event(UI_EVENT(EV_DEVICE_ON));
    cursor.Poll();
    EXPECT_EQ(GfxGetPixel(100, 50), 15);
    EXPECT_EQ(GfxGetPixel(100, 63), 15);
    // The insert mark is a thin upright line: x = 100 is lit at rows 50 and 63, its neighbour is
    // not.
    EXPECT_EQ(GfxGetPixel(101, 50), 0);
    clock.Advance(100);
    cursor.Poll(); // too early to blink
    EXPECT_EQ(GfxGetPixel(100, 50), 15);
    // 100 + 150 ms makes 250 ms since the mark was drawn, and that is enough for the blink. The
    // next 250 ms bring it back, so it is visible when the image changes below.
    clock.Advance(150);
    cursor.Poll();
    EXPECT_EQ(GfxGetPixel(100, 50), 0);
    clock.Advance(250);
    cursor.Poll();
    EXPECT_EQ(cursor.Event(UI_EVENT(CURSOR_OVERSTRIKE)), CURSOR_INSERT);
    EXPECT_EQ(Pixels(), before); // changing the image took the mark away
    cursor.Poll();
    // The overstrike mark is wider than the insert mark and reaches x = 107.
    EXPECT_EQ(GfxGetPixel(107, 50), 15);
    cursor.Event(UI_EVENT(KIT_EVENT_POSITION, 0, UI_POSITION{10, 10}));
    cursor.Poll();
    cursor.Event(UI_EVENT(EV_DEVICE_OFF));
    EXPECT_EQ(Pixels(), before);
    SetProgramClock(nullptr);
}

// Drawing calls take screen coordinates and are cut to the window's pieces. The window spans x 10
// to 109; cutting out 50 to 69 leaves 10 to 49 and 70 to 109, and the pixels checked lie on both
// sides of those edges.
TEST(Display, DrawsOnlyIntoTheVisiblePiecesOfItsWindow) {
    UI_DISPLAY display(4);
    ASSERT_TRUE(display.installed);
    EXPECT_EQ(display.columns, 640);
    const ZIL_SCREENID window = 42;
    display.regionList.Add(window, UI_REGION{10, 10, 109, 59});
    display.regionList.Split(UI_REGION{50, 0, 69, 100}); // another window in front
    UI_PALETTE red;
    // Both colours are 4, so the checks hold whichever of them the fill uses.
    red.colorForeground = 4;
    red.colorBackground = 4;
    display.Rectangle(window, UI_REGION{0, 0, 639, 479}, &red, 0, true);
    EXPECT_EQ(GfxGetPixel(10, 10), 4);
    EXPECT_EQ(GfxGetPixel(49, 59), 4);
    EXPECT_EQ(GfxGetPixel(50, 30), 0);
    EXPECT_EQ(GfxGetPixel(70, 30), 4);
    EXPECT_EQ(GfxGetPixel(110, 30), 0);
    EXPECT_EQ(GfxGetPixel(9, 30), 0);
    // A window with no visible piece draws nothing; the whole-screen identifier draws anywhere.
    display.Line(99, 0, 0, 639, 479, &red);
    EXPECT_EQ(GfxGetPixel(0, 0), 0);
    display.Line(ID_SCREEN, 0, 0, 639, 0, &red);
    EXPECT_EQ(GfxGetPixel(600, 0), 4);
    EXPECT_EQ(gfxClipRect.right, 639); // restored
    GfxImage *image = GfxNewImage(200, 3);
    // Only the middle row is coloured. With the image placed at y = 29 that row lands on y = 30,
    // where the pixels are checked.
    for (int x = 0; x < 200; ++x)
        image->SetPixel(x, 1, 9);
    display.Bitmap(window, 0, 29, image);
    GfxFreeImage(image);
    EXPECT_EQ(GfxGetPixel(10, 30), 9);
    EXPECT_EQ(GfxGetPixel(9, 30), 0);
    EXPECT_EQ(GfxGetPixel(55, 30), 0);
    EXPECT_EQ(display.PaintDepth(), 0);
}

TEST(Display, LineWidthRule) {
    UI_PALETTE p;
    p.colorForeground = 2;
    struct Case {
        const char *name;
        // A positive width thickens the line to one side only. Width 3 on the flat line covers
        // rows 10 to 12 at x = 10, so rows 9 and 13 stay 0; the steep line grows to the right in
        // the same way. -1 draws dots and -2 dashes.
        int x1, y1, x2, y2, width;
        int px, py, expected;
    } cases[] = {
        {"flat grows down", 10, 10, 100, 20, 3, 10, 12, 2},
        {"flat not up", 10, 10, 100, 20, 3, 10, 9, 0},
        {"flat not 4 rows", 10, 10, 100, 20, 3, 10, 13, 0},
        {"steep grows right", 10, 10, 20, 100, 3, 12, 10, 2},
        {"steep not left", 10, 10, 20, 100, 3, 9, 10, 0},
        {"width 0 draws nothing", 10, 10, 100, 10, 0, 50, 10, 0},
        {"dotted", 0, 5, 31, 5, -1, 1, 5, 2},
        {"dotted gap", 0, 5, 31, 5, -1, 0, 5, 0},
        {"dashed", 0, 5, 31, 5, -2, 2, 5, 2},
        {"dashed gap", 0, 5, 31, 5, -2, 1, 5, 0},
    };
    for (const Case &c : cases) {
        // A new display for each row has to start with a blank screen: the dotted rows colour (1,
        // 5), which the dashed gap row expects to be 0.
        UI_DISPLAY display(4);
        display.Line(ID_SCREEN, c.x1, c.y1, c.x2, c.y2, &p, c.width);
        EXPECT_EQ(GfxGetPixel(c.px, c.py), c.expected) << c.name;
    }
}

} // namespace
