// The hooks and screen interfaces of the program: start-up installs every one of them on the
// path main takes, and they do what the program needs of them.
#include "app/program_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/basic_settings_dialogs.h"
#include "app/block_dialog.h"
#include "app/main_window.h"
#include "app/main_window_items.h"
#include "app/start_up.h"
#include "app_fixture.h"
#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/document_view.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/material.h"
#include "document/profile.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "editor/cut_way_windows.h"
#include "editor/drawing_editor.h"
#include "editor/info_dialogs.h"
#include "geometry/contour_check.h"
#include "geometry/machine_setup.h"
#include "geometry/prepare.h"
#include "machine/cut_link.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/jog.h"
#include "machine/run/cut_run.h"
#include "machine/step_generator.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/frame.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/loader.h"
#include "platform/kit/window_manager.h"
#include "support/saved_value.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/drawing_window_ui.h"
#include "ui/error_fatal.h"
#include "ui/grid_dialog.h"
#include "ui/line_float.h"
#include "ui/machine_position_display.h"
#include "ui/out_of_memory.h"
#include "ui/program_controls.h"
#include "ui/status_fields.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/position_markers.h"
#include "view/view_state.h"

// Of editor/gwin_commands.h and editor/transform_dialogs.h, whose command names the main
// window's header also defines.
extern UIW_WINDOW *(*makeTransformDialog)(int16_t command);
extern void (*quickTransform)(EVENT_TYPE command);

