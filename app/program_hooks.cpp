// The program's answers to the hooks of the machine side, the view and the dialogs.
#include "app/program_hooks.h"

#include <string>

#include "app/block_dialog.h"
#include "app/main_frame.h"
#include "app/main_window.h"
#include "app/main_window_items.h"
#include "app/start_up.h"
#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/document_view.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/undo.h"
#include "editor/contour_dialog.h"
#include "editor/cut_way_windows.h"
#include "editor/info_dialogs.h"
#include "geometry/contour_check.h"
#include "geometry/machine_setup.h"
#include "geometry/prepare.h"
#include "machine/broadcast.h"
#include "machine/cut_callback.h"
#include "machine/cut_link.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"
#include "machine/step_generator.h"
#include "platform/gfx/surface.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/palette.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/critical_error_prompt.h"
#include "ui/drawing_window_ui.h"
#include "ui/error_fatal.h"
#include "ui/error_win.h"
#include "ui/file_dialog.h"
#include "ui/help_system.h"
#include "ui/layer_bar.h"
#include "ui/machine_position_display.h"
#include "ui/message.h"
#include "ui/message_format.h"
#include "ui/out_of_memory.h"
#include "ui/prepare_ui.h"
#include "ui/program_controls.h"
#include "ui/status_fields.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/machine_wire_marks.h"
#include "view/position_markers.h"
#include "view/view_flags.h"
#include "view/view_state.h"

// Connects the document, geometry, machine and dialog code to the program's windows and to the
// machine object through function pointers, tables and small interface objects. InstallLayerHooks
// fills the hooks of the document, geometry and editor; InstallProgramHooks adds those of the cut
// run, the help, the drawing window and the out-of-memory steps. The answers look up globals such
// as mainWindow, drawingWindow and machineObject at the time of the call, so they follow windows
// that come and go. RemoveProgramHooks clears the program's hooks and ends with RemoveLayerHooks,
// which deliberately leaves part of the layer hooks in place.
void FlushScreen() {
    if (Screen *screen = CurrentScreen()) screen->Flush();
}

namespace {

// The title of the main window, the support object that shows its text.
UI_WINDOW_OBJECT *MainTitle() {
    if (!mainWindow) return nullptr;
    for (UI_ELEMENT *e = mainWindow->support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_TITLE)) return o;
    }
    return nullptr;
}

// The title's palettes while a run goes on: white on red in the current window, yellow on dark
// grey otherwise.
const UI_PALETTE_MAP kRunTitlePalettes[] = {
    {ID_TITLE, PM_ACTIVE, {' ', 0x4F, 0x70, 1, 15, 4, 15, 0, 15, 0}},
    {ID_TITLE, PM_INACTIVE, {' ', 0x8E, 0x07, 1, 14, 8, 7, 0, 7, 0}},
    {ID_WINDOW_OBJECT, PM_ANY, {' ', 0x4F, 0x70, 1, 15, 4, 15, 0, 15, 0}},
    {-1, PM_ANY, {}},
};

// Shows a cut run on the main window's title, the status line and the drawing. BeginTitle and
// EndTitle belong together as a pair around the run; the flushes bring a change to the screen at
// once instead of leaving it for a later one.
class RunScreen : public CutRunUi {
public:
    void Beep() override { ErrorBeep(); }
    void MousePointer(int image) override { SetMousePointer(image); }
    void BeginTitle(bool simulation) override {
        UI_WINDOW_OBJECT *title = MainTitle();
        if (!title) return;
        // The old palettes must be saved before the run's are set. A second BeginTitle without an
        // EndTitle between them would save the run's palettes as the ones to restore.
        savedPalettes_ = title->paletteMapTable;
        titleTaken_ = true;
        // Only the title object's text is changed; mainWindow->text stays as it is. EndTitle gives
        // back the palettes alone, and RestoreMainTitle rebuilds the text.
        if (simulation) title->text = "SIMULATION - " + mainWindow->text;
        title->paletteMapTable = kRunTitlePalettes;
        KitRedisplay(title);
        FlushScreen();
    }
    void EndTitle() override {
        UI_WINDOW_OBJECT *title = MainTitle();
        // Without an earlier BeginTitle that found a title there is nothing to give back, so the
        // palettes stay untouched.
        if (!title || !titleTaken_) return;
        title->paletteMapTable = savedPalettes_;
        titleTaken_ = false;
        KitRedisplay(title);
    }
    void StatusText(int text, int16_t cutNumber, uint8_t layer) override {
        const char *format = MessageText(text);
        // A number without a text leaves the status line as it is.
        if (!format) return;
        // The text comes from the resource file: it is never handed to printf as a format.
        const MessageArgument args[] = {MessageArgument::From(int(cutNumber)),
                                        MessageArgument::From(int(layer))};
        char shown[160];
        FormatMessageText(format, args, 2, shown, sizeof shown);
        ShowPreparationStatus(shown);
        FlushScreen();
    }
    void ClearStatus() override {
        if (statusLine) statusLine->ShowText("");
    }
    // The method has the same name as the global function, so the call inside needs the leading
    // colons; without them it would call itself without end.
    void RepaintDrawing() override {
        ::RepaintDrawing();
        FlushScreen();
    }
    void MoveWireMarks() override {
        if (drawingWindow) drawingWindow->UpdatePositionMarkers();
        BroadcastPositionChange();
        FlushScreen();
    }
    void RestoreMainTitle() override {
        // SetTitle builds the whole title again from the drawing's path, which also removes the
        // simulation prefix.
        if (mainWindow) mainWindow->SetTitle(currentDrawingPath, 0);
        FlushScreen();
    }

private:
    const UI_PALETTE_MAP *savedPalettes_ = kitPaletteMapTable;
    bool titleTaken_ = false;
};

