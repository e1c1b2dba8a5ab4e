// The transform dialogs on the headless kit: the move and copy dialogs with their modes,
// reference points and layer choices, kept in the remembered values and handed to the quick
// commands; rotate; align on the last selected object and on the grid as one undo step; the size
// dialog in percent and millimetres with its anchors.
#include "editor/transform_dialogs.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "../../document/temp_dir.h"
#include "app/config_file.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"

namespace {

// Collects what the replaced quickTransform hook receives, so a test can check the command an OK
// sends without any transform being run. It stands at file scope because the hook is a plain
// function pointer, and a lambda that captures cannot be converted to one.
std::vector<EVENT_TYPE> commands;

// The drawing, the selection and both undo buffers are globals shared by all tests, so SetUp and
// TearDown each empty them. Tests build their drawing with Rect, open a dialog with Show and then
// drive it through events.
class TransformDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The buffers need their files open before they are cleared. The directory is a member, so
        // it exists before SetUp and is destroyed only after TearDown has closed and deleted both
        // files.
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        // Selection items hold pointers to elements, so the selection is emptied before the
        // element list here and in TearDown.
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        ResetConfigValues();
        kit = std::make_unique<KitSession>();
        commands.clear();
        // The hook is kept so that TearDown can put it back; otherwise later tests would still run
        // into the recording lambda.
        savedQuick = quickTransform;
        quickTransform = [](EVENT_TYPE c) { commands.push_back(c); };
    }
    void TearDown() override {
        quickTransform = savedQuick;
        // The kit session ends while the selection and the elements still exist, the reverse of
        // the order in SetUp.
        kit.reset();
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        ResetConfigValues();
    }
    // A rectangle from (x, y) of w by h on the layer, in the drawing and selected.
    static CutElement *Rect(float x, float y, float w, float h, uint8_t layer = 1) {
        // The constructor sets the first corner and the three added points go round the other
        // corners. With y pointing up, box.bottom is y and box.top is y + h.
        auto *e = new CutElement(x, y, layer);
        e->AddPoint(x + w, y);
        e->AddPoint(x + w, y + h);
        e->AddPoint(x, y + h);
        // The element's box is brought up to date before the selection's box, from which the
        // dialogs take their positions and sizes. Since each call adds to the selection, the
        // rectangle made last is the last selected object, which the align tests count on.
        e->RecalcBox();
        elementList.Add(e);
        selection.Add(e);
        selection.RecalcBox();
        return e;
    }
    // Keeps the concrete dialog type, so tests can read members such as relative, choice and
    // xPercent. A load error is reported with its text but does not stop the test. After Close or
    // RunModal the tests no longer use the pointer.
    template <typename Dialog> Dialog *Show(Dialog *d) {
        EXPECT_EQ(d->woStatus & WOS_READ_ERROR, 0) << d->loadError;
        kit->windows->Add(d);
        return d;
    }
    // -999 is the fallback, a number no test expects, so a fallback cannot pass for a real value.
    static float Real(UIW_WINDOW *w, uint16_t n) { return GetReal(w->Get(n), -999); }
    // A null object counts as not greyed, so only a positive result also proves that the field
    // exists.
    static bool Greyed(UI_WINDOW_OBJECT *o) { return o && (o->woFlags & WOF_NON_SELECTABLE); }
    // Sets both boxes of an either-or pair by hand, as no click is sent that would clear the other
    // one.
    static void Choose(UIW_WINDOW *w, uint16_t on, uint16_t off) {
        SetCheck(w->Get(on), true);
        SetCheck(w->Get(off), false);
    }

    TempDir dir;
    std::unique_ptr<KitSession> kit;
    void (*savedQuick)(EVENT_TYPE) = nullptr;
};

