// The drawing tools' dialogs on the headless kit: the coordinate-entry window's arithmetic, the
// typed rectangle and circle, the circle options, the palette, the field callbacks and the
// move of all marked points with its undo step.
#include "editor/tool_dialogs.h"

#include "app/loader_tables.h"
#include "app/start_up.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/temp_dir.h"
#include "document/undo.h"
#include "platform/gfx/draw.h"
#include "platform/kit/button.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/run_modal.h"
#include "view/drawing_window.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Works the drawing tools' windows by field number: values are put in, the event or user function
// that typing would cause is called, and the other fields, the tool globals or the drawing are
// read back. Value and Type hide whether a field holds an int16_t or a float. ToolDialogs keeps a
// drawing window alive, since the tool windows take the tool and the hit point from it and enter
// their fields in it. MarkedPoints does without one and brings undo buffers and a message table
// instead. Runs of a dialog read the event queue, so what ends them is queued first.
float Value(UIW_WINDOW *w, uint16_t number) {
    UI_WINDOW_OBJECT *f = w->Get(number);
    EXPECT_NE(f, nullptr) << number;
    if (!f) return 0;
    if (f->IsA(ID_INTEGER)) {
        int16_t v = 0;
        f->Information(I_GET_VALUE, &v);
        return v;
    }
    float v = 0;
    f->Information(I_GET_VALUE, &v);
    return v;
}

// The variable passed must have the field's own type, as the call takes only an address; for an
// integer field the fraction is cut off. Setting a value recalculates nothing here, so a test
// reports the change itself. A failed assertion leaves only this function, and the calling test
// goes on.
void Type(UIW_WINDOW *w, uint16_t number, float value) {
    UI_WINDOW_OBJECT *f = w->Get(number);
    ASSERT_NE(f, nullptr) << number;
    if (f->IsA(ID_INTEGER)) {
        auto v = int16_t(value);
        f->Information(I_SET_VALUE, &v);
    } else {
        f->Information(I_SET_VALUE, &value);
    }
}

// Each test starts with an open drawing window, 100 segments, both angles at 0 and clockwise
// drawing. The circle settings are globals that several tests change, so they are set again each
// time.
class ToolDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        view =
            std::make_unique<GWIN>("DRAWING", kit.storage, nullptr, objectTable, userFunctionTable);
        // Building the window must also have entered it in the global through which the tool
        // windows find it.
        ASSERT_EQ(drawingWindow, view.get());
        circleSegments = 100;
        circleStartAngle = circleEndAngle = 0;
        circleClockwise = 1;
    }
    // The view goes before the kit whose storage it was loaded from.
    void TearDown() override { view.reset(); }

    KitSession kit;
    std::unique_ptr<GWIN> view;
};

