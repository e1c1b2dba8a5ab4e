// The main window's machine side on the simulated machine: the menu locks, the cut commands'
// refusals and second runs, the moves and the motion test with their safe ends, the simulation
// switch, the keys of the modeless windows and the copy of the settings files to drive A.
#include "app/main_window.h"

#include "app/recent_files.h"
#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/settings.h"
#include "editor/info_dialogs.h"
#include "machine/jog.h"
#include "machine/motion.h"
#include "machine/run/cut_run.h"
#include "platform/dos/directory.h"
#include "platform/dos/file.h"
#include "platform/pc/input_pump.h"
#include "tests/app/ui/machine_ui_fixture.h"
#include "ui/critical_error_prompt.h"
#include "ui/grid_dialog.h"
#include "ui/machine_jog_windows.h"
#include "ui/pull_down_bar.h"
#include "ui/run_modal.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test gets a complete MAIN_WINDOW on the simulated machine, and most of them pass a command
// straight to its Event method. The effects are read from state the window shares with the rest of
// the program: menu item flags, viewFlags, the drawing, machineObject, the message transcript and
// the event queue. Cut commands end in a recorder that fills cutRuns, so their choice and order
// can be compared without a cut. Dialogs and questions run inside the command, so their answers,
// keys and events must be queued before it is sent.
std::vector<int16_t> cutRuns;
// Takes the place of the program's own run through mainWindowHooks.cutRun. It leaves the machine
// alone, so what a test sees afterwards was done by the command handling around the run.
void RecordCutRun(HW &, int16_t code) {
    cutRuns.push_back(code);
}

class MainWindowTest : public MachineUiTest {
protected:
    // The globals outlive a single test, so they are put to known values before the window is
    // built over them. The base fixture and the machine come first, and the cut hook is in place
    // before any command can be sent.
    void SetUp() override {
        MachineUiTest::SetUp();
        StartMachine();
        recentFiles = new FileListe;
        elementList.Clear();
        layerList.Clear();
        currentMaterial.Clear();
        currentDrawingPath[0] = 0;
        basicOptions = 0;
        menuLockMask = 0;
        viewFlags = 0;
        drawingHeader.Clear();
        workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        cutRuns.clear();
        mainWindowHooks = MainWindowHooks{};
        mainWindowHooks.cutRun = RecordCutRun;
        window = new MAIN_WINDOW;
        ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
    }
    // Tears down in the reverse direction: the window leaves the window manager, if it is in it,
    // and is deleted while the lists, recentFiles and the base fixture still exist. A test that
    // has deleted the window itself leaves a null pointer here, which delete accepts.
    void TearDown() override {
        if (windows->Index(window) >= 0) windows->Subtract(window);
        delete window;
        mainWindowHooks = MainWindowHooks{};
        elementList.Clear();
        layerList.Clear();
        documentModified = 0;
        currentMaterial.Clear();
        delete recentFiles;
        recentFiles = nullptr;
        viewFlags = 0;
        menuLockMask = 0;
        basicOptions = 0;
        MachineUiTest::TearDown();
    }
    // A missing item counts as not enabled, but it also records a failure, so a wrong number
    // cannot pass unnoticed in a list of greyed items.
    bool Enabled(uint16_t item) {
        UI_WINDOW_OBJECT *o = window->Get(item);
        EXPECT_NE(o, nullptr) << item;
        return o && !(o->woFlags & WOF_NON_SELECTABLE);
    }
    // The block and the material a cut run needs.
    void ReadyToCut() {
        workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
        workpieceBlock.length = 200;
        workpieceBlock.faceDistanceA = 50;
        std::snprintf(currentMaterial.name, sizeof currentMaterial.name, "STYRO");
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(workpieceBlock.IsDefined());
    }
    // Calls the window directly instead of going through the queue, so the command has been
    // handled when this returns. No click takes place either: for a menu item with a check, the
    // test sets or clears WOS_SELECTED itself before passing the item.
    EVENT_TYPE Command(EVENT_TYPE code, UI_WINDOW_OBJECT *item = nullptr) {
        return window->Event(UI_EVENT(code, item));
    }
    // The state the machine must be in after a command, however it ended: heat off, keyboard hook
    // released, motion in order and no live speed. The text names the case in a failure.
    void ExpectSafe(const char *what) {
        EXPECT_FALSE(RunStateHas(RUN_HEAT_ON)) << what;
        EXPECT_FALSE(machineObject->IsKeyboardHooked()) << what;
        EXPECT_TRUE(machineObject->MotionOk()) << what;
        EXPECT_EQ(machineObject->liveSpeed, 0) << what;
    }