TEST_F(TransformDialogs, EachCommandHasItsDialog) {
    Rect(0, 0, 10, 10);
    // A null name marks a command that must yield no dialog. The name for CMD_SCALE is split into
    // two literals because a hex escape swallows every hex digit that follows, and the final e
    // would become part of it.
    const struct {
        int16_t command;
        const char *name;
    } cases[] = {{CMD_MOVE, "Verschieben"},
                 {CMD_DUPLICATE, "Kopieren"},
                 {CMD_ALIGN, "Ausrichten"},
                 {CMD_ROTATE, "Drehen"},
                 {CMD_SCALE, "Gr\xF6\xDF"
                             "e"},
                 {CMD_UNION, nullptr}};
    for (const auto &c : cases) {
        // These dialogs never reach the window manager, so the unique_ptr has to delete them.
        std::unique_ptr<UIW_WINDOW> d(MakeTransformDialog(c.command));
        if (!c.name) {
            EXPECT_EQ(d, nullptr) << c.command;
            continue;
        }
        // ASSERT, not EXPECT, because the next lines dereference the dialog.
        ASSERT_NE(d, nullptr) << c.command;
        EXPECT_EQ(d->woStatus & WOS_READ_ERROR, 0) << c.command << d->loadError;
        EXPECT_EQ(d->text, c.name) << c.command;
    }
    // The hooks are global, so they are set back to null after the check and the installed state
    // does not reach later tests.
    InstallEditorDialogs();
    EXPECT_EQ(makeTransformDialog, MakeTransformDialog);
    makeTransformDialog = nullptr;
    openElementInfo = nullptr;
}

TEST_F(TransformDialogs, MoveToAPositionByTheCentre) {
    Rect(10, 20, 40, 10);
    geoValues.moveMode = 1;
    geoValues.moveReference = REF_CENTRE;
    auto *d = Show(new MOVE_DIALOG);
    EXPECT_EQ(d->relative, 0);
    // Fields 304 and 305 hold x and y. The centre of the box is 10 + 40 / 2 = 30 and 20 + 10 / 2 =
    // 25.
    EXPECT_FLOAT_EQ(Real(d, 304), 30) << "the centre of the selection";
    EXPECT_FLOAT_EQ(Real(d, 305), 25);
    EXPECT_TRUE(GetCheck(d->Get(434)));
    EXPECT_TRUE(GetCheck(d->Get(370)));
    EXPECT_FALSE(Greyed(d->Get(25)));
    SetReal(d->Get(304), 0);
    SetReal(d->Get(305), 0);
    d->Event(UI_EVENT(CMD_OK));
    EXPECT_EQ(commands, (std::vector<EVENT_TYPE>{CMD_QUICK_MOVE}));
    // In absolute mode the typed position itself is remembered, here 0, 0, and not the
    // displacement of -30, -25 that leads there.
    EXPECT_FLOAT_EQ(geoValues.moveDx, 0);
    EXPECT_FLOAT_EQ(geoValues.moveDy, 0);
    EXPECT_EQ(geoValues.moveMode, 1);
    EXPECT_EQ(geoValues.moveReference, REF_CENTRE);
    EXPECT_EQ(kit->windows->Index(d), 0) << "the dialog stays open";
    kit->windows->Close(d);
}