TEST_F(ToolDialogs, TheCoordinateWindowKeepsItsValuesConsistent) {
    // The six numbers stand for fields 380 to 385. For a line they are start, end, length and
    // angle: (1,1) to (4,5) gives sqrt(9 + 16) = 5 and 53.13 degrees. A moved start builds the end
    // from length and angle, so (10,0) with 5 and 0 gives (15,0) and the old end (3,4) is dropped.
    // For a rectangle the last two are width and height, which keep their sign: 5 - 20 = -15.
    struct Case {
        const char *name;
        const char *window;
        int16_t tool;
        float before[6];
        uint16_t changed;
        float typed;
        float after[6];
    } cases[] = {
        {"line: a typed end point gives length and angle",
         "L_RES",
         10302,
         {1, 1, 0, 5, 0, 0},
         382,
         4,
         {1, 1, 4, 5, 5, 53.130102f}},
        {"line: angle 90 and length 10 put the end straight up",
         "L_RES",
         10302,
         {2, 3, 0, 0, 10, 0},
         385,
         90,
         {2, 3, 2, 13, 10, 90}},
        {"line: a moved start carries the end along",
         "L_RES",
         10302,
         {0, 0, 3, 4, 5, 0},
         380,
         10,
         {10, 0, 15, 0, 5, 0}},
        {"rectangle: a typed corner 2 gives width and height",
         "R_RES",
         10305,
         {0, 0, 0, 0, 0, 0},
         383,
         -7,
         {0, 0, 0, -7, 0, -7}},
        {"rectangle: a typed width moves corner 2",
         "R_RES",
         10305,
         {5, 5, 10, 10, 5, 5},
         384,
         -20,
         {5, 5, -15, 10, -20, 5}},
        {"circle: the diameter sets both radii",
         "C_RES",
         10304,
         {0, 0, 10, 36, 1, 2},
         382,
         30,
         {0, 0, 30, 36, 15, 15}},
        {"circle: a moved centre changes nothing else",
         "C_RES",
         10304,
         {0, 0, 10, 36, 1, 2},
         380,
         4,
         {4, 0, 10, 36, 1, 2}},
    };
    for (const Case &c : cases) {
        // The tool is set before its window is made, so window and tool agree from the start.
        view->drawMode = c.tool;
        auto w = std::unique_ptr<UIW_WINDOW>(
            dynamic_cast<UIW_WINDOW *>(MakeToolPositionWindow(c.window)));
        ASSERT_NE(w, nullptr) << c.name;
        ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << c.name << ": " << w->loadError;
        EXPECT_EQ(w->region.Height(), 20) << c.name;
        EXPECT_EQ(w->region.left, 3) << c.name;
        for (int i = 0; i < 6; i++) {
            // The view must know the window's six fields by address, in the order of their
            // numbers.
            EXPECT_EQ(view->toolPositionFields[i], w->Get(uint16_t(380 + i))) << c.name;
            // The starting values may contradict each other, since no change is reported for them;
            // that shows which fields a rule reads and which it leaves alone.
            Type(w.get(), uint16_t(380 + i), c.before[i]);
        }
        Type(w.get(), c.changed, c.typed);
        // The field tells its window through its user function, as the kit does on Enter.
        UI_WINDOW_OBJECT *field = w->Get(c.changed);
        UI_EVENT e(KIT_EVENT_SELECT);
        ASSERT_NE(field->userFunction, nullptr) << c.name;
        // Only the field typed last reports itself, and from it the window knows which values
        // follow from which.
        field->userFunction(field, e, KIT_EVENT_SELECT);
        for (int i = 0; i < 6; i++)
            EXPECT_NEAR(Value(w.get(), uint16_t(380 + i)), c.after[i], 0.01f)
                << c.name << ", field " << 380 + i;
        w.reset();
        // Destroying the window has to clear the view's pointers, or they would lead to freed
        // fields.
        EXPECT_EQ(view->toolPositionFields[0], nullptr) << c.name;
    }
}

TEST_F(ToolDialogs, TheCoordinateWindowDrawsWhatItShows) {
    TempDir dir;
    undoBuffer.Open(dir.File("undo.tmp").c_str());
    redoBuffer.Open(dir.File("redo.tmp").c_str());
    elementList.Clear();
    view->objectList = &elementList;
    // Differs from the 36 typed into the segment field below, so the result shows which of the two
    // is used.
    circleSegments = 4;
    view->drawMode = 10304;
    std::unique_ptr<UI_WINDOW_OBJECT> w(MakeToolPositionWindow("C_RES"));
    // Only borrowed: w owns the window, and win and the global below refer to the same object.
    auto *win = dynamic_cast<UIW_WINDOW *>(w.get());
    toolPositionWindow = win;
    // Centre (1,2), diameter 8, 36 segments, radii 4 and 3. The drawing follows the radii, not the
    // diameter.
    const float values[6] = {1, 2, 8, 36, 4, 3};
    for (int i = 0; i < 6; i++)
        Type(win, uint16_t(380 + i), values[i]);
    win->Event(UI_EVENT(CMD_DRAW_FROM_FIELDS));
    // An ellipse of radii 4 and 3 about (1, 2); the segment field shows the count drawn.
    auto *e = dynamic_cast<CutElement *>(elementList.First());
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsClosed());
    // Four segments need four points and the closing one. The first lies at angle 0, at x = 1 + 4
    // = 5; clockwise, the second lies below the centre, at y = 2 - 3 = -1.
    ASSERT_EQ(e->contour.Count(), 5);
    EXPECT_NEAR(e->contour.Get(0)->x, 5, 1e-4);
    EXPECT_NEAR(e->contour.Get(1)->y, -1, 1e-4);
    EXPECT_NEAR(Value(win, 383), 4, 0.01f);
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    // Another tool draws nothing.
    view->drawMode = 10301;
    win->Event(UI_EVENT(CMD_DRAW_FROM_FIELDS));
    EXPECT_EQ(elementList.Count(), 1);
    // The global is cleared while the window still exists, because w frees it at the end of the
    // test.
    toolPositionWindow = nullptr;
    selection.Clear(0);
    elementList.Clear();
    undoBuffer.Clear();
    undoBuffer.CloseAndDelete();
    redoBuffer.CloseAndDelete();
}