// One object serves every run, so the saved palettes and the flag live on between BeginTitle and
// EndTitle, whoever holds the reference.
RunScreen runScreen;

// The simulation shows the wire through the drawing window's own marks and the position
// display.
void ShowSimulatedWire(const HW &) {
    if (drawingWindow) drawingWindow->UpdatePositionMarkers();
    if (posBox) posBox->Update();
    FlushScreen();
}

void DeleteHelpSystem() {
    delete kitHelpSystem;
    // ShowHelpPage and ShowHelpOf test this pointer, so after the deletion a request for help does
    // nothing instead of using a freed object.
    kitHelpSystem = nullptr;
}

void ClearKerfDisplay() {
    // Only the contour bit is cleared and the other view flags are kept. The cast is there because
    // the operation is done in int.
    viewFlags = uint16_t(viewFlags & ~VIEW_CONTOUR);
}

void SaveDrawingAs() {
    // The command is handed straight to the window rather than queued, so it has been handled by
    // the time this returns.
    if (mainWindow) mainWindow->Event(UI_EVENT(CMD_FILE_SAVE_AS));
}

void CloseMainWindow() {
    MAIN_WINDOW *window = mainWindow;
    if (!window) return;
    // The drawing is cleared while its window still exists. The window then leaves the window
    // manager before it is deleted, so the manager keeps no pointer to a freed object; a negative
    // index means that it was not in the manager's list.
    window->ClearDrawing();
    if (guiWindowManager && guiWindowManager->Index(window) >= 0)
        guiWindowManager->Subtract(window);
    delete window;
}

void ShowDefaultMaterial() {
    // The title carries the default material's name in brackets, so building it again is enough to
    // show the new one.
    if (mainWindow) mainWindow->SetTitle(currentDrawingPath, 0);
}

void ShowPointInfo(const char *, int16_t kind) {
    OpenPointInfo(kind);
}

// The machine object's settings as the drawing reads and sets them.
class MachineOfTheDocument : public DocumentMachine {
public:
    // The methods of this class use machineObject without a test. They may be called only while a
    // machine exists, which TheMachineOfTheDocument checks before it hands the object out.
    float HeatValue() const override { return machineObject->heatValue; }
    float RotarySpeed() const override { return machineObject->rotarySpeed; }
    float WireGuideDistance() const override { return machineObject->wireGuideDistance; }
    uint16_t BlockLowerMargin() const override { return machineObject->blockLowerMargin; }
    void TakeBlock(float wireGuideDistance, const uint16_t *lowerMargin, bool centred) override {
        HW *hw = machineObject;
        hw->wireGuideDistance = wireGuideDistance;
        // A null pointer means that the caller has no new lower margin, and the old one stays.
        if (lowerMargin) hw->blockLowerMargin = *lowerMargin;
        if (centred) {
            // A centred block sets both X zero points, entries 0 and 2, to the same distance in
            // steps. The Y entries 1 and 3 are not changed.
            int32_t zero = hw->MmToStepsX(hw->blockDistanceA);
            hw->zeroPoint[0] = zero;
            hw->zeroPoint[2] = zero;
        }
    }
    void TakeMaterial(uint16_t cutSpeed, float heat, uint16_t wait) override {
        machineObject->cutSpeed = cutSpeed;
        machineObject->heatValue = heat;
        machineObject->materialWait = wait;
    }
};

MachineOfTheDocument machineOfTheDocument;

DocumentMachine *TheMachineOfTheDocument() {
    // Null tells the document that there is no machine. Callers should ask again each time instead
    // of keeping the pointer, because the methods behind it rely on machineObject still being set.
    return machineObject ? &machineOfTheDocument : nullptr;
}