TEST_F(TransformDialogs, ModeSwitchesKeepTheTarget) {
    Rect(10, 20, 40, 10);
    struct Case {
        const char *name;
        uint16_t mode, reference;
        float x, y;   // shown first
        float dx, dy; // shown in relative mode
    };
    // The reference is the number of the point's button, and 0 stands for no remembered point. The
    // top right of the box lies at 10 + 40 = 50 and 20 + 10 = 30.
    const Case cases[] = {
        {"absolute by the centre", 1, 434, 30, 25, 0, 0},
        {"absolute by the top right", 1, 432, 50, 30, 0, 0},
        {"relative, remembered offset", 0, 0, 5, -3, 5, -3},
        {"relative with a remembered centre", 0, 434, 5, -3, 5, -3},
    };
    for (const Case &c : cases) {
        geoValues.moveMode = c.mode;
        geoValues.moveReference = c.reference;
        // The offset is set for the absolute cases too. That they still open at 30, 25 and 50, 30
        // shows that the move dialog takes the position from the selection there, not from the
        // remembered numbers.
        geoValues.moveDx = 5, geoValues.moveDy = -3;
        auto *d = Show(new MOVE_DIALOG);
        EXPECT_FLOAT_EQ(Real(d, 304), c.x) << c.name;
        EXPECT_FLOAT_EQ(Real(d, 305), c.y) << c.name;
        EXPECT_EQ(Greyed(d->Get(25)), c.mode == 0) << c.name << ": reference points in relative";
        if (c.mode) {
            d->Event(UI_EVENT(CMD_RELATIVE_MODE));
            EXPECT_FLOAT_EQ(Real(d, 304), c.dx) << c.name;
            EXPECT_FLOAT_EQ(Real(d, 305), c.dy) << c.name;
            EXPECT_TRUE(Greyed(d->Get(25))) << c.name;
            // An offset typed in relative mode must survive the switch back: for the centre, 7, 1
            // becomes 30 + 7 = 37 and 25 + 1 = 26.
            SetReal(d->Get(304), 7);
            SetReal(d->Get(305), 1);
            d->Event(UI_EVENT(CMD_ABSOLUTE_MODE));
            EXPECT_FLOAT_EQ(Real(d, 304), c.x + 7) << c.name;
            EXPECT_FLOAT_EQ(Real(d, 305), c.y + 1) << c.name;
        } else {
            // Where the chosen point goes: the same move in either mode.
            ViewPoint r = ReferenceOffset(selection.box, d->choice);
            // The reference offset is measured from the bottom left corner at 10, 20. For the
            // centre it is 20, 5, so the target is 10 + 20 + 5 = 35 and 20 + 5 - 3 = 22. Switching
            // back must give 5, -3 again.
            d->Event(UI_EVENT(CMD_ABSOLUTE_MODE));
            EXPECT_FLOAT_EQ(Real(d, 304), 10 + r.x + 5) << c.name;
            EXPECT_FLOAT_EQ(Real(d, 305), 20 + r.y - 3) << c.name;
            EXPECT_FALSE(Greyed(d->Get(25))) << c.name;
            d->Event(UI_EVENT(CMD_RELATIVE_MODE));
            EXPECT_FLOAT_EQ(Real(d, 304), 5) << c.name;
            EXPECT_FLOAT_EQ(Real(d, 305), -3) << c.name;
        }
        kit->windows->Close(d);
    }
}

TEST_F(TransformDialogs, AReferenceButtonMovesTheShownPosition) {
    Rect(10, 20, 40, 10);
    geoValues.moveMode = 1;
    geoValues.moveReference = REF_BOTTOM_LEFT;
    auto *d = Show(new MOVE_DIALOG);
    // The typed numbers differ from the selection's position on purpose: a new reference point
    // shifts whatever is shown by the distance between the two points. Going on to the top left
    // takes 40 off x and adds the height of 10 to y, so the target of the box itself stays the
    // same.
    SetReal(d->Get(304), 100);
    SetReal(d->Get(305), 200);
    d->Event(UI_EVENT(CMD_REFERENCE_LAST)); // bottom right: 40 further right
    EXPECT_FLOAT_EQ(Real(d, 304), 140);
    EXPECT_FLOAT_EQ(Real(d, 305), 200);
    d->Event(UI_EVENT(CMD_REFERENCE_FIRST)); // top left
    EXPECT_FLOAT_EQ(Real(d, 304), 100);
    EXPECT_FLOAT_EQ(Real(d, 305), 210);
    d->Event(UI_EVENT(CMD_OK));
    EXPECT_EQ(geoValues.moveReference, REF_TOP_LEFT);
    kit->windows->Close(d);
}

