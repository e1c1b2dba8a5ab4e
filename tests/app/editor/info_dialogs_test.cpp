// The information windows on the headless kit: object information of unpaired and paired
// contours, the cut-order window's renumbering of pairs and its refusals, the drawing
// information of an empty drawing, the renumbering window's start, and the split of a time.
#include "editor/info_dialogs.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/settings.h"
#include "editor/drawing_editor.h"
#include "editor/gwin_events.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"
#include "view/drawing_window.h"

namespace {

// Drives the information windows without a user: a test builds contours in the global element
// list, opens a window, writes its numbered fields, sends a command and reads the contours back.
// The fixture lends the windows a kit session and a message table, and fixes the cutting time
// estimate so that texts can be compared. Where a window runs modally, the event that ends it is
// queued before RunModal starts reading. The modeless windows are reached through
// elementInfoWindow and renumberWindow, which must be null again after closing.
class InfoDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        kit = std::make_unique<KitSession>();
        // The table is read from the kit's storage, so the session has to exist first.
        texts = std::make_unique<ZIL_LANGUAGE>("MESSAGES", kit->storage);
        savedTable = messageTable;
        messageTable = texts.get();
        savedEstimate = drawingTimeEstimate;
        // A lambda without captures converts to the plain function pointer that the global holds;
        // a test may put in another one, and TearDown restores the first.
        drawingTimeEstimate = [] { return 0.0; };
        menuLockMask = 0;
    }
    void TearDown() override {
        drawingTimeEstimate = savedEstimate;
        // The global gets its old table back before texts is destroyed, so it is not left pointing
        // at a freed table.
        messageTable = savedTable;
        texts.reset();
        kit.reset();
        elementList.Clear();
        layerList.Clear();
        renumberRunActive = 0;
        menuLockMask = 0;
    }
    // Gives an open contour of three points, (x,0), (x+10,0) and (x+10,5), already in the element
    // list. The list is emptied in TearDown, so no test deletes a contour itself.
    static CutElement *Contour(float x, uint8_t layer = 1) {
        auto *e = new CutElement(x, 0, layer);
        e->AddPoint(x + 10, 0);
        e->AddPoint(x + 10, 5);
        e->RecalcBox();
        elementList.Add(e);
        return e;
    }
    // The link runs both ways, but only b carries OF_B_SIDE; this lets a window tell A from B
    // whichever of the two it is opened on.
    static void Pair(CutElement *a, CutElement *b) {
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
    }
    // A missing field gives false, so an expected true also proves that the field exists.
    static bool Greyed(UI_WINDOW_OBJECT *o) { return o && (o->woFlags & WOF_NON_SELECTABLE); }

    std::unique_ptr<KitSession> kit;
    std::unique_ptr<ZIL_LANGUAGE> texts;
    ZIL_LANGUAGE *savedTable = nullptr;
    double (*savedEstimate)() = nullptr;
};

TEST(SplitTime, HoursMinutesSeconds) {
    const struct {
        double t;
        int16_t h, m, s;
    } cases[] = {{0, 0, 0, 0}, {59.9, 0, 0, 59}, {3661.5, 1, 1, 1}, {-5, 0, 0, 0}, {7322, 2, 2, 2}};
    for (const auto &c : cases) {
        HoursMinutesSeconds r = SplitTime(c.t);
        EXPECT_EQ(r.hours, c.h) << c.t;
        EXPECT_EQ(r.minutes, c.m) << c.t;
        EXPECT_EQ(r.seconds, c.s) << c.t;
    }
}