TEST_F(ToolDialogs, TheTypedRectangleFollowsWidthAndCorners) {
    float x1 = 10, y1 = 20, x2 = 40, y2 = 25;
    // The dialog takes the addresses of the four variables, which must therefore live until it has
    // ended. It shows the size they give: 40 - 10 = 30 and 25 - 20 = 5.
    auto *dialog = new DRAW_RECT(&x1, &y1, &x2, &y2);
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_FLOAT_EQ(Value(dialog, 302), 30);
    EXPECT_FLOAT_EQ(Value(dialog, 303), 5);
    // A width of -20 puts corner 2 to the left of corner 1.
    Type(dialog, 302, -20);
    // The event carries the field that changed. Without it the dialog could not tell whether the
    // size follows from the corner or the corner from the size.
    dialog->Event(UI_EVENT(EV_FIELD_CHANGED, dialog->Get(302)));
    EXPECT_FLOAT_EQ(Value(dialog, 380), -10);
    // Corner 1 moves and takes the size along.
    Type(dialog, 308, 0);
    dialog->Event(UI_EVENT(EV_FIELD_CHANGED, dialog->Get(308)));
    // The width of -20 is kept, so corner 2 goes from -10 to 0 - 20 = -20. Its y stays at 25, as
    // only x was typed.
    EXPECT_FLOAT_EQ(Value(dialog, 380), -20);
    EXPECT_FLOAT_EQ(Value(dialog, 381), 25);
    // Corner 2 typed gives the size.
    Type(dialog, 381, 30);
    dialog->Event(UI_EVENT(EV_FIELD_CHANGED, dialog->Get(381)));
    // 30 - 20 = 10: the height comes from the typed corner.
    EXPECT_FLOAT_EQ(Value(dialog, 303), 10);
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ((std::vector<float>{x1, y1, x2, y2}), (std::vector<float>{0, 20, -20, 30}));
}

TEST_F(ToolDialogs, CircleOptionsRaiseTheSegmentsAndDrawFullCircles) {
    circleStartAngle = 10;
    circleEndAngle = 200;
    auto *dialog = new CIRCLE_DIALOG;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_FLOAT_EQ(Value(dialog, 380), 100);
    // Button 382 stands for clockwise, which SetUp has chosen.
    EXPECT_TRUE(dialog->Get(382)->woStatus & WOS_SELECTED);
    // Esc changes nothing.
    Type(dialog, 380, 2);
    kit.Script("key 0x011B\n");
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(circleSegments, 100);

    dialog = new CIRCLE_DIALOG;
    Type(dialog, 380, 2);
    Type(dialog, 381, 45);
    // The two direction buttons are set as a pair, because writing the bits does not release the
    // other one.
    dialog->Get(383)->woStatus |= WOS_SELECTED;
    dialog->Get(382)->woStatus &= uint16_t(~WOS_SELECTED);
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    // Two segments enclose no area, so the 2 typed is raised to 3.
    EXPECT_EQ(circleSegments, 3);
    EXPECT_EQ(circleStartAngle, 45);
    // The end takes the value of the start, 45, in place of the earlier 200; equal angles stand
    // for the full circle.
    EXPECT_EQ(circleEndAngle, 45);
    EXPECT_EQ(circleClockwise, 0);
}