TEST_F(TransformDialogs, LayerChoicesOfTheMove) {
    Rect(0, 0, 10, 10, 4);
    struct Case {
        const char *name;
        uint16_t code;
        bool absolute;
        int32_t layerShown, shiftShown;
        uint16_t codeAfterOk;
    };
    // A high byte of 1 means a fixed layer in the low byte, 2 means a shift with a signed low
    // byte, so 0xFE is -2. The first case remembers layer 7, yet the dialog offers 4, the layer of
    // the selected rectangle, and OK stores that. Code 0 opens as a shift by 0 and is stored as
    // 0x0200.
    const Case cases[] = {
        {"on a layer", 0x0107, true, 4, 0, 0x0104},
        {"shifted down", 0x02FE, false, 4, -2, 0x02FE},
        {"no layer change", 0, false, 4, 0, 0x0200},
    };
    for (const Case &c : cases) {
        geoValues.moveOptions = c.code;
        auto *d = Show(new MOVE_DIALOG);
        EXPECT_EQ(GetCheck(d->Get(380)), c.absolute) << c.name;
        EXPECT_EQ(GetCheck(d->Get(381)), !c.absolute) << c.name;
        EXPECT_EQ(GetInteger(d->Get(361), -99), c.layerShown) << c.name;
        if (!c.absolute) {
            EXPECT_EQ(GetInteger(d->Get(220), -99), c.shiftShown) << c.name;
        }
        d->Event(UI_EVENT(CMD_OK));
        EXPECT_EQ(geoValues.moveOptions, c.codeAfterOk) << c.name;
        kit->windows->Close(d);
    }
}

TEST_F(TransformDialogs, CopyKeepsItsOwnValues) {
    Rect(10, 20, 40, 10, 2);
    geoValues.duplicateDx = 3, geoValues.duplicateDy = 4;
    // A remembered reference of 0 makes the copy dialog open in relative mode, which is why field
    // 25 is greyed below. After OK in absolute mode the reference is the bottom left, and the next
    // opening is absolute.
    geoValues.duplicateReference = 0;
    geoValues.duplicateMode = 1;
    geoValues.duplicateOptions = 0x00FF; // one layer down
    auto *d = Show(new DUPLICATE_DIALOG);
    EXPECT_TRUE(GetCheck(d->Get(382)));
    EXPECT_TRUE(GetCheck(d->Get(371)));
    EXPECT_TRUE(Greyed(d->Get(25)));
    EXPECT_EQ(GetInteger(d->Get(220), -99), -1);
    EXPECT_FLOAT_EQ(Real(d, 304), 3);
    d->Event(UI_EVENT(CMD_ABSOLUTE_MODE));
    // The left edge at 10 plus the offset of 3.
    EXPECT_FLOAT_EQ(Real(d, 304), 13);
    Choose(d, 383, 382);
    Choose(d, 380, 381);
    SetInteger(d->Get(361), 9);
    d->Event(UI_EVENT(CMD_OK));
    EXPECT_EQ(commands, (std::vector<EVENT_TYPE>{CMD_QUICK_COPY}));
    EXPECT_EQ(geoValues.duplicateMode, 0);
    EXPECT_EQ(geoValues.duplicateReference, REF_BOTTOM_LEFT);
    EXPECT_EQ(geoValues.duplicateOptions, 0x0109);
    EXPECT_FLOAT_EQ(geoValues.duplicateDx, 13);
    EXPECT_FLOAT_EQ(geoValues.moveDx, 0) << "the move's values are its own";
    kit->windows->Close(d);

    // Absolute mode shows the remembered position as it stands.
    d = Show(new DUPLICATE_DIALOG);
    // The selection still starts at x = 10, so 13 can only come from the remembered value. The
    // move dialog differs here: it starts from the selection's own position.
    EXPECT_EQ(d->relative, 0);
    EXPECT_FLOAT_EQ(Real(d, 304), 13);
    EXPECT_TRUE(GetCheck(d->Get(383)));
    EXPECT_EQ(GetInteger(d->Get(361), -99), 9);
    kit->windows->Close(d);
}