// The machine object's settings that the geometry reads.
bool ReadMachineSetup(MachineSetup &setup) {
    const HW *hw = machineObject;
    // Without a machine the caller's setup is left untouched, and false says that its values did
    // not come from here.
    if (!hw) return false;
    setup.mechanicsType = hw->mechanicsType;
    setup.wireGuideDistance = hw->wireGuideDistance;
    setup.pulleyCorrection = hw->pulleyCorrection != 0;
    for (int i = 0; i < 6; ++i)
        setup.pulleyGeometry[i] = hw->pulleyGeometry[i];
    // The zero point is stored as X, Y, X, Y, and each axis has its own conversion from steps. The
    // loop therefore takes pairs: entries 0 and 1, then 2 and 3.
    for (int i = 0; i < 4; i += 2) {
        setup.zeroPointMm[i] = hw->StepsToMmX(hw->zeroPoint[i]);
        setup.zeroPointMm[i + 1] = hw->StepsToMmY(hw->zeroPoint[i + 1]);
    }
    for (int i = 0; i < 2; ++i)
        setup.travel[i] = float(hw->travel[i]);
    return true;
}

// The document's messages and status texts, mapped to the program's windows. Null message texts
// become empty ones before they reach the error system. The number and text forms differ in the
// order of their arguments, which must match the message. The two status entries use statusLine
// without a test, so a caller has to ask hasStatusLine first.
const DocumentUi kDocumentUi = {
    .messageText = [](int n, const char *argument) -> int16_t {
        return MY_ERROR_SYSTEM::ReportError(messageSystem, n, argument ? argument : "");
    },
    .messageNumber = [](int n, int argument) -> int16_t {
        return MY_ERROR_SYSTEM::ReportError(messageSystem, n, argument);
    },
    .messageNumberText = [](int n, int number, const char *text) -> int16_t {
        return MY_ERROR_SYSTEM::ReportError(messageSystem, n, number, text ? text : "");
    },
    .messageTextNumber = [](int n, const char *text, int number) -> int16_t {
        return MY_ERROR_SYSTEM::ReportError(messageSystem, n, text ? text : "", number);
    },
    .messagePlain = [](int n) -> int16_t { return MY_ERROR_SYSTEM::ReportError(messageSystem, n); },
    .criticalErrorPrompt = CriticalErrorPrompt,
    .refreshLayerBar = LayerBarRefresh,
    .hasStatusLine = [] { return statusLine != nullptr; },
    .showStatusText = [](const char *text) { statusLine->ShowText(text); },
    .showStatusHelp = [](uint16_t helpContext) { statusLine->ShowHelp(helpContext); },
    .outOfMemory = OutOfMemoryHandler,
};

// The drawing window as the screen's lower windows ask for it.
const DrawingWindowUi kDrawingWindowUi = {
    .drawArea =
        [](UI_REGION &area) {
            // A window that is missing or has no area yet gives false, and the caller's region is
            // not written.
            if (!drawingWindow || drawingWindow->drawArea.Empty()) return false;
            area = drawingWindow->drawArea;
            return true;
        },
    .redisplay =
        [] {
            if (drawingWindow) drawingWindow->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        },
    .updatePositionMarkers =
        [] {
            if (drawingWindow) drawingWindow->UpdatePositionMarkers();
        },
    .drawRecordedWireMarks = DrawRecordedWireMarks,
};

// The status line's pointer position: the snapped drawing position of a pixel in the drawing
// area.
bool DrawingWindowPosition(int16_t x, int16_t y, float &mmX, float &mmY) {
    // Outside the drawing area the answer is false and mmX and mmY keep their old values, so the
    // caller must check the result before using them.
    if (!drawingWindow || !drawingWindow->drawArea.Contains(UI_POSITION{x, y})) return false;
    mmX = drawingWindow->ScreenToSnappedX(x);
    mmY = drawingWindow->ScreenToSnappedY(y);
    return true;
}

void ShowSelectionStatus() {
    if (drawingWindow) drawingWindow->UpdateStatusText(1);
}

} // namespace

