// The cut-way window, the kerf-point dialog and the contour-offset window on the headless kit.
#include "editor/cut_way_windows.h"

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/temp_dir.h"
#include "document/undo.h"
#include "editor/tool_dialogs.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/run_modal.h"
#include "view/view_flags.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The windows work on global state: the undo and redo buffers, the element and layer lists, the
// selection and the message table. SetUp puts the buffers on files in a temporary directory and
// points messageTable at the fixture's own table; TearDown undoes both. The order of the members
// matters, since table is built from kit.storage and so needs kit declared before it.
class CutWayWindows : public ::testing::Test {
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
        messageTable = &table;
    }
    void TearDown() override {
        // The fixture's table is destroyed after TearDown, so the global must stop pointing at it
        // here.
        messageTable = savedTable;
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        // The buffers let go of their files while the temporary directory still exists, as dir is
        // destroyed only after TearDown.
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    // An open line along x from x0, its points carrying the flags.
    CutElement *Line(float y, uint16_t pointFlags) {
        // The three points lie at x = 0, 5 and 10, all at height y. The element goes into
        // elementList, and the tests use the returned pointer without deleting it.
        auto *e = new CutElement;
        for (int i = 0; i < 3; i++) {
            e->AddPoint(float(i * 5), y);
            e->contour.Get(i)->flags |= pointFlags;
        }
        e->RecalcBox();
        elementList.Add(e);
        return e;
    }
    std::vector<float> Ys(const Element *e) {
        std::vector<float> v;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            v.push_back(p->y);
        return v;
    }

    TempDir dir;
    KitSession kit;
    ZIL_LANGUAGE table{"MESSAGES", kit.storage};
    ZIL_LANGUAGE *savedTable = nullptr;
};

TEST_F(CutWayWindows, TheKerfPointDialogMarksEveryElementChangedEvenWithoutSyncPoints) {
    CutElement *plain = Line(0, 0), *synced = Line(10, PF_SYNC | PF_SELECTED);
    // The changed mark is cleared by hand, so that finding it set after OK can only come from the
    // dialog.
    plain->flags &= uint16_t(~OF_CHANGED);
    synced->flags &= uint16_t(~OF_CHANGED);
    // Cancel changes nothing.
    auto *dialog = new KORR_POINT_DIALOG;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    kit.Script("key 0x011B\n");
    documentModified = 0;
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_TRUE(synced->contour.First()->flags & PF_SYNC);
    EXPECT_FALSE(plain->flags & OF_CHANGED);
    EXPECT_EQ(documentModified, 0);

    dialog = new KORR_POINT_DIALOG;
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(documentModified, 1) << "the drawing is to be saved";
    // OK takes PF_SYNC off each point but must clear that bit alone, which is why the points were
    // also given PF_SELECTED.
    for (gpoint *p = synced->contour.First(); p; p = p->Next()) {
        EXPECT_FALSE(p->flags & PF_SYNC);
        EXPECT_TRUE(p->flags & PF_SELECTED) << "other marks stay";
    }
    // This line never had a sync point, yet it is marked as changed like the other one.
    EXPECT_TRUE(plain->flags & OF_CHANGED);
    EXPECT_TRUE(synced->flags & OF_CHANGED);
}