TEST_F(TransformDialogs, RotateRemembersTheAngle) {
    Rect(0, 0, 10, 10);
    geoValues.rotateAngle = 15;
    auto *d = Show(new ROT_DIALOG);
    EXPECT_FLOAT_EQ(Real(d, 304), 15);
    SetReal(d->Get(304), -90);
    d->Event(UI_EVENT(CMD_OK));
    EXPECT_FLOAT_EQ(geoValues.rotateAngle, -90);
    EXPECT_EQ(commands, (std::vector<EVENT_TYPE>{CMD_QUICK_ROTATE}));
    // Queued before RunModal, which does not return until an event ends the dialog. Cancel gives
    // 0, OK gives 1 as in the align tests.
    kit->events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, d), 0);
}

TEST_F(TransformDialogs, AlignOnTheLastSelectedObjectIsOneUndoStep) {
    CutElement *a = Rect(0, 0, 10, 10);
    CutElement *b = Rect(20, 5, 10, 20);
    CutElement *last = Rect(50, 40, 5, 5);
    auto *d = Show(new AUSRICHTEN_DIALOG);
    // Box 450 aligns the top edges and 453 the left edges. The last object spans 50 to 55 in x and
    // 40 to 45 in y, so the others must end with left 50 and top 45 whatever their size.
    SetCheck(d->Get(450), true);
    SetCheck(d->Get(453), true);
    kit->events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, d), 1);
    EXPECT_FLOAT_EQ(a->box.top, 45);
    EXPECT_FLOAT_EQ(a->box.left, 50);
    EXPECT_FLOAT_EQ(b->box.top, 45);
    EXPECT_FLOAT_EQ(b->box.left, 50);
    EXPECT_FLOAT_EQ(last->box.left, 50);
    EXPECT_FLOAT_EQ(last->box.top, 45);
    // The order of the selection must survive the move, or a second align would use another
    // reference object.
    EXPECT_EQ(static_cast<SelItem *>(selection.Last())->object, last);
    EXPECT_EQ(selection.Count(), 3);
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    // One step back has to restore both moved objects. The pointers are read again afterwards, so
    // the undo must work on the same elements.
    EXPECT_GE(undoBuffer.StepBack(), 0);
    EXPECT_FLOAT_EQ(a->box.left, 0);
    EXPECT_FLOAT_EQ(a->box.top, 10);
    EXPECT_FLOAT_EQ(b->box.left, 20);
    EXPECT_FLOAT_EQ(b->box.top, 25);
}

TEST_F(TransformDialogs, AlignCentresAndOtherEdges) {
    CutElement *a = Rect(0, 0, 10, 10);
    Rect(20, 20, 20, 40); // the reference: centre (30, 40), right 40, bottom 20
    auto *d = Show(new AUSRICHTEN_DIALOG);
    SetCheck(d->Get(451), true);
    SetCheck(d->Get(452), true); // only the first vertical choice counts
    SetCheck(d->Get(455), true);
    kit->events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, d);
    // The centre at 40 less half the height of 10 gives 35. Had box 452 counted, the bottom would
    // be 20.
    EXPECT_FLOAT_EQ(a->box.bottom, 35);
    EXPECT_FLOAT_EQ(a->box.right, 40);
}

TEST_F(TransformDialogs, AlignOnTheGridWithSnappingOff) {
    CutElement *a = Rect(3.2f, 7.9f, 10, 10);
    // With a step of 5 the left edge at 3.2 goes to 5, which is nearer than 0. A step of 0 leaves
    // that axis alone.
    gridStepX = 5, gridStepY = 0;
    gridFlags = 0;
    auto *d = Show(new AUSRICHTEN_DIALOG);
    SetCheck(d->Get(380), true);
    kit->events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, d);
    EXPECT_FLOAT_EQ(a->box.left, 5);
    EXPECT_FLOAT_EQ(a->box.bottom, 7.9f) << "no grid step in y";
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    // Without the grid, one object changes nothing and opens no step.
    d = Show(new AUSRICHTEN_DIALOG);
    SetCheck(d->Get(450), true);
    kit->events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, d);
    // Still the step from the grid run: a lone object is its own reference and has nowhere to go.
    EXPECT_EQ(undoBuffer.StepCount(), 1);
}