TEST_F(InfoDialogs, ApplyOnAnUnpairedElementChangesOnlyIt) {
    CutElement *e = Contour(0);
    CutElement *other = Contour(50);
    const float otherValue = other->heat;
    e->heat = 2.5f;
    e->speed = 7;
    e->SetName("Alt");
    auto *d = new ELEMENT_INFO(e);
    ASSERT_EQ(d->woStatus & WOS_READ_ERROR, 0) << d->loadError;
    EXPECT_EQ(d->ContourA(), e);
    // Without a partner both accessors give the same element, and the name field of the B side is
    // greyed.
    EXPECT_EQ(d->ContourB(), e);
    EXPECT_TRUE(Greyed(d->Get("BEZ_B")));
    EXPECT_EQ(GetText(d->Get("BEZ_A")), "Alt");
    EXPECT_FLOAT_EQ(GetReal(d->Get(504), -1), 2.5f);
    EXPECT_NE(GetText(d->Get(581)).find("ohne B"), std::string::npos) << GetText(d->Get(581));
    EXPECT_NE(GetText(d->Get(580)).find("Ebene 1, 3 Punkte"), std::string::npos)
        << GetText(d->Get(580));
    SetText(d->Get("BEZ_A"), "Neu");
    SetReal(d->Get(504), 3);
    SetReal(d->Get(250), 1.234f);
    SetCheck(d->Get(382), true);
    // Cleared directly before the command, so that only the apply can be what sets it.
    documentModified = 0;
    d->Event(UI_EVENT(CMD_APPLY));
    EXPECT_EQ(documentModified, 1) << "the drawing changed";
    EXPECT_STREQ(e->name, "Neu");
    EXPECT_FLOAT_EQ(e->heat, 3);
    // The wait is kept as an integer in hundredths: 1.234 typed becomes 123 and the third decimal
    // is lost.
    EXPECT_EQ(e->startWait, 123);
    EXPECT_TRUE(e->flags & OF_INFO_FLAG_1);
    EXPECT_TRUE(e->flags & OF_CHANGED);
    EXPECT_FLOAT_EQ(other->heat, otherValue);
    EXPECT_EQ(other->flags & (uint16_t(OF_INFO_FLAG_1) | uint16_t(OF_CHANGED)), 0);
    EXPECT_EQ(kit->windows->Index(d), 0) << "apply leaves the window open";
    // The fields still hold what was just applied, so the second apply finds no difference and
    // must leave the flag at 0.
    documentModified = 0;
    d->Event(UI_EVENT(CMD_APPLY));
    EXPECT_EQ(documentModified, 0) << "the same values again change nothing";
    kit->events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, d), 0);
}

TEST_F(InfoDialogs, PairedContoursShareTheValues) {
    CutElement *a = Contour(0);
    CutElement *b = Contour(20, 2);
    Pair(a, b);
    a->heat = b->heat = 4;
    a->speed = b->speed = 9;
    struct Case {
        const char *name;
        float value;
        int32_t integer;
        float wait;
        bool changed;
    };
    // The first row keeps the starting 4 and 9 and alters only the wait, 2.5 becoming 250; that is
    // stored without setting OF_CHANGED. The other rows change one value each, and one is enough
    // to set it.
    const Case cases[] = {
        {"only the times", 4, 9, 2.5f, false},
        {"the float value", 4.5f, 9, 2.5f, true},
        {"the 16-bit value", 4, 10, 0, true},
    };
    for (const Case &c : cases) {
        // The same two contours serve all rows, so the mark and the values of the row before must
        // be undone here.
        a->flags &= uint16_t(~OF_CHANGED);
        a->heat = b->heat = 4;
        a->speed = b->speed = 9;
        auto *d = new ELEMENT_INFO(b); // opened on the B contour
        EXPECT_EQ(d->ContourA(), a) << c.name;
        EXPECT_FALSE(Greyed(d->Get("BEZ_B"))) << c.name;
        SetReal(d->Get(504), c.value);
        SetInteger(d->Get(327), c.integer);
        SetReal(d->Get(251), c.wait);
        SetText(d->Get("BEZ_B"), "");
        SetCheck(d->Get(383), true);
        kit->events->Put(UI_EVENT(CMD_OK));
        EXPECT_EQ(RunModal(nullptr, d), 1) << c.name;
        EXPECT_EQ((a->flags & OF_CHANGED) != 0, c.changed) << c.name;
        for (CutElement *e : {a, b}) {
            EXPECT_FLOAT_EQ(e->heat, c.value) << c.name;
            EXPECT_EQ(e->speed, c.integer) << c.name;
            EXPECT_EQ(e->endWait, int16_t(c.wait * 100)) << c.name;
        }
        EXPECT_TRUE(b->flags & OF_INFO_FLAG_2) << c.name << ": the element shown";
        EXPECT_FALSE(a->flags & OF_INFO_FLAG_2) << c.name << ": not its partner";
        EXPECT_EQ(b->name, nullptr) << c.name << ": an empty name keeps the old one";
    }
}