TEST_F(ToolDialogs, TheTypedCircleTakesDiameterOrRadii) {
    struct Case {
        const char *name;
        EVENT_TYPE mode; // 0: left as it starts
        float rx, ry;
    } cases[] = {
        {"circle by diameter", 0, 6, 6},
        {"ellipse by radii", CMD_CIRCLE_BY_RADII, 4, 2},
        {"back to the circle", CMD_CIRCLE_BY_DIAMETER, 6, 6},
    };
    for (const Case &c : cases) {
        // Both radii are 5, so the diameter field opens with 10.
        float cx = 1, cy = 2, rx = 5, ry = 5;
        auto *dialog = new DRAW_CIRCLE(&cx, &cy, &rx, &ry);
        ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
        EXPECT_FLOAT_EQ(Value(dialog, 253), 10) << c.name;
        // The fields of both modes are filled with values that do not fit together, so the radii
        // returned show which mode was in force: 12 / 2 = 6 for both, or 4 and 2 as typed.
        Type(dialog, 253, 12);
        Type(dialog, 302, 4);
        Type(dialog, 303, 2);
        Type(dialog, 382, 1);
        Type(dialog, 383, 30);
        Type(dialog, 384, 90);
        // The dialog starts in diameter mode, so the way back is only tested after it has been
        // switched to radii.
        if (c.mode == CMD_CIRCLE_BY_DIAMETER) dialog->Event(UI_EVENT(CMD_CIRCLE_BY_RADII));
        if (c.mode) dialog->Event(UI_EVENT(c.mode));
        kit.events->Put(UI_EVENT(CMD_OK));
        EXPECT_EQ(RunModal(nullptr, dialog), 1) << c.name;
        EXPECT_FLOAT_EQ(rx, c.rx) << c.name;
        EXPECT_FLOAT_EQ(ry, c.ry) << c.name;
        // Here too the typed segment count, 1, is raised to 3.
        EXPECT_EQ(circleSegments, 3) << c.name;
        EXPECT_EQ(circleStartAngle, 30) << c.name;
        EXPECT_EQ(circleEndAngle, 90) << c.name;
    }
}

// The palette keeps its own size (198 x 32) and lies wholly on the screen: right of the button,
// level with its top, above the button where it would reach below the screen's foot, moved in
// from the right edge.
TEST_F(ToolDialogs, ThePaletteLiesWhollyOnTheScreenInItsOwnSize) {
    const int columns = kit.display->columns, lines = kit.display->lines;
    ASSERT_GT(columns, 300);
    ASSERT_GT(lines, 100);
    struct Case {
        const char *name;
        UI_REGION button;
        int left, top;
    };
    // The palette starts one pixel right of the button, at 87 + 1 = 88. At the foot its top is the
    // button's top less its own height of 32, so it ends just above the button. At the right edge
    // it is moved in until its 198 columns end on the last one.
    const Case cases[] = {
        {"room below", {4, 100, 87, 119}, 88, 100},
        {"at the foot", {4, int16_t(lines - 22), 87, int16_t(lines - 3)}, 88, lines - 22 - 32},
        {"at the right",
         {int16_t(columns - 60), 100, int16_t(columns - 1), 119},
         columns - 198,
         100},
    };
    for (const Case &c : cases) {
        UIW_BUTTON drawButton(0, 0, 40, "", 0);
        // The region is written directly, because the button stands in no window that would place
        // it.
        drawButton.region = c.button;
        auto *palette = new DRAW_DIALOG(&drawButton);
        ASSERT_EQ(palette->woStatus & WOS_READ_ERROR, 0) << palette->loadError;
        EXPECT_EQ(palette->region.left, c.left) << c.name;
        EXPECT_EQ(palette->region.top, c.top) << c.name;
        EXPECT_EQ(palette->region.Width(), 198) << c.name;
        EXPECT_EQ(palette->region.Height(), 32) << c.name;
        EXPECT_LE(palette->region.right, columns - 1) << c.name;
        EXPECT_LE(palette->region.bottom, lines - 1) << c.name;
        // Taken off the manager's list before it is deleted, so the list keeps no pointer to it.
        kit.windows->Subtract(palette);
        delete palette;
    }
}

