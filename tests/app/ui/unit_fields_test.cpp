// The unit fields loaded from the resource window UNIT_TEST: the length field in millimetres
// and centimetres, the speed field's range from the machine, and the unit spin field worked by
// scripted mouse input on the headless screen (unit button, holding a spin button).
#include "ui/unit_fields.h"

#include "app/loader_tables.h"
#include "document/settings.h"
#include "machine/hw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/mouse_device.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The parts of one EV_UNIT_CHANGED event that the tests compare. raw holds the number of the unit
// that was shown and modifiers the number of the unit that follows it.
struct UnitCall {
    EVENT_TYPE code;
    RAW_CODE raw, modifiers;
    void *data;
};
// Global because a user function is a plain function pointer and cannot reach the fixture. SetUp
// empties it, and a test that runs several scripts clears it in between.
std::vector<UnitCall> unitCalls;
EVENT_TYPE RecordUnit(UI_WINDOW_OBJECT *, UI_EVENT &event, EVENT_TYPE ccode) {
    // The user function is also called with other codes. They are passed back unchanged and not
    // recorded, so the size of unitCalls counts unit changes alone.
    if (ccode == EV_UNIT_CHANGED)
        unitCalls.push_back({ccode, event.rawCode, event.modifiers, event.data});
    return ccode;
}

// Builds a complete kit session by hand on a headless screen: display, event manager with keyboard
// and mouse, window manager and resource storage. Tests either load UNIT_TEST as a local window
// and look at its fields, or call Open and drive the managed window with Run.
struct UnitFields : ::testing::Test {
    // Declared first and so destroyed last: the members after it can still use the screen while
    // they are torn down.
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;

    void SetUp() override {
        // The display's constructor is given no screen, so the current one has to be set before
        // it.
        SetCurrentScreen(&screen);
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        // A failure here leaves SetUp before storage exists. GoogleTest then skips the test body
        // but still runs TearDown, whose resets cope with empty pointers.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        InstallLoaderTables();
        // These globals outlive a single test, so each test starts from known values. The rate of
        // 6 is the one the expected values of the holding test are worked out for.
        unitMode = 0;
        keyRepeatRate = 6;
        unitCalls.clear();
    }
    void TearDown() override {
        // The length test ends with unitMode at 1, which would change the fields of whatever runs
        // next.
        unitMode = 0;
        // Taken down against the order of construction, because the window manager was given
        // pointers to the other two. The screen is withdrawn last, while the fixture still owns
        // it.
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    // Loads a window and puts it on the screen. The tests never delete it; after Add it belongs to
    // the window manager. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    UIW_WINDOW *Open() {
        auto *w = new UIW_WINDOW("UNIT_TEST", storage.get());
        EXPECT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
        windows->Add(w);
        return w;
    }
    // Runs the script, handing every event to the window manager, until it is done.
    void Run(const std::string &script) {
        std::string error;
        // A bad script ends only Run; the calling test goes on and fails at its own checks as
        // well.
        ASSERT_TRUE(screen.AddScript(script, &error)) << error;
        for (;;) {
            UI_EVENT e;
            // Queued events come first, and the script is asked whether it is done only when the
            // queue is empty. The events of its last command are therefore still delivered.
            if (events->Get(e, Q_NO_BLOCK) == KIT_GET_OK)
                windows->Event(e);
            else if (screen.ScriptDone())
                break;
            else
                screen.Wait(-1);
        }
    }
    // The centre of an object as the "x y" text of a script command. It is worked out when the
    // script is put together, so the object must already be laid out and must not move while the
    // script runs.
    static std::string At(const UI_WINDOW_OBJECT *o) {
        int x = (o->region.left + o->region.right) / 2, y = (o->region.top + o->region.bottom) / 2;
        return std::to_string(x) + " " + std::to_string(y);
    }
    // Reads the value through the I_GET_VALUE request, so it works on a plain integer field and on
    // a spin unit, which passes the request to its field.
    static int16_t IntegerOf(UI_WINDOW_OBJECT *o) {
        int16_t v = 0;
        o->Information(I_GET_VALUE, &v);
        return v;
    }
};