TEST_F(InfoDialogs, LockedParametersAreGreyed) {
    // The lock is set before the window is built, because the fields are examined straight after
    // construction with no event in between.
    menuLockMask = 0x0400;
    auto *d = new ELEMENT_INFO(Contour(0));
    for (uint16_t n : {504, 327, 250, 251})
        EXPECT_TRUE(Greyed(d->Get(n))) << n;
    kit->windows->Close(d);
}

TEST_F(InfoDialogs, TheDrawingInformationOfAnEmptyDrawing) {
    // A null element selects the information about the whole drawing.
    auto *d = new ELEMENT_INFO(nullptr);
    ASSERT_EQ(d->woStatus & WOS_READ_ERROR, 0) << d->loadError;
    EXPECT_EQ(GetText(d->Get(340)), "Elemente: 0\nEbenen: 0\nPunkte: 0\nSchnittzeit: 0:00:00");
    kit->events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, d), 1);

    Contour(0);
    Contour(20, 3);
    // 3723 is 3600 + 2 * 60 + 3, shown as 1:02:03. It is set before the window is built, since the
    // text is read without a refresh.
    drawingTimeEstimate = [] { return 3723.0; };
    d = new ELEMENT_INFO(nullptr);
    // Layers 1 and 3 count as two layers, so the number in use is shown and not the highest one;
    // two contours of three points give 6.
    EXPECT_EQ(GetText(d->Get(340)), "Elemente: 2\nEbenen: 2\nPunkte: 6\nSchnittzeit: 1:02:03");
    kit->windows->Close(d);
}

TEST_F(InfoDialogs, TheCutOrderWindowSwapsWithAPair) {
    CutElement *a = Contour(0);  // 1
    CutElement *b = Contour(20); // 2
    CutElement *c = Contour(40); // 3
    Pair(b, c);
    // The two halves of a pair share one cut number, which is the state the window has to
    // preserve.
    b->cutNumber = c->cutNumber = 2;
    c->cutNumber = 2;
    a->cutNumber = 1;
    auto *d = new REIHE_INFO(nullptr);
    elementInfoWindow = d;
    // A refresh without an element leaves nothing to renumber, so the number field and button 1
    // are greyed until one arrives.
    d->Event(UI_EVENT(EV_REFRESH, nullptr));
    EXPECT_TRUE(Greyed(d->Get(380)));
    EXPECT_TRUE(Greyed(d->Get(1)));
    d->Event(UI_EVENT(EV_REFRESH, a));
    EXPECT_FALSE(Greyed(d->Get(380)));
    EXPECT_EQ(GetInteger(d->Get(380), -1), 1);
    struct Case {
        const char *name;
        int32_t typed;
        int16_t a, b; // afterwards
        bool modified;
    };
    const int16_t top = elementList.nextCutNumber;
    // The rows run in turn on one window. The three that change nothing leave a at 1 and the pair
    // at 2, from which the last row swaps them to 2 and 1.
    const Case cases[] = {
        {"0 is refused", 0, 1, 2, false},
        {"beyond the last number", top + 1, 1, 2, false},
        {"the same number", 1, 1, 2, false},
        {"the number of the pair", 2, 2, 1, true},
    };
    for (const Case &k : cases) {
        SetInteger(d->Get(380), k.typed);
        documentModified = 0;
        d->Event(UI_EVENT(CMD_OK));
        EXPECT_EQ(documentModified != 0, k.modified) << k.name;
        EXPECT_EQ(a->cutNumber, k.a) << k.name;
        EXPECT_EQ(b->cutNumber, k.b) << k.name;
        EXPECT_EQ(c->cutNumber, k.b) << k.name << ": the partner too";
        // After a refusal the field shows the valid number again instead of the typed one.
        EXPECT_EQ(GetInteger(d->Get(380), -1), a->cutNumber) << k.name;
    }
    kit->windows->Add(d);
    kit->windows->Close(d);
    EXPECT_EQ(elementInfoWindow, nullptr);
}