namespace {

const std::string kResourceFile = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";

// Whether the chunk's entry in the program's table has its reader and writer.
bool ChunkInstalled(const char *tag) {
    for (const ChunkHandler *h = drawingChunkTable; h->tag; h++)
        if (std::string(h->tag, 4) == tag) return h->reader && h->writer;
    return false;
}

// Whether the kit's default object table builds the class with that factory.
bool LoaderRowBuilds(int16_t classNumber, ZIL_NEW_FUNCTION factory) {
    const ObjectTableEntry *row = FindObjectClass(kitDefaultObjectTable, classNumber);
    return row && row->New == factory;
}

struct Installed {
    const char *name;
    bool installed;
};

// Every hook and screen interface of the program, as the running program has them. The
// coordinate-entry window's drawing creators (drawToolCreateLine, drawToolCreateRectangle,
// drawToolCreateCircle) join the table when the drawing tools bring their creators. The main
// window's config-copy progress and cut-run hooks are left null on purpose: null means the
// program's own window and the program's own run.
std::vector<Installed> HookTable() {
    return {
        {"cut run screen", cutRunState.ui != nullptr},
        {"cut program runner", cutRunState.runner == &externalCutProgramRunner},
        {"cut link screen", cutLinkScreen != nullptr},
        {"step generator wire marks", CurrentWireMarkSink() != nullptr},
        {"simulated wire", simulatedWireHook != nullptr},
        {"out of memory: help system", outOfMemoryActions.deleteHelpSystem != nullptr},
        {"out of memory: kerf display", outOfMemoryActions.clearKerfDisplay != nullptr},
        {"out of memory: save as", outOfMemoryActions.saveDrawingAs != nullptr},
        {"out of memory: main window", outOfMemoryActions.closeMainWindow != nullptr},
        {"default material changed", defaultMaterialChanged != nullptr},
        {"floating-point library errors", mathErrorHandler == MathErrorHook},
        {"system button picture", systemButtonImage.width > 0 && systemButtonImage.height > 0},
        {"control help page", controlHelpPage != nullptr},
        {"point info window", showPointInfoWindow != nullptr},
        {"status help request", statusHelpRequest != nullptr},
        {"F1 help", guiWindowManager && guiWindowManager->helpFunction != nullptr},
        {"marker view", markerViewSource != nullptr},
        {"basic settings changed", basicSettingsChanged != nullptr},
        {"drawing window event", drawingWindowEvent != nullptr},
        {"element info", openElementInfo != nullptr},
        {"speed dialog", speedDialogFactory != nullptr},
        {"tool position window", makeToolPositionWindow != nullptr},
        {"transform dialog", makeTransformDialog != nullptr},
        {"quick transform", quickTransform != nullptr},
        {"contour offset window", mainWindowHooks.makeContourOffsetWindow != nullptr},
        {"drawing time estimate", drawingTimeEstimate != nullptr},
        {"status pointer position", statusPointerPosition != nullptr},
        {"drawing window: drawing area", drawingWindowUi.drawArea != nullptr},
        {"drawing window: repaint", drawingWindowUi.redisplay != nullptr},
        {"drawing window: wire marks", drawingWindowUi.updatePositionMarkers != nullptr},
        {"drawing window: recorded wire marks", drawingWindowUi.drawRecordedWireMarks != nullptr},
        {"missing machine settings", HW::missingSettingsHandler != nullptr},
        {"prepare: texts", prepareUi.messageText != nullptr},
        {"prepare: status", prepareUi.showStatus != nullptr},
        {"prepare: pointer", prepareUi.setPointerImage != nullptr},
        {"prepare: contour dialog", prepareUi.runContourDialog != nullptr},
        {"contour check: paint", contourCheckUi.drawItem != nullptr},
        {"contour check: repaint", contourCheckUi.repaintAll != nullptr},
        {"contour check: picked pair", contourCheckUi.forgetPickedPair != nullptr},
        {"check all contours", checkAllContours != nullptr},
        {"view: current object", documentView.currentObject != nullptr},
        {"view: set current object", documentView.setCurrentObject != nullptr},
        {"view: point marks", documentView.pointMarksShown != nullptr},
        {"view: shown paths", documentView.shownPaths != nullptr},
        {"view: selection changed", documentView.selectionChanged != nullptr},
        {"undo items: text", stepBufferItems.setText != nullptr},
        {"undo items: selectable", stepBufferItems.setSelectable != nullptr},
        {"undo items: show", stepBufferItems.show != nullptr},
        {"material errors", materialReportError != nullptr},
        {"element list notification", postNotification != nullptr},
        {"input devices while elements are made", serviceInputDevices != nullptr},
        {"event waits: callback keep-alives", UI_EVENT_MANAGER::waitService != nullptr},
        {"settings write failure", ProFile::writeFailureHandler != nullptr},
        {"break key", kitBreakHandler != nullptr},
        {"document: text message", documentUi.messageText != nullptr},
        {"document: number message", documentUi.messageNumber != nullptr},
        {"document: number and text message", documentUi.messageNumberText != nullptr},
        {"document: text and number message", documentUi.messageTextNumber != nullptr},
        {"document: plain message", documentUi.messagePlain != nullptr},
        {"document: critical error", documentUi.criticalErrorPrompt != nullptr},
        {"document: layer bar repaint", documentUi.refreshLayerBar != nullptr},
        {"document: status line", documentUi.hasStatusLine != nullptr},
        {"document: status text", documentUi.showStatusText != nullptr},
        {"document: status help", documentUi.showStatusHelp != nullptr},
        {"document: out of memory", documentUi.outOfMemory != nullptr},
        {"document: machine", CurrentDocumentMachine() != nullptr},
        {"geometry: machine setup", machineSetupSource != nullptr},
        {"selection status text", showSelectionStatus != nullptr},
        {"loader: the drawing window's class builds the editor's",
         LoaderRowBuilds(ID_DRAWING_WINDOW, EDITOR_GWIN::New)},
        {"drawing window: the editor's", dynamic_cast<EDITOR_GWIN *>(drawingWindow) != nullptr},
        {"view chunk", ChunkInstalled("\nLAN")},
        {"machine zero point chunk", ChunkInstalled("\nMIF")},
        {"display with the float line", dynamic_cast<UI_GRAPHICS_DISPLAY *>(guiDisplay) != nullptr},
        {"I/O lamp panel of the title", ioStatusTitle != nullptr},
    };
}

// Runs in the program once its main window stands: every hook that is not installed is named
// on stderr, and the program ends with 0 only when there is none.
void CheckHooks() {
    int missing = 0;
    for (const Installed &h : HookTable())
        if (!h.installed) {
            std::fprintf(stderr, "not installed: %s\n", h.name);
            ++missing;
        }
    if (mainWindow == nullptr || drawingWindow == nullptr) {
        std::fprintf(stderr, "no main window\n");
        ++missing;
    }
    std::fprintf(stderr, "%d hooks missing\n", missing);
    std::fflush(stderr);
    std::_Exit(missing == 0 ? 0 : 3);
}

class ProgramHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStartUpValues();
        std::filesystem::copy_file(kResourceFile, "RES_DE.DAT");
        WriteText("D8IVU.CFG", "[GENERAL]\r\n");
        // Enter takes the defaults for the missing machine settings, Alt+F4 ends the program.
        WriteText("script.txt", "wait 50\nkey 0x1C0D\nwait 50\nkey 0x6B00\n");
        setenv("J8CUT_SCREEN", "headless", 1);
        setenv("J8CUT_SCRIPT", "script.txt", 1);
        setenv("J8CUT_MACHINE", "sim", 1);
    }
    WorkingDirectory dir;
};