void InstallLayerHooks() {
    // This copies the constant table, which is why RemoveLayerHooks can later clear single entries
    // and leave the message functions working.
    documentUi = kDocumentUi;
    // The function is stored, not its result, so a machine object created or removed later is
    // noticed at the next call.
    documentMachine = TheMachineOfTheDocument;
    machineSetupSource = ReadMachineSetup;
    prepareUi = {MessageText, ShowPreparationStatus, SetMousePointer, RunContourDialog};
    contourCheckUi = DrawingWindowHooks();
    showSelectionStatus = ShowSelectionStatus;
    documentView = DocumentViewOfTheWindow();
    stepBufferItems = {SetMainWindowItemText, SetMainWindowItemSelectable, MainWindowItemChanged};
    checkAllContours = [] { CheckAllContours(); };
    postNotification = [](int16_t code) {
        // The code is put in the event queue and handled when the event loop reaches it, not
        // inside this call. Without an event manager it is dropped.
        if (kitEventManager) kitEventManager->Put(UI_EVENT(EVENT_TYPE(code)));
    };
    serviceInputDevices = [] {
        if (kitEventManager) kitEventManager->Poll();
    };
    // A question asked while the external cut program waits for a callback's answer (an
    // output function's message) keeps it told that the program still lives.
    UI_EVENT_MANAGER::waitService = []() -> int64_t {
        // With no callback waiting, -1 is returned and nothing is sent. Otherwise a sign of life
        // goes out and a quarter of the interval is returned: an interval of 2000 ms would give
        // 500 ms, which leaves room for a late call.
        if (!CallbackKeepAliveOpen()) return -1;
        CallbackKeepAlive();
        return kKeepAliveIntervalMs / 4;
    };
    // Each chunk name is registered with its reading function first and its writing function
    // second; swapping the two would load where the program means to save.
    SetChunkPayload("\nLAN", GWIN::LoadView, GWIN::SaveView);
    SetChunkPayload("\nMIF", ReadMifSection, WriteMifSection);
}

// Only what reaches the program's windows is taken back: the messages, the machine's settings
// and the drawing's chunks still serve the exit handlers that run behind the screen's end.
void RemoveLayerHooks() {
    showSelectionStatus = nullptr;
    documentUi.refreshLayerBar = nullptr;
    documentUi.hasStatusLine = nullptr;
    documentUi.showStatusText = nullptr;
    documentUi.showStatusHelp = nullptr;
}

// The reference is to the static object that InstallProgramHooks also gives to the cut run, so
// both share the same title state.
CutRunUi &ProgramCutRunUi() {
    return runScreen;
}

void ShowHelpPage(uint16_t helpContext) {
    if (kitHelpSystem) kitHelpSystem->DisplayHelp(guiWindowManager, helpContext, nullptr);
}

// The window manager's help function: it passes the object with context 0, whereas ShowHelpPage
// passes a context and no object.
void ShowHelpOf(UI_WINDOW_OBJECT *object) {
    if (kitHelpSystem) kitHelpSystem->DisplayHelp(guiWindowManager, 0, object);
}

// This does not install the layer hooks; InstallLayerHooks is a separate call, although
// RemoveProgramHooks takes back both sets.
void InstallProgramHooks() {
    SetWireMarkThread();
    // The status line's stack alarm watches the program's own stack.
    UseThreadStackLimit();
    cutRunState.ui = &runScreen;
    cutLinkScreen = &ProgramCutLinkScreen();
    SetWireMarkSink(ProgramWireMarkSink);
    simulatedWireHook = ShowSimulatedWire;
    // CloseMainWindow clears the drawing and deletes the window, so SaveDrawingAs has nothing left
    // to work on once it has run.
    outOfMemoryActions = {DeleteHelpSystem, ClearKerfDisplay, SaveDrawingAs, CloseMainWindow};
    defaultMaterialChanged = ShowDefaultMaterial;
    mathErrorHandler = MathErrorHook;
    controlHelpPage = ShowHelpPage;
    showPointInfoWindow = ShowPointInfo;
    mainWindowHooks.makeContourOffsetWindow = MakeContourOffsetWindow;
    drawingWindowUi = kDrawingWindowUi;
    statusPointerPosition = DrawingWindowPosition;
    // The window manager must exist by now for the help command to be connected; without it this
    // step is passed over and not made up for later.
    if (guiWindowManager) {
        guiWindowManager->helpFunction = ShowHelpOf;
        guiWindowManager->helpCommand = CMD_HELP;
    }
}

void RemoveProgramHooks() {
    // The window manager may already be gone when the hooks are removed, so it is tested here as
    // well.
    if (guiWindowManager) {
        guiWindowManager->helpFunction = nullptr;
        guiWindowManager->helpCommand = 0;
    }
    statusPointerPosition = nullptr;
    drawingWindowUi = {};
    showPointInfoWindow = nullptr;
    controlHelpPage = nullptr;
    mathErrorHandler = nullptr;
    defaultMaterialChanged = nullptr;
    outOfMemoryActions = {};
    simulatedWireHook = nullptr;
    SetWireMarkSink(nullptr);
    cutLinkScreen = nullptr;
    // The run screen is a static object and is not destroyed here; clearing the pointer only
    // detaches it from the cut run.
    cutRunState.ui = nullptr;
    ForgetRecordedWireMarks();
    RemoveLayerHooks();
}