TEST_F(CutWayWindows, TheCutWayWindowEmptiesLeadsAndOnRequestTheLinks) {
    CutElement *a = Line(0, 0), *b = Line(10, 0);
    // Gives both lines a lead-in and a lead-out point one unit beyond their ends at 0 and 10, and
    // a link on the middle point. It runs before each command because the first one already
    // empties the leads.
    auto fill = [&] {
        for (CutElement *e : {a, b}) {
            e->leadIn.Add(new gpoint(-1, 0));
            e->leadOut.Add(new gpoint(11, 0));
            e->contour.Get(1)->link = 7;
        }
    };
    // The window lives on the stack and gets its commands straight through Event, without a modal
    // run, so the same window can take both commands in turn.
    CUTWAY_DIALOG dialog;
    ASSERT_EQ(dialog.woStatus & WOS_READ_ERROR, 0) << dialog.loadError;
    fill();
    documentModified = 0;
    dialog.Event(UI_EVENT(CMD_OK));
    EXPECT_EQ(documentModified, 1);
    EXPECT_EQ(a->leadIn.Count() + a->leadOut.Count() + b->leadIn.Count(), 0);
    EXPECT_EQ(a->contour.Get(1)->link, 7u) << "the reset keeps the links";
    // The first element in cut order is the selection.
    ASSERT_NE(selection.First(), nullptr);
    EXPECT_EQ(selection.First()->object, elementList.FindByCutNumber(a->cutNumber));

    fill();
    documentModified = 0;
    // Unlike CMD_OK above, this command also sets the links to 0, while the contour keeps its
    // three points.
    dialog.Event(UI_EVENT(CMD_CUT_WAY_CLEAR_LINKS));
    EXPECT_EQ(documentModified, 1);
    for (CutElement *e : {a, b}) {
        EXPECT_EQ(e->leadIn.Count() + e->leadOut.Count(), 0);
        EXPECT_EQ(e->contour.Count(), 3) << "the points stay";
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            EXPECT_EQ(p->link, 0u);
    }
}

TEST_F(CutWayWindows, TheWindowsForgetThemselvesWhenRemoved) {
    auto *cutWay = new CUTWAY_DIALOG;
    // The test fills in the global pointer itself. The window has to clear it on the deinitialise
    // event, or it would dangle after the delete below.
    cutWayDialog = cutWay;
    viewFlags = VIEW_CUT_ORDER | VIEW_AUX_CUTS | VIEW_POINTS;
    // Of the three view flags only VIEW_CUT_ORDER belongs to the window's lifetime; the other two
    // must survive its removal.
    cutWay->Event(UI_EVENT(KIT_EVENT_DEINITIALISE));
    EXPECT_EQ(cutWayDialog, nullptr);
    // The auxiliary cuts stay as their menu item shows them.
    EXPECT_EQ(viewFlags, VIEW_AUX_CUTS | VIEW_POINTS);
    delete cutWay;
    // The flags are global and the fixture does not reset them.
    viewFlags = 0;

    auto *offset = new KOFFSET_WIN(false);
    contourOffsetWindow = offset;
    offset->Event(UI_EVENT(KIT_EVENT_DEINITIALISE));
    EXPECT_EQ(contourOffsetWindow, nullptr);
    delete offset;
}

TEST_F(CutWayWindows, ATypedDistanceFreesTheApplyButtonAtOnce) {
    // All three points are marked, so the missing distance is what keeps the button greyed at
    // first.
    CutElement *e = Line(0, PF_SELECTED);
    selection.Add(e);
    KOFFSET_WIN w(false);
    ASSERT_EQ(w.woStatus & WOS_READ_ERROR, 0) << w.loadError;
    UI_WINDOW_OBJECT *apply = w.Get(1);
    EXPECT_TRUE(apply->woFlags & WOF_NON_SELECTABLE);
    EXPECT_TRUE(w.Get(382)->woFlags & WOF_NON_SELECTABLE);
    // The distance field reports its change to the window through its user function.
    UI_WINDOW_OBJECT *distance = w.Get(384);
    float d = 2;
    distance->Information(I_SET_VALUE, &d);
    UI_EVENT event(KIT_EVENT_SELECT);
    ASSERT_NE(distance->userFunction, nullptr);
    // Setting the value through Information is not taken as the user's edit here, so the test
    // makes the call that reports one. The button must be free right after it, with no refresh in
    // between.
    distance->userFunction(distance, event, KIT_EVENT_SELECT);
    EXPECT_FALSE(apply->woFlags & WOF_NON_SELECTABLE);
    // Fewer than two marked points keep it greyed.
    e->contour.Get(0)->flags &= uint16_t(~PF_SELECTED);
    e->contour.Get(1)->flags &= uint16_t(~PF_SELECTED);
    // The points were changed behind the window's back, so it needs this event to work out the
    // button's state again.
    w.Event(UI_EVENT(EV_REFRESH));
    EXPECT_TRUE(apply->woFlags & WOF_NON_SELECTABLE);
}