    // Owned by the fixture. A test that deletes it must set it to null, or TearDown deletes it a
    // second time.
    MAIN_WINDOW *window = nullptr;
};

// The same window goes through all the rows, so a row also shows that items come back. For
// example, 743 is greyed by the edit menu lock in the second row and must be enabled again in the
// third.
TEST_F(MainWindowTest, MenuLocksAndThe3dViewGreyTheirItems) {
    struct Case {
        const char *name;
        uint16_t locks;
        uint16_t view;
        // The two lists name only the items of interest; an item in neither list is not checked.
        std::vector<uint16_t> greyed;
        std::vector<uint16_t> enabled;
    } cases[] = {
        {"none", 0, 0, {}, {742, 743, 780, 782, 720, 721, 723, 740, 745, 763, 767}},
        {"edit menu outside 3-D", LOCK_EDIT_MENU, 0, {783, 784, 785, 743, 744}, {742, 780}},
        // 782 ends governed by the edit lock, the later row.
        {"3-D view", 0, VIEW_3D, {780, 742, 786}, {782, 783, 743}},
        {"3-D view, edit lock", LOCK_EDIT, VIEW_3D, {780, 782, 742, 786}, {783}},
        {"layers alone", LOCK_LAYERS, 0, {723}, {721, 720}},
        {"settings", LOCK_SETTINGS, 0, {720, 721}, {723}},
        {"edit lock", LOCK_EDIT, 0, {782, 745}, {780, 740}},
        {"machine", LOCK_MACHINE, 0, {740}, {745}},
        {"file", LOCK_FILE, 0, {763, 764, 765, 766, 767}, {720}},
    };
    for (const Case &c : cases) {
        menuLockMask = c.locks;
        viewFlags = c.view;
        // The masks take effect on the items through these calls, so they must be set first. All
        // three are needed to bring every item in the table up to date.
        window->UpdateMenu908();
        window->UpdateMenu906();
        window->SyncOptionChecks();
        for (uint16_t n : c.greyed)
            EXPECT_FALSE(Enabled(n)) << c.name << ": " << n;
        for (uint16_t n : c.enabled)
            EXPECT_TRUE(Enabled(n)) << c.name << ": " << n;
    }
}

TEST_F(MainWindowTest, The3dViewTakesTheCheckFromTheDrawingTools) {
    UI_WINDOW_OBJECT *drawing = window->Get(780);
    ASSERT_NE(drawing, nullptr);
    // Without this starting state the later check that the mark is gone would prove nothing.
    ASSERT_TRUE(drawing->woStatus & WOS_SELECTED);
    UI_WINDOW_OBJECT *item3d = window->Get("MENU_SHOW_3D");
    ASSERT_NE(item3d, nullptr);
    item3d->woStatus |= WOS_SELECTED;
    Command(CMD_VIEW_3D, item3d);
    EXPECT_TRUE(viewFlags & VIEW_3D);
    EXPECT_FALSE(drawing->woStatus & WOS_SELECTED);
    EXPECT_TRUE(window->Get(ITEM_VIEW_SELECT)->woStatus & WOS_SELECTED);
    ASSERT_NE(drawingWindow, nullptr);
    EXPECT_EQ(drawingWindow->toolWord, 0u);
}