int RunProgram() {
    char name[] = "j8cut";
    char *argv[] = {name, nullptr};
    return J8CutMain(1, argv);
}

void RunUntilTheMainWindowStands() {
    mainWindowBuiltForTest = CheckHooks;
    RunProgram();
    std::fprintf(stderr, "the event loop ended without the check\n");
    std::_Exit(4);
}

void RunAndShutDown() {
    int status = RunProgram();
    AtExitGui();
    bool back = cutRunState.ui == nullptr && cutLinkScreen == nullptr &&
                CurrentWireMarkSink() == nullptr && simulatedWireHook == nullptr &&
                controlHelpPage == nullptr && showPointInfoWindow == nullptr &&
                documentUi.hasStatusLine == nullptr && documentUi.refreshLayerBar == nullptr &&
                showSelectionStatus == nullptr && statusPointerPosition == nullptr &&
                drawingWindowUi.redisplay == nullptr;
    std::fprintf(stderr, "%s\n", back ? "taken back" : "left behind");
    std::_Exit(status);
}

// The geometry reads the machine object's own settings through the program's machine setup, the
// zero points in mm; without a machine object there is none.
TEST(ProgramMachineSetup, IsTheMachineObjectsOwn) {
    WorkingDirectory dir;
    HW *savedMachine = machineObject;
    bool (*savedHandler)() = HW::missingSettingsHandler;
    HW::missingSettingsHandler = nullptr;
    InstallLayerHooks();
    MachineSetup setup;
    machineObject = nullptr;
    EXPECT_FALSE(CurrentMachineSetup(setup));
    {
        HW hw;
        machineObject = &hw;
        hw.mechanicsType = 16;
        hw.wireGuideDistance = 812.5f;
        hw.pulleyCorrection = 1;
        for (int i = 0; i < 6; ++i)
            hw.pulleyGeometry[i] = float(10 + i);
        hw.stepsPerUnit[0] = 100;
        hw.stepsPerUnit[1] = 50;
        const int32_t zero[4] = {1000, 500, -2000, 250};
        std::copy(std::begin(zero), std::end(zero), hw.zeroPoint);
        hw.travel[0] = 600;
        hw.travel[1] = 400;
        ASSERT_TRUE(CurrentMachineSetup(setup));
        EXPECT_EQ(setup.mechanicsType, 16);
        EXPECT_FLOAT_EQ(setup.wireGuideDistance, 812.5f);
        EXPECT_TRUE(setup.pulleyCorrection);
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(setup.pulleyGeometry[i], float(10 + i)) << i;
        const float zeroMm[4] = {10, 10, -20, 5};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(setup.zeroPointMm[i], zeroMm[i]) << i;
        EXPECT_FLOAT_EQ(setup.travel[0], 600);
        EXPECT_FLOAT_EQ(setup.travel[1], 400);
        hw.pulleyCorrection = 0;
        ASSERT_TRUE(CurrentMachineSetup(setup));
        EXPECT_FALSE(setup.pulleyCorrection) << "read again on every call";
    }
    machineObject = savedMachine;
    HW::missingSettingsHandler = savedHandler;
}

TEST_F(ProgramHooksTest, StartUpInstallsEveryHookBeforeTheEventLoop) {
    EXPECT_EXIT(RunUntilTheMainWindowStands(), ::testing::ExitedWithCode(0), "^0 hooks missing\n$");
}