TEST_F(ToolDialogs, TheCircleToolLeavesThePaletteOpenBehindItsOptions) {
    UIW_BUTTON drawButton(10, 10, 40, "", 0);
    drawButton.region = UI_REGION{10, 10, 33, 33};
    auto *palette = new DRAW_DIALOG(&drawButton);
    ASSERT_EQ(palette->woStatus & WOS_READ_ERROR, 0) << palette->loadError;
    EXPECT_EQ(palette->region.left, 34);
    EXPECT_EQ(palette->region.top, 10);
    // With a height of 32 the last line is 10 + 32 - 1 = 41.
    EXPECT_EQ(palette->region.bottom, 41);
    EXPECT_EQ(palette->chosenTool, CMD_TOOL_PALETTE_DEFAULT);
    // The circle options run over the palette; Esc ends them, the palette stays while they
    // run and closes after them with the circle tool chosen.
    kit.Script("key 0x011B\n");
    // The circle options run inside this call, so the scripted Esc is used up before it returns.
    palette->Event(UI_EVENT(10304, palette->Get(10304)));
    EXPECT_EQ(palette->chosenTool, 10304);
    EXPECT_EQ(kit.windows->First(), palette);
    // Nothing more is queued: the run must end at once with the tool chosen by the event above.
    EXPECT_EQ(palette->Run(nullptr), 10304);
    EXPECT_EQ(kit.windows->First(), nullptr);
    // The line tool closes the palette; it is kept for the next time.
    kit.events->Put(UI_EVENT(10302, palette->Get(10302)));
    EXPECT_EQ(palette->Run(nullptr), 10302);
    EXPECT_EQ(kit.windows->First(), nullptr);
    // The same palette object runs again after closing, so a run may not depend on a fresh one.
    kit.events->Put(UI_EVENT(10301, palette->Get(10301)));
    EXPECT_EQ(palette->Run(nullptr), 10301);
    delete palette;
}

// The palette's run ends with the tool chosen when the options of the circle, rounding or
// chamfer tool are accepted or left.
TEST_F(ToolDialogs, ThePaletteEndsWithTheToolWhoseOptionsWereDone) {
    UIW_BUTTON drawButton(10, 10, 40, "", 0);
    drawButton.region = UI_REGION{10, 10, 33, 33};
    auto *palette = new DRAW_DIALOG(&drawButton);
    ASSERT_EQ(palette->woStatus & WOS_READ_ERROR, 0) << palette->loadError;
    // Taken off the list so that each row starts with no window there, which is also the state a
    // finished run leaves.
    kit.windows->Subtract(palette);
    struct Case {
        int16_t tool;
        EVENT_TYPE end; // what ends the options
    } cases[] = {{10304, CMD_OK}, {10306, CMD_OK}, {10307, CMD_OK}, {10304, CMD_CANCEL}};
    for (const Case &c : cases) {
        // The first event chooses the tool and opens its options; the second is then read by those
        // options. Their order in the queue decides which window gets which.
        kit.events->Put(UI_EVENT(c.tool, palette->Get(uint16_t(c.tool))));
        kit.events->Put(UI_EVENT(c.end));
        // Leaving the circle options with cancel still gives 10304: it rejects the options, not
        // the tool.
        EXPECT_EQ(palette->Run(nullptr), c.tool) << c.tool << " ended by " << c.end;
        EXPECT_EQ(kit.windows->First(), nullptr) << c.tool;
    }
    delete palette;
}

// A long press of the draw button while the palette is open opens no palette inside it.
TEST_F(ToolDialogs, ThePaletteDoesNotOpenInsideItself) {
    constexpr EVENT_TYPE kPressedAgain = 29999;
    // Stands in for the draw button: on kPressedAgain it calls Run from inside the event handling
    // of a run already in progress, and passes other events on unchanged.
    struct Palette : DRAW_DIALOG {
        using DRAW_DIALOG::DRAW_DIALOG;
        EVENT_TYPE Event(const UI_EVENT &event) override {
            if (event.type != kPressedAgain) return DRAW_DIALOG::Event(event);
            inner = Run(nullptr);
            return event.type;
        }
        int16_t inner = 0;
    };
    UIW_BUTTON drawButton(10, 10, 40, "", 0);
    drawButton.region = UI_REGION{10, 10, 33, 33};
    auto *palette = new Palette(&drawButton);
    ASSERT_EQ(palette->woStatus & WOS_READ_ERROR, 0) << palette->loadError;
    kit.windows->Subtract(palette);
    // The second press comes first, while 10302 is still waiting. An inner run that read the queue
    // would take 10302 for itself, and inner would hold it instead of the default.
    kit.events->Put(UI_EVENT(kPressedAgain));
    kit.events->Put(UI_EVENT(10302, palette->Get(10302)));
    EXPECT_EQ(palette->Run(nullptr), 10302);
    EXPECT_EQ(palette->inner, CMD_TOOL_PALETTE_DEFAULT) << "the second press gave what was chosen";
    EXPECT_EQ(kit.windows->First(), nullptr);
    delete palette;
}