TEST_F(UnitFields, LengthFieldFollowsTheUnitOfLengths) {
    struct Case {
        uint16_t mode;
        const char *range;
        int decimals;
        const char *shown;
        float millimetres; // GetUnitReal of the stored 12.5
    };
    // The stored number is 12.5 in both modes, but mode 1 reads it as centimetres: 12.5 * 10 = 125
    // mm. The range shrinks by the same factor, from 500 to 50.00, and a second decimal is shown.
    const Case cases[] = {{0, "0..500", 1, "12.5", 12.5f}, {1, "0.00..50.00", 2, "12.50", 125.0f}};
    for (const Case &c : cases) {
        unitMode = c.mode;
        // Loaded after unitMode is set, since range, decimals and text are expected to follow the
        // mode in force at loading.
        UIW_WINDOW w("UNIT_TEST", storage.get());
        auto *field = dynamic_cast<UIW_REAL *>(w.Get(10));
        ASSERT_NE(field, nullptr) << c.mode;
        EXPECT_EQ(field->range, c.range) << c.mode;
        EXPECT_EQ(field->Decimals(), c.decimals) << c.mode;
        EXPECT_EQ(field->text, c.shown) << c.mode;
        EXPECT_FLOAT_EQ(GetUnitReal(field), c.millimetres) << c.mode;
        // SetUnitReal takes millimetres in either mode: 125 is shown as "125.0" in mode 0 and as
        // "12.50" in mode 1.
        SetUnitReal(field, 125.0f);
        EXPECT_EQ(field->text, c.mode ? "12.50" : "125.0") << c.mode;
        EXPECT_FLOAT_EQ(GetUnitReal(field), 125.0f) << c.mode;
    }
}