// The drawing window's refresh request makes the cut-order window show its element's number as
// it is now, in place of what was typed there.
TEST_F(InfoDialogs, TheDrawingWindowRefreshesTheCutOrderWindow) {
    CutElement *a = Contour(0);
    a->cutNumber = 1;
    auto *d = new REIHE_INFO(nullptr);
    elementInfoWindow = d;
    d->Event(UI_EVENT(EV_REFRESH, a));
    // The first number 1, the typed 5 and the present 3 all differ, so the value found at the end
    // tells where it came from.
    SetInteger(d->Get(380), 5);
    a->cutNumber = 3;
    {
        // The drawing window lives only in this block and is gone before the cut-order window
        // closes.
        EDITOR_GWIN drawing("DRAWING");
        drawing.Event(UI_EVENT(EV_INFO_WINDOW_REFRESH));
    }
    EXPECT_EQ(GetInteger(d->Get(380), -1), 3);
    EXPECT_EQ(d->element, a);
    kit->windows->Add(d);
    kit->windows->Close(d);
    EXPECT_EQ(elementInfoWindow, nullptr);
}

TEST_F(InfoDialogs, RenumberingStartsFromNothing) {
    CutElement *a = Contour(0);
    CutElement *b = Contour(20);
    auto *d = new RENUMBER;
    renumberWindow = d;
    EXPECT_EQ(GetText(d->Get(380)), "2");
    EXPECT_EQ(GetText(d->Get(381)), "0");
    // OK starts the run: both contours fall to number 0, counting begins at 1 and field 381 goes
    // from 0 to 2.
    d->Event(UI_EVENT(CMD_OK));
    EXPECT_EQ(renumberRunActive, 1);
    EXPECT_EQ(renumberNext, 1);
    EXPECT_EQ(a->cutNumber, 0);
    EXPECT_EQ(b->cutNumber, 0);
    EXPECT_EQ(GetText(d->Get(381)), "2");
    kit->windows->Close(d);
    EXPECT_EQ(renumberWindow, nullptr);
}

TEST_F(InfoDialogs, TheModelessWindowsOpenOnce) {
    CutElement *a = Contour(0);
    CutElement *b = Contour(20);
    OpenCutOrderWindow(a);
    UI_WINDOW_OBJECT *first = elementInfoWindow;
    ASSERT_NE(first, nullptr);
    // The second call keeps the open window and hands it the new element.
    OpenCutOrderWindow(b);
    EXPECT_EQ(elementInfoWindow, first);
    EXPECT_EQ(static_cast<REIHE_INFO *>(first)->element, b);
    OpenRenumberWindow();
    UI_WINDOW_OBJECT *renumber = renumberWindow;
    OpenRenumberWindow();
    EXPECT_EQ(renumberWindow, renumber);
    kit->windows->Close(renumber);
    kit->windows->Close(first);
    EXPECT_EQ(elementInfoWindow, nullptr);
    EXPECT_EQ(renumberWindow, nullptr);
}

TEST_F(InfoDialogs, PointInformationWithoutAMachineShowsZeros) {
    auto *d = new POINT_INFO("INFO_REF", POINT_REFERENCE);
    ASSERT_EQ(d->woStatus & WOS_READ_ERROR, 0) << d->loadError;
    EXPECT_NE(GetText(d->Get(341)).find("x 0.00"), std::string::npos) << GetText(d->Get(341));
    kit->events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, d), 1);
}

} // namespace