TEST_F(ToolDialogs, AStartPointFromTheDrawingMovesTheLine) {
    view->drawMode = 10302;
    // SetToolPositionStart is given no window and works on this global, so it has to be set first.
    toolPositionWindow = dynamic_cast<UIW_WINDOW *>(MakeToolPositionWindow("L_RES"));
    ASSERT_NE(toolPositionWindow, nullptr);
    // Length 10 and angle 90, with an end that does not match. From the start (5,6) the end must
    // become (5, 6 + 10).
    const float values[6] = {0, 0, 0, 0, 10, 90};
    for (int i = 0; i < 6; i++)
        Type(toolPositionWindow, uint16_t(380 + i), values[i]);
    SetToolPositionStart(5, 6);
    EXPECT_NEAR(Value(toolPositionWindow, 382), 5, 0.01f);
    EXPECT_NEAR(Value(toolPositionWindow, 383), 16, 0.01f);
    // No smart pointer owns this window, so the test deletes it and then clears the global for
    // those that follow.
    delete toolPositionWindow;
    toolPositionWindow = nullptr;
}

TEST_F(ToolDialogs, ThePointDialogOffersWhatTheHitPointAllows) {
    CutElement line;
    // Three points on a line, at x = 0, 10 and 20 with y = 5, so index 1 is an inner point and
    // index 2 an open end.
    for (int i = 0; i < 3; i++)
        line.AddPoint(float(i * 10), 5);
    // Buttons 18 and 19 exclude each other on a hit point: an open end allows 19, an inner point
    // 18. Without a hit point only 18 of the three is left.
    struct Case {
        const char *name;
        int point; // -1: none
        bool b17, b18, b19;
    } cases[] = {
        {"the end of an open contour", 2, true, false, true},
        {"an inner point", 1, true, true, false},
        {"no hit point", -1, false, true, false},
    };
    POINT_DIALOG dialog;
    ASSERT_EQ(dialog.woStatus & WOS_READ_ERROR, 0) << dialog.loadError;
    view->hitElement = &line;
    for (const Case &c : cases) {
        view->hitPoint = c.point >= 0 ? line.contour.Get(c.point) : nullptr;
        // The mark lies at (7,8) in all rows but gives the position only when no point was hit. It
        // passes through whole screen pixels, which is why the comparison below allows 0.2.
        view->toolMarkPoint = view->WorldToScreenPoint(ViewPoint{7, 8}, 0);
        // One dialog serves all rows, so Prepare must both grey and release the buttons.
        dialog.Prepare();
        auto selectable = [&](uint16_t n) {
            return !(dialog.Get(n)->woFlags & WOF_NON_SELECTABLE);
        };
        EXPECT_EQ(selectable(17), c.b17) << c.name;
        EXPECT_EQ(selectable(18), c.b18) << c.name;
        EXPECT_EQ(selectable(19), c.b19) << c.name;
        float x = c.point >= 0 ? float(c.point * 10) : 7, y = c.point >= 0 ? 5 : 8;
        EXPECT_NEAR(dialog.X(), x, 0.2f) << c.name;
        EXPECT_NEAR(dialog.Y(), y, 0.2f) << c.name;
        EXPECT_FALSE(dialog.fieldX->woAdvancedFlags & WOAF_NON_CURRENT) << c.name;
    }
    // The view belongs to the fixture and outlives the local contour, so its pointers to it are
    // cleared.
    view->hitElement = nullptr;
    view->hitPoint = nullptr;
}