TEST_F(MainWindowTest, CutCommandsAreRefusedWithoutBlockOrMaterialAndRunTheSecondCut) {
    struct Case {
        const char *name;
        bool block;
        bool material;
        uint32_t options;
        EVENT_TYPE code;
        int message; // 0: none
        // The expected codes in the order of the runs. With CUT_AUTO_SECOND_RUN a left trim is
        // followed by CMD_CUT_RUN and a right trim by CMD_CUT_RUN_2, while CMD_CUT_RUN itself gets
        // no follower.
        std::vector<int16_t> runs;
    } cases[] = {
        {"no block", false, true, 0, CMD_CUT_RUN, MSG_CUT_NO_BLOCK, {}},
        {"no block, trim", false, false, 0, CMD_CUT_TRIM_LEFT, MSG_CUT_NO_BLOCK, {}},
        {"no material", true, false, 0, CMD_CUT_SIMULATE, MSG_CUT_NO_MATERIAL, {}},
        {"cut alone", true, true, CUT_AUTO_SECOND_RUN, CMD_CUT_RUN, 0, {CMD_CUT_RUN}},
        {"trim left", true, true, 0, CMD_CUT_TRIM_LEFT, 0, {CMD_CUT_TRIM_LEFT}},
        {"trim left, second run",
         true,
         true,
         CUT_AUTO_SECOND_RUN,
         CMD_CUT_TRIM_LEFT,
         0,
         {CMD_CUT_TRIM_LEFT, CMD_CUT_RUN}},
        {"trim right, second run",
         true,
         true,
         CUT_AUTO_SECOND_RUN,
         CMD_CUT_TRIM_RIGHT,
         0,
         {CMD_CUT_TRIM_RIGHT, CMD_CUT_RUN_2}},
    };
    for (const Case &c : cases) {
        messageSystem->Reset();
        cutRuns.clear();
        workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        currentMaterial.Clear();
        // ReadyToCut supplies both parts, and the next two lines take back the one the row does
        // without. For "no material" the block stays and the name is emptied, which is enough to
        // count as no material. "no block, trim" lacks both and shows that the block is asked for
        // first.
        if (c.block || c.material) ReadyToCut();
        if (!c.block) workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        if (!c.material) currentMaterial.name[0] = 0;
        drawingHeader.flags = c.options;
        Command(c.code);
        if (c.message) {
            EXPECT_EQ(messageSystem->Count(int16_t(c.message)), 1) << c.name;
            // The refusal must be the only message, so a missing block does not also bring up the
            // material message.
            EXPECT_EQ(messageSystem->Transcript().size(), 1u) << c.name;
        }
        EXPECT_EQ(cutRuns, c.runs) << c.name;
        ExpectSafe(c.name);
    }
}

TEST_F(MainWindowTest, ACutRunLeavesThe3dViewUnlessSimulating) {
    ReadyToCut();
    UI_WINDOW_OBJECT *item3d = window->Get("MENU_SHOW_3D");
    ASSERT_NE(item3d, nullptr);
    for (bool simulating : {true, false}) {
        // Set anew in each round, because the command is expected to clear the view in the round
        // without simulation.
        viewFlags |= VIEW_3D;
        item3d->woStatus |= WOS_SELECTED;
        if (simulating)
            RunStateSet(RUN_SIMULATION);
        else
            RunStateClear(RUN_SIMULATION);
        Command(CMD_CUT_TRIM_LEFT);
        EXPECT_EQ((viewFlags & VIEW_3D) != 0, simulating);
        EXPECT_EQ((item3d->woStatus & WOS_SELECTED) != 0, simulating);
    }
    RunStateClear(RUN_SIMULATION);
}

TEST_F(MainWindowTest, MoveHomeEndsAtTheOriginWithOptionsRestoredAndHeatOff) {
    HW &hw = *machineObject;
    hw.position[0] = hw.position[2] = 4000;
    hw.position[1] = hw.zeroPoint[1] + 1000; // above the zero point: leaves sideways first
    hw.position[3] = hw.zeroPoint[3];
    basicOptions |= OPT_TRACE_WIRE;
    // Both option words start with a bit set, so the checks after the move can tell a restored
    // value from one left cleared.
    sharedData.switchOptions = 0x0001;
    Command(CMD_MOVE_HOME);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw.position[i], 0) << i;
    EXPECT_TRUE(basicOptions & OPT_TRACE_WIRE);
    EXPECT_EQ(sharedData.switchOptions, 0x0001);
    EXPECT_EQ(messageSystem->Transcript().size(), 0u);
    ExpectSafe("home");

    // Starts where the home move ended, at 0 on all four axes.
    Command(CMD_MOVE_ZERO_POINT);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw.position[i], hw.zeroPoint[i]) << i;
    ExpectSafe("zero point");
}