TEST_F(UnitFields, SpeedFieldTakesTheMachinesHighestSpeed) {
    // Without a machine the stored range stays.
    {
        UIW_WINDOW w("UNIT_TEST", storage.get());
        EXPECT_EQ(static_cast<UIW_INTEGER *>(w.Get(11))->range, "10..1000");
    }
    // The machine object keeps its settings file in the current directory: a fresh one.
    std::filesystem::path old = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "j8units-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable buffer with a closing
    // zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    std::filesystem::path dir = mkdtemp(name.data());
    // Must come before the HW object is made, as that looks for its settings in the current
    // directory.
    std::filesystem::current_path(dir);
    HW::missingSettingsHandler = nullptr;
    auto *hw = new HW;
    machineObject = hw;
    struct Case {
        uint16_t frequency;
        float stepsPerMm;
        const char *range;
    };
    // The upper limit is frequency / steps * 60: 5000 / 200 = 25, times 60 gives 1500. With 0
    // steps there is nothing to divide by and the stored 1000 stays. 65535 * 60 is far beyond an
    // int16_t, so the limit stops at 32767.
    const Case cases[] = {
        {5000, 200.0f, "10..1500"}, {5000, 0.0f, "10..1000"}, {65535, 1.0f, "10..32767"}};
    for (const Case &c : cases) {
        hw->maxFrequency = c.frequency;
        hw->stepsPerUnit[0] = c.stepsPerMm;
        UIW_WINDOW w("UNIT_TEST", storage.get());
        EXPECT_EQ(static_cast<UIW_INTEGER *>(w.Get(11))->range, c.range) << c.stepsPerMm;
        EXPECT_EQ(static_cast<UIW_INTEGER *>(w.Get(12))->range, "") << "no range stays none";
    }
    // The machine is deleted while the temporary directory is still current. The old directory is
    // restored before the temporary one is removed, and the error code keeps a failed removal from
    // throwing.
    delete hw;
    machineObject = nullptr;
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST_F(UnitFields, SpinUnitIsLaidOutFromItsUnits) {
    UIW_WINDOW *w = Open();
    auto *spin = dynamic_cast<UIW_SPIN_UNIT *>(w->Get(20));
    auto *single = dynamic_cast<UIW_SPIN_UNIT *>(w->Get(30));
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(spin->units.Count(), 3);
    EXPECT_EQ(spin->unit->text, "mm");
    EXPECT_EQ(spin->step, 5);
    EXPECT_EQ(spin->field, w->Get(21));
    EXPECT_EQ(spin->First(), spin->unit) << "unit button, up, down, field in this order";
    EXPECT_EQ(spin->Last(), spin->field);

    const UI_REGION &r = spin->region;
    // The least width of the unit button: its text plus 6 pixels.
    int W = display->TextWidth("mm", spin->unit->font) + 6;
    EXPECT_EQ(spin->up->region.Width(), 19);
    // The field ends on a whole cell column. The pixels left over by this rounding go to the unit
    // button, which reaches to the right edge, so its width is only checked to be at least W.
    EXPECT_EQ((spin->field->region.right - r.left) % display->cellWidth, 0);
    EXPECT_EQ(spin->up->region.left, spin->field->region.right + 2);
    // The spin buttons share the height. With r.bottom 29 and a height of 20, the up button ends
    // at 19 and the down button starts at 18, so their borders overlap.
    EXPECT_EQ(spin->up->region.bottom, r.bottom - r.Height() / 2);
    EXPECT_EQ(spin->down->region.top, spin->up->region.bottom - 1);
    EXPECT_EQ(spin->down->region.bottom, r.bottom);
    EXPECT_EQ(spin->unit->region.left, spin->up->region.right + 2);
    EXPECT_EQ(spin->unit->region.right, r.right);
    EXPECT_GE(spin->unit->region.Width(), W);
    EXPECT_EQ(spin->unit->userFlags & BTF_NO_3D, 0);
    // One unit: a flat label that sends nothing of its own.
    EXPECT_NE(single->unit->userFlags & BTF_NO_3D, 0);
    EXPECT_EQ(single->unit->userFlags & BTF_SEND_MESSAGE, 0);
    // The requests of the field pass through.
    EXPECT_EQ(IntegerOf(spin), 50);
    UI_WINDOW_OBJECT *given = nullptr;
    spin->Information(16, &given);
    EXPECT_EQ(given, spin->field);
    // The answer is written through a void pointer, so the variable must have the width the
    // request uses: 32 bits for the step, 16 bits for I_GET_VALUE.
    int32_t step = 0;
    spin->Information(37, &step);
    EXPECT_EQ(step, 5);
}

TEST_F(UnitFields, UnitButtonCyclesAndReportsTheChange) {
    UIW_WINDOW *w = Open();
    auto *spin = static_cast<UIW_SPIN_UNIT *>(w->Get(20));
    auto *single = static_cast<UIW_SPIN_UNIT *>(w->Get(30));
    spin->userFunction = RecordUnit;
    single->userFunction = RecordUnit;
    std::string clicks;
    // All three clicks use the position from before the first one; the button must stay in place
    // while its text changes.
    for (int i = 0; i < 3; ++i)
        clicks += "click " + At(spin->unit) + "\n";
    Run(clicks);
    ASSERT_EQ(unitCalls.size(), 3u);
    // Unit before and unit after each press. The third press wraps from the last unit to the
    // first.
    const RAW_CODE expected[][2] = {{1, 2}, {2, 3}, {3, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(unitCalls[i].raw, expected[i][0]) << i;
        EXPECT_EQ(unitCalls[i].modifiers, expected[i][1]) << i;
        EXPECT_EQ(unitCalls[i].data, nullptr) << i;
    }
    EXPECT_EQ(spin->unit->text, "mm") << "three presses bring the first unit back";
    EXPECT_EQ(spin->CurrentUnit()->name, "mm");
    EXPECT_EQ(IntegerOf(spin), 50) << "the value is left alone";

    unitCalls.clear();
    Run("click " + At(single->unit) + "\n");
    // With one unit the next unit is the same one, so the change is still reported, as 7 to 7.
    ASSERT_EQ(unitCalls.size(), 1u);
    EXPECT_EQ(unitCalls[0].raw, 7);
    EXPECT_EQ(unitCalls[0].modifiers, 7);

    // A text that names no unit: nothing beyond the button's own feedback.
    unitCalls.clear();
    // The current unit is found by the button's text, so a foreign text leaves no unit to step on
    // from.
    spin->unit->text = "zoll";
    Run("click " + At(spin->unit) + "\n");
    EXPECT_TRUE(unitCalls.empty());
    EXPECT_EQ(spin->unit->text, "zoll");
}

TEST_F(UnitFields, HoldingASpinButtonRepeatsAndFollowsThePointer) {
    UIW_WINDOW *w = Open();
    auto *spin = static_cast<UIW_SPIN_UNIT *>(w->Get(20));
    struct Case {
        const char *what;
        std::string script;
        // Worked from 50 in steps of 5. Held for 300 ms: 55 on the press, then repeats at 70, 140,
        // 210 and 280 ms give 75. Moved after 150 ms: up to 65 by then, and two repeats on the
        // down button bring it back to 55.
        int16_t value;
    };
    // keyRepeatRate 6: a step on the press, then one whenever more than 6 hundredths passed;
    // the device loop looks every 10 ms, so a step follows every 70 ms.
    const Case cases[] = {
        {"a click steps once", "click " + At(spin->up) + "\n", 55},
        {"held for 300 ms: the press and four repeats",
         "down " + At(spin->up) + "\nwait 300\nup " + At(spin->up) + "\n", 75},
        {"moved to the down button while held",
         "down " + At(spin->up) + "\nwait 150\nmove " + At(spin->down) + "\nwait 150\nup " +
             At(spin->down) + "\n",
         55},
        {"down arrow key", "key 0x5000\n", 45},
    };
    for (const Case &c : cases) {
        int16_t start = 50;
        // The cases share one spin unit, so each starts again from 50.
        spin->Information(I_SET_VALUE, &start);
        Run(c.script);
        EXPECT_EQ(IntegerOf(spin), c.value) << c.what;
        // A button left pressed would go on stepping in the next case.
        EXPECT_FALSE(spin->up->pressed) << c.what;
        EXPECT_FALSE(spin->down->pressed) << c.what;
    }
}

TEST_F(UnitFields, KeysOfTheSpinUnit) {
    UIW_WINDOW *w = Open();
    auto *spin = static_cast<UIW_SPIN_UNIT *>(w->Get(20));
    struct Case {
        const char *what;
        bool viewOnly;
        RAW_CODE key;
        int16_t value;     // after the key, from 50
        EVENT_TYPE answer; // of the spin unit
    };
    // Each key word has the scan code in its high byte and the character in its low byte, which is
    // 0 for the cursor keys and 9 for Tab.
    const Case cases[] = {
        {"Up steps up", false, 0x4800, 55, KIT_EVENT_UP},
        {"Home goes to the field", false, 0x4700, 50, KIT_EVENT_TOP},
        {"Home of a view-only field steps up", true, 0x4700, 55, KIT_EVENT_TOP},
        {"End of a view-only field steps up too", true, 0x4F00, 55, KIT_EVENT_BOTTOM},
        {"Tab outside a group is left to the window", false, 0x0F09, 50, S_UNKNOWN},
        {"Page Up is only answered", false, 0x4900, 50, KIT_EVENT_PAGE_UP},
    };
    for (const Case &c : cases) {
        int16_t start = 50;
        spin->Information(I_SET_VALUE, &start);
        if (c.viewOnly)
            spin->woFlags |= WOF_VIEW_ONLY;
        else
            spin->woFlags &= uint16_t(~WOF_VIEW_ONLY);
        // Sent straight to the spin unit, past the window manager, so that its own answer can be
        // checked.
        EXPECT_EQ(spin->Event(UI_EVENT(KIT_EVENT_KEY, c.key)), c.answer) << c.what;
        EXPECT_EQ(IntegerOf(spin), c.value) << c.what;
    }
    // Greying the spin unit greys its four parts when it takes over its flags.
    spin->woFlags |= WOF_NON_SELECTABLE;
    uint16_t none = 0;
    // The mask is empty and clears nothing; the request is made only so that the spin unit hands
    // its flags on to its parts.
    spin->Information(I_CLEAR_FLAGS, &none);
    for (UI_WINDOW_OBJECT *o = spin->First(); o; o = o->Next())
        EXPECT_NE(o->woFlags & WOF_NON_SELECTABLE, 0);
}

TEST_F(UnitFields, DirectFormShowsTheUnitsAppendedAfterwards) {
    auto *field = new UIW_INTEGER(0, 0, 10, 3, "0..9");
    // Built without units, so the unit button starts with an empty text.
    UIW_SPIN_UNIT spin(1, 1, 20, field, 2, 0, 0, nullptr);
    EXPECT_EQ(spin.unit->text, "");
    spin.units.Add(new s_unit("s", 1));
    spin.units.Add(new s_unit("min", 60));
    // Adding to the list does not touch the button; this request makes it show the first unit.
    spin.Information(200, nullptr);
    EXPECT_EQ(spin.unit->text, "s");
    EXPECT_EQ(spin.Count(), 4) << "no second set of buttons";
    // One step of 2 from the starting value 3.
    spin.Event(UI_EVENT(KIT_EVENT_UP));
    EXPECT_EQ(IntegerOf(&spin), 5);
    // Request 38 reports the unit shown with the modifier word the caller gives.
    spin.userFunction = RecordUnit;
    uint16_t word = 0x1234;
    spin.Information(38, &word);
    ASSERT_EQ(unitCalls.size(), 1u);
    EXPECT_EQ(unitCalls[0].raw, 1);
    EXPECT_EQ(unitCalls[0].modifiers, 0x1234);
}

} // namespace