// Each point operation has its own button, named by what it does; the insert at the typed
// position is offered on a hit segment.
TEST_F(ToolDialogs, ThePointDialogHasAButtonForEachOperation) {
    CutElement line;
    for (int i = 0; i < 3; i++)
        line.AddPoint(float(i * 10), 5);
    POINT_DIALOG dialog;
    ASSERT_EQ(dialog.woStatus & WOS_READ_ERROR, 0) << dialog.loadError;
    // A hex escape runs on through all the hex digits that follow it. It ends correctly here
    // because g and s are none; a letter from a to f would have to go into a separate string.
    struct Case {
        EVENT_TYPE command;
        const char *text;
    } cases[] = {{12074, "Punkt einf\xFCgen"},
                 {12075, "Punkt l\xF6schen"},
                 {12076, "Kontur trennen"},
                 {12078, "Weiterzeichnen"}};
    for (const Case &c : cases) {
        // Counts the buttons that send the command, so that both a missing and a doubled button
        // fail.
        int sending = 0;
        for (uint16_t n : {16, 17, 18, 19}) {
            auto *button = dynamic_cast<UIW_BUTTON *>(dialog.Get(n));
            ASSERT_NE(button, nullptr) << n;
            if (button->value != c.command) continue;
            ++sending;
            EXPECT_EQ(button->text, c.text) << c.command;
        }
        EXPECT_EQ(sending, 1) << c.command;
    }
    view->hitElement = &line;
    view->hitPoint = nullptr;
    // Points 1 and 2 are neighbours and form a segment, so the insert is offered.
    view->hitSegmentStart = line.contour.Get(1);
    view->hitSegmentEnd = line.contour.Get(2);
    dialog.Prepare();
    EXPECT_FALSE(dialog.Get(16)->woFlags & WOF_NON_SELECTABLE) << "a hit segment";
    // Start 0 and end 2 have point 1 between them; they are no segment, and the button must be
    // greyed again.
    view->hitSegmentStart = line.contour.Get(0);
    dialog.Prepare();
    EXPECT_TRUE(dialog.Get(16)->woFlags & WOF_NON_SELECTABLE) << "no segment between them";
    view->hitElement = nullptr;
    view->hitSegmentStart = view->hitSegmentEnd = nullptr;
}

// The dialog ends below its position fields and leaves nothing of itself on the screen.
TEST_F(ToolDialogs, ThePointDialogLeavesNoBlockBehind) {
    // The drawing window makes way for a plain one over the whole screen, so the picture is the
    // same before and after unless the dialog leaves something.
    kit.windows->Subtract(view.get());
    auto *ground = new UIW_WINDOW(0, 0, kit.display->columns, kit.display->lines);
    kit.windows->Add(ground);
    POINT_DIALOG dialog;
    ASSERT_EQ(dialog.woStatus & WOS_READ_ERROR, 0) << dialog.loadError;
    std::vector<uint8_t> before;
    // Rows outside, columns inside: the second pass counts through the copy with a single index
    // and must keep this order.
    for (int y = 0; y < kit.display->lines; y++)
        for (int x = 0; x < kit.display->columns; x++)
            before.push_back(GfxGetPixel(x, y));
    kit.Script("key 0x011B\n");
    // Esc is already queued, so the dialog appears and closes again within this call.
    EXPECT_EQ(dialog.Run(ground), KIT_EVENT_CANCEL);
    EXPECT_LT(dialog.region.bottom - dialog.fieldX->region.bottom, 10);
    int changed = 0;
    size_t i = 0;
    for (int y = 0; y < kit.display->lines; y++)
        for (int x = 0; x < kit.display->columns; x++)
            changed += GfxGetPixel(x, y) != before[i++];
    EXPECT_EQ(changed, 0);
    // The manager must let go of the window before it is deleted.
    kit.windows->Subtract(ground);
    delete ground;
}