TEST_F(MainWindowTest, TheMotionTestRunsUntilEscAndEndsSafely) {
    // The Esc key has to be put on the simulated clock before the command is sent, since the test
    // motion runs inside Command and ends only when the key arrives.
    clock.Schedule(clock.Now() + 3 * 1193182, [] { PumpKey(0x01, 0x1B); });
    Command(CMD_MOTION_TEST);
    EXPECT_EQ(messageSystem->Count(MSG_MOVE_STOPPED), 1);
    ExpectSafe("motion test");
    // It moved: the stop came somewhere on the way.
    EXPECT_GT(clock.Now(), uint64_t(3 * 1193182));
}

TEST_F(MainWindowTest, SimulationKeepsTheRealPositionsAside) {
    HW &hw = *machineObject;
    // Gives the axes 100, 200, 300 and 400, so that positions restored to the wrong axis would
    // show.
    for (int i = 0; i < 4; ++i)
        hw.position[i] = 100 * (i + 1);
    UI_WINDOW_OBJECT *item = window->Get(ITEM_SIMULATION);
    ASSERT_NE(item, nullptr);
    item->woStatus |= WOS_SELECTED;
    Command(CMD_SIMULATION, item);
    EXPECT_TRUE(RunStateHas(RUN_SIMULATION));
    EXPECT_FALSE(Enabled(ITEM_MACHINE_MOVE_A));
    for (int i = 0; i < 4; ++i)
        hw.position[i] = 7;
    // The same command switches both ways; the item's check tells it which. The 7s written above
    // stand for moves made while simulating and must not survive this.
    item->woStatus &= uint16_t(~WOS_SELECTED);
    Command(CMD_SIMULATION, item);
    EXPECT_FALSE(RunStateHas(RUN_SIMULATION));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hw.position[i], 100 * (i + 1)) << i;
        // The position is held in two places, and both have to return to the real value, or they
        // would disagree about where the machine stands.
        EXPECT_EQ(sharedData.axisStepCounters[i].load(), 100 * (i + 1)) << i;
    }
    EXPECT_TRUE(Enabled(ITEM_MACHINE_MOVE_A));
}

TEST_F(MainWindowTest, TheChosenMaterialGoesToTheMachineTheElementsAndTheLayers) {
    MaterialRecord r;
    r.Clear();
    r.SetField(0, "XPS");
    r.SetField(1, "80");
    r.SetField(2, "5.5");
    r.SetField(3, "2");
    r.SetField(4, "1.25");
    ASSERT_TRUE(AppendMaterialRecord(r));
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(10, 5);
    elementList.Add(e);
    // Also keeps the loop over the layers below from passing on an empty list.
    ASSERT_NE(layerList.First(), nullptr); // the element's layer
    // Cancel changes nothing.
    documentModified = 0;
    // The material dialog takes its answer from the queue while Command is running, so the event
    // is put there first.
    events->Put(UI_EVENT(CMD_CANCEL));
    Command(CMD_MATERIAL);
    EXPECT_EQ(e->speed, 0);
    EXPECT_EQ(documentModified, 0);
    events->Put(UI_EVENT(CMD_OK));
    Command(CMD_MATERIAL);
    EXPECT_EQ(documentModified, 1) << "the drawing is to be saved";
    HW &hw = *machineObject;
    EXPECT_EQ(hw.cutSpeed, 80);
    EXPECT_FLOAT_EQ(hw.heatValue, 5.5f);
    EXPECT_EQ(hw.materialWait, 12); // 1.25 s in tenths, cut off
    EXPECT_EQ(e->speed, 80);
    EXPECT_FLOAT_EQ(e->heat, 5.5f);
    for (EbenenCfg *l = layerList.First(); l; l = l->Next())
        EXPECT_STREQ(l->material.name, "XPS");
    EXPECT_NE(window->text.find("(XPS)"), std::string::npos) << window->text;
}

TEST_F(MainWindowTest, ReferenceRunAsksFirstAndTheManualRunLeavesNoNegativePosition) {
    HW &hw = *machineObject;
    // Two negative values, a positive one and a zero: only -300 and -1 are to be raised to 0,
    // while 400 stays.
    const int32_t start[4] = {-300, 400, -1, 0};
    for (int i = 0; i < 4; ++i)
        hw.position[i] = start[i];
    sharedData.switchOptions = 0; // no X reference switch: the manual reference
    messageSystem->Script({ANSWER_NO});
    Command(CMD_REFERENCE_RUN);
    EXPECT_EQ(messageSystem->Count(MSG_REFERENCE_RUN_QUESTION), 1);
    EXPECT_EQ(hw.position[0], -300);

    // Three inputs are prepared for one command: the answer to the question, the key for the jog
    // loop and the event that starts the window's run.
    messageSystem->Script({ANSWER_YES});
    Script("key 0x1C0D\n"); // leaves the jog loop the window starts
    events->Put(UI_EVENT(CMD_GO));
    Command(CMD_REFERENCE_RUN);
    const int32_t expected[4] = {0, 400, 0, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw.position[i], expected[i]) << i;
    EXPECT_FALSE(RunStateHas(RUN_REFERENCING));
    ExpectSafe("manual reference");
}