// Shutdown takes the screen hooks back, so that nothing reaches a window that is gone.
TEST_F(ProgramHooksTest, ShutdownTakesTheScreenHooksBack) {
    EXPECT_EXIT(RunAndShutDown(), ::testing::ExitedWithCode(0), "taken back");
}

} // namespace

// The step buffers show their state on the main window's undo and redo items through the
// program's hooks: the menu item carries the buffer's menu text and its keys, and both items
// can be chosen only while the buffer holds a step.
TEST(ProgramStepBufferItems, CarryTheBuffersMenuTextAndState) {
    WorkingDirectory dir;
    SavedValue<int16_t> savedModified(documentModified);
    StepBufferItems saved = stepBufferItems;
    InstallLayerHooks();
    undoBuffer.Clear();
    EXPECT_EQ(std::string(FindMainWindowItem(650)->text), "undo /ALT-BS");
    EXPECT_FALSE(FindMainWindowItem(650)->selectable);
    EXPECT_FALSE(FindMainWindowItem(669)->selectable);
    undoBuffer.Add("Verschieben", 1);
    EXPECT_EQ(std::string(FindMainWindowItem(650)->text), "undo #1 : Verschieben /ALT-BS");
    EXPECT_TRUE(FindMainWindowItem(650)->selectable);
    EXPECT_TRUE(FindMainWindowItem(669)->selectable);
    EXPECT_FALSE(FindMainWindowItem(651)->selectable); // the redo buffer is untouched
    undoBuffer.Clear();
    EXPECT_EQ(std::string(FindMainWindowItem(650)->text), "undo /ALT-BS");
    EXPECT_FALSE(FindMainWindowItem(669)->selectable);
    undoBuffer.CloseAndDelete();
    stepBufferItems = saved;
}

// The program's notification of the element list goes into the kit's event queue: EV_REFRESH
// when the first object enters the empty drawing, and only then.
TEST(ProgramElementListNotification, GoesIntoTheKitsQueue) {
    void (*saved)(int16_t) = postNotification;
    UI_EVENT_MANAGER *savedManager = kitEventManager;
    InstallLayerHooks();
    UI_EVENT_MANAGER manager;
    kitEventManager = &manager;
    elementList.Clear();
    auto *e = new CutElement(0, 0, 1);
    elementList.Add(e);
    elementList.Add(new CutElement(1, 1, 1));
    ASSERT_EQ(manager.QueueCount(), 1);
    UI_EVENT event;
    ASSERT_EQ(manager.Get(event, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
    EXPECT_EQ(event.type, EV_REFRESH);
    elementList.Clear();
    kitEventManager = savedManager;
    postNotification = saved;
}

// The document's view hooks reach the drawing window's own state.
TEST(ProgramDocumentView, ReachesTheDrawingWindowsState) {
    DocumentView saved = documentView;
    CutObject *savedCurrent = currentObject;
    uint16_t savedFlags = viewFlags;
    InstallLayerHooks();
    CutElement e(0, 0, 1);
    SetViewCurrentObject(&e);
    EXPECT_EQ(currentObject, &e);
    EXPECT_EQ(ViewCurrentObject(), &e);
    ForgetViewCurrentObject(&e);
    EXPECT_EQ(currentObject, nullptr);
    pointMarksShown = true;
    EXPECT_TRUE(ViewPointMarksShown());
    pointMarksShown = false;
    EXPECT_FALSE(ViewPointMarksShown());
    viewFlags = VIEW_CONTOUR | VIEW_AUX_CUTS;
    EXPECT_EQ(ViewShownPaths(), SHOWN_KERF_PATHS | SHOWN_AUXILIARY_CUTS);
    viewFlags = VIEW_PROJECTED | VIEW_POINTS;
    EXPECT_EQ(ViewShownPaths(), SHOWN_PROJECTED_PATHS);
    int updates = statusTextUpdates;
    ViewSelectionChanged();
    EXPECT_EQ(statusTextUpdates, updates + 1);
    viewFlags = savedFlags;
    currentObject = savedCurrent;
    documentView = saved;
}