TEST_F(CutWayWindows, AnUnpairedElementBetweenSyncPointsShiftsAloneAndUndoPutsItBack) {
    CutElement *e = Line(0, PF_SELECTED), *other = Line(20, PF_SELECTED);
    KOFFSET_WIN w(false);
    // The two buttons are switched by writing their status bits, so the old one must be cleared by
    // hand for exactly one to stay on.
    w.Get(389)->woStatus &= uint16_t(~WOS_SELECTED);
    w.Get(390)->woStatus |= WOS_SELECTED;
    // The element is handed over directly instead of through the selection.
    w.element = e;
    int16_t one = 1, two = 2;
    w.Get(382)->Information(I_SET_VALUE, &one);
    w.Get(383)->Information(I_SET_VALUE, &two);
    // Without a distance nothing happens.
    EXPECT_FALSE(w.Apply());
    // A refused Apply must not leave an empty undo step. The count of 1 further down relies on
    // this too.
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    float d = 1;
    w.Get(384)->Information(I_SET_VALUE, &d);
    // Here the change is reported by sending the window its event directly, with the field as the
    // event's data, instead of going through the field's user function.
    w.Event(UI_EVENT(EV_FIELD_CHANGED, w.Get(384)));
    EXPECT_FALSE(w.Get(1)->woFlags & WOF_NON_SELECTABLE);
    w.Event(UI_EVENT(CMD_OFFSET_APPLY));
    // The distance 1 lifts all three points from y = 0 to 1. The line at 20 is marked as well but
    // must not move.
    EXPECT_EQ(Ys(e), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(Ys(other), (std::vector<float>{20, 20, 20}));
    // Starts at -1 so that the 0 expected below has to come from the field.
    float after = -1;
    w.Get(384)->Information(I_GET_VALUE, &after);
    EXPECT_EQ(after, 0) << "the distance goes back to 0";
    ASSERT_EQ(undoBuffer.StepCount(), 1);
    EXPECT_EQ(undoBuffer.Last()->text, "Versatz");
    ASSERT_EQ(undoBuffer.StepBack(), 1);
    Element *restored = dynamic_cast<Element *>(elementList.FindById(e->id));
    ASSERT_NE(restored, nullptr);
    // One step back returns the points from y = 1 to 0.
    EXPECT_EQ(Ys(restored), (std::vector<float>{0, 0, 0}));
}

} // namespace

// The window takes the keys once the user has clicked into it: Esc asks for it to be closed,
// and the program's exit key asks the exit function, as they do everywhere else.
TEST_F(CutWayWindows, TheContourOffsetWindowHandsEscAndTheExitKeyOn) {
    // The window only puts a request into the queue and does not close itself or end the program,
    // so one window on the stack can serve both keys.
    KOFFSET_WIN w(false);
    ASSERT_EQ(w.woStatus & WOS_READ_ERROR, 0) << w.loadError;
    struct Case {
        uint16_t key;
        EVENT_TYPE queued;
    } cases[] = {{0x011B, KIT_EVENT_WINDOW_CLOSE_REQUEST}, {0x6B00, KIT_EVENT_EXIT_FUNCTION}};
    for (const Case &c : cases) {
        UI_EVENT drop;
        // Empties the queue first, so the event read after the key is the one this key caused and
        // not a leftover from opening the window or from the previous case.
        while (kit.events->Get(drop, Q_NO_BLOCK) == KIT_GET_OK) {}
        w.Event(UI_EVENT(KIT_EVENT_KEY, c.key));
        UI_EVENT queued;
        ASSERT_EQ(kit.events->Get(queued, Q_NO_BLOCK), KIT_GET_OK) << c.key;
        EXPECT_EQ(queued.type, c.queued) << c.key;
        // The close request names the window it is meant for in its data; for the exit event only
        // the type is checked.
        if (c.queued == KIT_EVENT_WINDOW_CLOSE_REQUEST) {
            EXPECT_EQ(queued.data, &w);
        }
    }
}