TEST_F(MainWindowTest, TheZeroPointWindowHandsTheXZeroPointsToTheSettingsFile) {
    HW &hw = *machineObject;
    hw.position[0] = 1111;
    hw.position[2] = 2222;
    Script("key 0x1C0D\n");
    events->Put(UI_EVENT(CMD_TAKE_XA));
    events->Put(UI_EVENT(CMD_TAKE_XA + 2));
    events->Put(UI_EVENT(CMD_GO));
    Command(CMD_SET_ZERO_POINT);
    EXPECT_EQ(hw.zeroPoint[0], 1111);
    EXPECT_EQ(hw.storedZeroX[0], 1111);
    // storedZeroX holds just the two X values, so the position with index 2 lands at index 1.
    EXPECT_EQ(hw.storedZeroX[1], 2222);
}

// A modeless window that notes the keys it gets.
class KeyWindow : public UIW_WINDOW {
public:
    KeyWindow() : UIW_WINDOW(0, 0, 10, 5) {}
    // Does not pass the event on to UIW_WINDOW, so a key is noted here and has no further effect.
    EVENT_TYPE Event(const UI_EVENT &event) override {
        if (event.type == KIT_EVENT_KEY) keys.push_back(event.rawCode);
        return event.type;
    }
    std::vector<RAW_CODE> keys;
};

TEST_F(MainWindowTest, AKeyGoesToTheCurrentModelessWindowFirst) {
    KeyWindow info;
    windows->Add(&info);
    elementInfoWindow = &info;
    // Empties the queue as it reads, so each call returns only what was posted since the one
    // before.
    auto queued = [this] {
        std::vector<EVENT_TYPE> types;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            types.push_back(e.type);
        return types;
    };
    auto grouped = [](const std::vector<EVENT_TYPE> &types) {
        return std::find(types.begin(), types.end(), EVENT_TYPE(10207)) != types.end();
    };
    // Throws away whatever is already waiting, so that only events caused by the key are looked
    // at.
    queued();
    UI_EVENT key(KIT_EVENT_KEY, 0x2207); // Ctrl-G: a hot key of the frame
    info.woStatus &= uint16_t(~WOS_CURRENT);
    window->Event(key);
    EXPECT_TRUE(info.keys.empty());
    EXPECT_TRUE(grouped(queued())); // the frame posted the group command
    info.woStatus |= WOS_CURRENT;
    window->Event(key);
    EXPECT_EQ(info.keys, std::vector<RAW_CODE>{0x2207});
    EXPECT_FALSE(grouped(queued()));
    // The window lives on the stack, so both the global pointer and the window manager must let go
    // of it before the test returns.
    elementInfoWindow = nullptr;
    windows->Subtract(&info);
}

// A progress window that counts and may cancel after some blocks.
class Progress : public ConfigCopyProgress {
public:
    void ShowMessage(const char *text) override { messages.push_back(text); }
    // A nonzero answer asks the copy to stop. With cancelAt at 400 the first report of 400 or more
    // does so; the default of -1 lets the copy run to its end.
    int ShowBar(int32_t, int32_t done) override { return cancelAt >= 0 && done >= cancelAt; }
    std::vector<std::string> messages;
    int32_t cancelAt = -1;
};