// The move of the marked points, with an undo step that puts them back.
class MarkedPoints : public ::testing::Test {
protected:
    void SetUp() override {
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        savedTable = messageTable;
        // The undo step takes its text from the message table, so the table must be in place
        // before a move.
        messageTable = &table;
    }
    void TearDown() override {
        // Restored here because the table is a member and is destroyed soon after, while the
        // global lives on.
        messageTable = savedTable;
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    // A closed square of side 10 at x0 whose first and third point are marked.
    CutElement *Square(float x0) {
        auto *e = new CutElement;
        const float pts[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
        for (const auto &p : pts)
            e->AddPoint(x0 + p[0], p[1]);
        e->Close();
        // Only the first and third points are marked. The closing point has the same position as
        // the first but no mark, which lets the tests see whether it follows by itself.
        e->contour.Get(0)->flags |= PF_SELECTED;
        e->contour.Get(2)->flags |= PF_SELECTED;
        e->RecalcBox();
        elementList.Add(e);
        selection.Add(e);
        return e;
    }
    std::vector<float> Coordinates(const Element *e) {
        std::vector<float> v;
        for (gpoint *p = e->contour.First(); p; p = p->Next()) {
            v.push_back(p->x);
            v.push_back(p->y);
        }
        return v;
    }

    TempDir dir;
    KitSession kit;
    // Members are built in the order written, so the table has to stand after the kit whose
    // storage it reads.
    ZIL_LANGUAGE table{"MESSAGES", kit.storage};
    ZIL_LANGUAGE *savedTable = nullptr;
};

TEST_F(MarkedPoints, AbsoluteAndRelativeMovesAreOneUndoStep) {
    // With absolute x only, both marked points go to x = 3 and the 99 for y is ignored. The
    // relative move adds (1,-2), taking (0,0) to (1,-2) and (10,10) to (11,8), and does not need
    // the two switches. In all rows the closing point ends where the first one does, so the
    // contour stays closed.
    struct Case {
        const char *name;
        bool absolute;
        float x, y;
        bool setX, setY;
        std::vector<float> after;
    } cases[] = {
        {"absolute x only", true, 3, 99, true, false, {3, 0, 10, 0, 3, 10, 0, 10, 3, 0}},
        {"absolute both", true, 3, 4, true, true, {3, 4, 10, 0, 3, 4, 0, 10, 3, 4}},
        {"relative", false, 1, -2, false, false, {1, -2, 10, 0, 11, 8, 0, 10, 1, -2}},
    };
    for (const Case &c : cases) {
        CutElement *e = Square(0);
        std::vector<float> before = Coordinates(e);
        EXPECT_TRUE(MoveMarkedPoints(c.absolute, c.x, c.y, c.setX, c.setY)) << c.name;
        EXPECT_EQ(Coordinates(e), c.after) << c.name;
        EXPECT_TRUE(e->flags & OF_CHANGED) << c.name;
        EXPECT_EQ(undoBuffer.StepCount(), 1) << c.name;
        EXPECT_EQ(undoBuffer.Last()->text, "Punkte verschieben") << c.name;
        // One step back must restore the marked points and the closing point together.
        ASSERT_EQ(undoBuffer.StepBack(), 1) << c.name;
        EXPECT_EQ(Coordinates(e), before) << c.name;
        // Each row builds a new square and expects exactly one step, so drawing and buffers are
        // emptied in between.
        selection.Clear(0);
        elementList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
    }
}

TEST_F(MarkedPoints, NothingToDoWritesNoStep) {
    CutElement *e = Square(0);
    std::vector<float> before = Coordinates(e);
    // An absolute move with neither axis chosen and a relative move by zero both shift nothing, so
    // they give false and record no step.
    EXPECT_FALSE(MoveMarkedPoints(true, 5, 5, false, false));
    EXPECT_FALSE(MoveMarkedPoints(false, 0, 0, false, false));
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(Coordinates(e), before);
}

TEST_F(MarkedPoints, TheDialogShowsTheMeanAndSwitchesItsGroups) {
    Square(0);
    Square(20);
    MULTI_POINT_DIALOG dialog;
    ASSERT_EQ(dialog.woStatus & WOS_READ_ERROR, 0) << dialog.loadError;
    EXPECT_TRUE(dialog.Get(370)->woStatus & WOS_SELECTED);
    EXPECT_TRUE(dialog.Get(21)->woFlags & WOF_NON_SELECTABLE);
    dialog.Prepare();
    // (0,0), (10,10), (20,0), (30,10), (0,0)... the closing copies are not marked.
    EXPECT_FLOAT_EQ(Value(&dialog, 302), 15);
    EXPECT_FLOAT_EQ(Value(&dialog, 303), 5);
    // The bit alone does not switch the groups; the event that follows does, releasing group 21
    // and greying group 20.
    dialog.Get(371)->woStatus |= WOS_SELECTED;
    dialog.Event(UI_EVENT(CMD_POINTS_RELATIVE, dialog.Get(371)));
    EXPECT_FALSE(dialog.Get(21)->woFlags & WOF_NON_SELECTABLE);
    EXPECT_TRUE(dialog.Get(20)->woFlags & WOF_NON_SELECTABLE);
    // Without marked points the fields show 0.
    selection.Clear(0);
    // The fields are filled only by Prepare, so it is called again. With no marked point there is
    // no mean to form, and 0 is shown.
    dialog.Prepare();
    EXPECT_FLOAT_EQ(Value(&dialog, 302), 0);
}

} // namespace