TEST_F(TransformDialogs, SizeInPercentProportionalKeepsTheCentre) {
    CutElement *a = Rect(10, 20, 40, 20);
    auto *d = Show(new SIZE_DIALOG);
    EXPECT_FLOAT_EQ(Real(d, 304), 100);
    // The box is set first and the command sent by hand, so the dialog finds the new state when
    // the command arrives.
    SetCheck(d->Get(380), true);
    d->Event(UI_EVENT(CMD_PROPORTIONAL));
    EXPECT_TRUE(Greyed(d->Get(305)));
    SetReal(d->Get(304), 50);
    // The change event names the edited field, so the dialog knows which of the two has to follow.
    d->Event(UI_EVENT(EV_FIELD_CHANGED, d->Get(304)));
    EXPECT_FLOAT_EQ(Real(d, 305), 50);
    d->Event(UI_EVENT(CMD_OK));
    // Half of 40 by 20 is 20 by 10 about the centre 30, 30, so x runs from 20 to 40 and y from 25
    // to 35.
    EXPECT_FLOAT_EQ(a->box.left, 20);
    EXPECT_FLOAT_EQ(a->box.right, 40);
    EXPECT_FLOAT_EQ(a->box.bottom, 25);
    EXPECT_FLOAT_EQ(a->box.top, 35);
    EXPECT_FLOAT_EQ(Real(d, 304), 100) << "100 % again after OK";
    EXPECT_FLOAT_EQ(Real(d, 305), 100);
    kit->windows->Close(d);
}

TEST_F(TransformDialogs, SizeInMillimetresFromTheBottomLeft) {
    CutElement *a = Rect(10, 20, 40, 20);
    auto *d = Show(new SIZE_DIALOG);
    d->Event(UI_EVENT(CMD_ABSOLUTE_MODE));
    EXPECT_EQ(d->Get(256)->text, "[mm]");
    EXPECT_FLOAT_EQ(Real(d, 304), 40);
    EXPECT_FLOAT_EQ(Real(d, 305), 20);
    // The reference points count row by row from the top left, three to a row, so 6 is the bottom
    // left.
    d->Event(UI_EVENT(CMD_REFERENCE_FIRST + 6)); // bottom left
    // Proportional in millimetres: the other field follows the box's shape.
    SetCheck(d->Get(380), true);
    d->Event(UI_EVENT(CMD_PROPORTIONAL));
    // In millimetres either field may lead, so neither is greyed, unlike in percent.
    EXPECT_FALSE(Greyed(d->Get(305)));
    // 30 for a height of 20 is 150 percent, so the width becomes 40 * 1.5 = 60. With the bottom
    // left fixed the box then reaches from 10 to 70 and from 20 to 50.
    SetReal(d->Get(305), 30);
    d->Event(UI_EVENT(EV_FIELD_CHANGED, d->Get(305)));
    EXPECT_FLOAT_EQ(Real(d, 304), 60);
    EXPECT_FLOAT_EQ(d->xPercent, 150);
    d->Event(UI_EVENT(CMD_OK));
    EXPECT_FLOAT_EQ(a->box.left, 10);
    EXPECT_FLOAT_EQ(a->box.bottom, 20);
    EXPECT_FLOAT_EQ(a->box.right, 70);
    EXPECT_FLOAT_EQ(a->box.top, 50);
    EXPECT_FLOAT_EQ(Real(d, 304), 60) << "the new size in mm";
    d->Event(UI_EVENT(CMD_RELATIVE_MODE));
    EXPECT_EQ(d->Get(257)->text, "[%]");
    // Percent is measured against the present size, so after OK the enlarged box counts as 100.
    EXPECT_FLOAT_EQ(Real(d, 304), 100);
    kit->windows->Close(d);
}

TEST_F(TransformDialogs, NothingOpensWithoutASelection) {
    // No rectangle is made here, so the selection is empty. The call gets the new dialog outright
    // and the test keeps no pointer to it.
    EXPECT_FALSE(RunTransformDialog(new MOVE_DIALOG, nullptr));
}

} // namespace