TEST_F(MainWindowTest, ConfigFilesGoToDriveAThroughATemporaryFile) {
    namespace fs = std::filesystem;
    fs::path floppy = fs::current_path() / "floppy";
    fs::create_directories(floppy);
    DosSetDrive(0, DOS_DRIVE_REMOVABLE, floppy.string(), true, "");
    std::string big(1000, 'x');
    {
        // The unnamed streams close at the end of their statements, so the contents are on disk
        // before the copy reads them.
        std::ofstream("mat.dat", std::ios::binary) << big;
        std::ofstream(floppy / "mat.dat", std::ios::binary) << "old";
    }
    // A file that does not exist reads as an empty string, which the check for D8IVU.CFG below
    // relies on.
    auto onFloppy = [&](const char *name) {
        std::ifstream in(floppy / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Cancelled half way: the old file stays, no temporary file is left.
    Progress cancel;
    cancel.cancelAt = 400;
    EXPECT_EQ(CopyConfigFile(&cancel, "mat.dat", "A:\\"), 0);
    EXPECT_EQ(onFloppy("mat.dat"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(floppy), fs::directory_iterator{}), 1);
    EXPECT_EQ(cancel.messages, std::vector<std::string>{"A:\\mat.dat"});
    // Whole: the target is replaced.
    Progress plain;
    EXPECT_EQ(CopyConfigFile(&plain, "mat.dat", "A:\\"), 1);
    EXPECT_EQ(onFloppy("mat.dat"), big);
    // A missing source answers 0.
    EXPECT_EQ(CopyConfigFile(nullptr, "nothere.dat", "A:\\"), 0);

    // The command writes the machine settings anew and copies them first, then the others in
    // their order; a missing file stops the rest. The progress window goes in every case.
    const int shown = windows->Count();
    Command(CMD_SAVE_CONFIG_FILES);
    EXPECT_FALSE(onFloppy("D8IVU.POS").empty());
    EXPECT_EQ(onFloppy("D8IVU.CFG"), ""); // missing here: nothing more is copied
    EXPECT_EQ(onFloppy("mat.dat"), big);
    EXPECT_EQ(windows->Count(), shown);
    // Each file holds its own name, so contents copied to the wrong target would be noticed.
    for (const char *name : {"D8IVU.CFG", "ebenen.set", "ioconfig.dat"})
        std::ofstream(name, std::ios::binary) << name;
    // Differs from the 1000 characters already on the floppy, so the check shows that this second
    // command copied the file again.
    std::ofstream("mat.dat", std::ios::binary) << "new";
    Command(CMD_SAVE_CONFIG_FILES);
    for (const char *name : {"D8IVU.CFG", "ebenen.set", "ioconfig.dat"})
        EXPECT_EQ(onFloppy(name), name);
    EXPECT_EQ(onFloppy("mat.dat"), "new");
    EXPECT_EQ(windows->Count(), shown);
    DosResetDrives();
}

TEST_F(MainWindowTest, ADriveNotReadyAsksAndSkipsTheRest) {
    namespace fs = std::filesystem;
    fs::path floppy = fs::current_path() / "floppy";
    fs::create_directories(floppy);
    // Maps drive A as before but not ready, so the copy has to ask before it can write anything.
    DosSetDrive(0, DOS_DRIVE_REMOVABLE, floppy.string(), false, "");
    std::ofstream("mat.dat") << "data";
    messageSystem->Script({ANSWER_RETRY, ANSWER_CANCEL});
    EXPECT_EQ(CopyConfigFile(nullptr, "mat.dat", "A:\\"), 0);
    EXPECT_EQ(messageSystem->Transcript().size(), 2u); // asked, retried, asked again
    EXPECT_EQ(std::distance(fs::directory_iterator(floppy), fs::directory_iterator{}), 0);
    // Clears the two entries counted above, so that the next count belongs to the command alone.
    messageSystem->Reset();
    messageSystem->Script({ANSWER_CANCEL});
    Command(CMD_SAVE_CONFIG_FILES);
    EXPECT_EQ(messageSystem->Transcript().size(), 1u); // the first file asks; the rest is skipped
    DosResetDrives();
}

// The main window lets go of its drawing window before the kit destroys its children; the
// drawing window's handlers go with it all the same.
TEST_F(MainWindowTest, TheDrawingWindowsHandlersGoWithTheMainWindow) {
    ASSERT_NE(drawingWindow, nullptr);
    ASSERT_NE(drawingWindowEvent, nullptr);
    ASSERT_NE(markerViewSource, nullptr);
    delete window;
    // Keeps TearDown from deleting the window again.
    window = nullptr;
    EXPECT_EQ(drawingWindow, nullptr);
    EXPECT_EQ(drawingWindowEvent, nullptr);
    EXPECT_EQ(markerViewSource, nullptr);
}

} // namespace
