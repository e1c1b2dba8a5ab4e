// The layer list window and the layer editor on the headless screen: headings from the
// language table, moving through the rows by keys and clicks, the double click, reordering with
// its beeps at the ends; the editor's count and step following each other, the kind choices, the
// box that needs every partner on the layer, and the values taken only on OK.
#include "app/layer_list_dialog.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/start_up.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/program_events.h"
#include "document/settings.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/mouse_device.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"

namespace {

// Elements, layers, the language table and the double-click time are global, so each test starts
// with empty lists and gets the saved values back at the end. The kit session supplies the screen,
// the event queue and the script of keys and clicks.
class LayerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        kit = std::make_unique<KitSession>();
        kit->events->Add(new UID_MOUSE);
        texts = std::make_unique<ZIL_LANGUAGE>("MESSAGES", kit->storage);
        savedTable = messageTable;
        messageTable = texts.get();
        savedDoubleClick = doubleClickTime;
        // A fixed time makes the double-click test independent of the setting in force; its
        // scripted wait of 1000 is meant to be longer than this.
        doubleClickTime = 50;
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        messageTable = savedTable;
        doubleClickTime = savedDoubleClick;
        // The texts were read from the storage of the kit session, so they are released before it.
        // The global pointer has already been turned away from them above.
        texts.reset();
        kit.reset();
    }
    // The records come into the list in the order of the numbers given, and the tests count rows
    // by that order.
    static void Layers(const std::vector<int> &numbers) {
        for (int n : numbers)
            layerList.Use(uint8_t(n));
    }
    static std::vector<int> Order() {
        std::vector<int> out;
        for (EbenenCfg *r = layerList.First(); r; r = r->Next())
            out.push_back(r->number);
        return out;
    }
    template <typename Dialog> Dialog *Show(Dialog *dialog) {
        // An ASSERT cannot be used here, as it returns without a value and this function has one
        // to return.
        EXPECT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
        kit->windows->Add(dialog);
        // The pending events are handled before the caller reads any region, so that areas and
        // buttons have their places on the screen.
        Settle();
        return dialog;
    }
    // Runs the window system until both the queue and the script are used up. The queue is emptied
    // first, so that events of the last script step are still handled. The blocking Get is reached
    // only while the script has steps left; once it has none, nothing might come to wake it.
    void Settle() {
        for (;;) {
            UI_EVENT event;
            if (kit->events->Get(event, Q_NO_BLOCK) == KIT_GET_OK)
                kit->windows->Event(event);
            else if (kit->screen.ScriptDone())
                break;
            else if (kit->events->Get(event) == KIT_GET_OK)
                kit->windows->Event(event);
        }
    }
    // The heading takes 32 pixels and a row 16, and 5 more lands inside the row: row 2 with
    // firstRow 0 is clicked 69 pixels below the top of the table. The place is worked out when the
    // string is built, so the row must be visible and the table must not scroll before the click
    // is played.
    static std::string ClickRow(EBENEN_WIN_DIALOG *d, int row) {
        int y = d->tableArea.top + 32 + 16 * (row - d->firstRow) + 5;
        return "click " + std::to_string(d->tableArea.left + 30) + " " + std::to_string(y) + "\n";
    }
    // Uses the middle of the object's region, which is right only after the window has been placed
    // on the screen.
    static std::string Click(UI_WINDOW_OBJECT *o) {
        return "click " + std::to_string((o->region.left + o->region.right) / 2) + " " +
               std::to_string((o->region.top + o->region.bottom) / 2) + "\n";
    }
    // Counts just the beeps whose first value is 200, over the whole session. The tests therefore
    // compare running totals, not the beeps of a single step.
    int Beeps() const {
        int n = 0;
        for (const auto &beep : kit->screen.beeps)
            n += beep.first == 200;
        return n;
    }
    // A null object counts as not greyed.
    static bool Greyed(UI_WINDOW_OBJECT *o) { return o && (o->woFlags & WOF_NON_SELECTABLE); }

    std::unique_ptr<KitSession> kit;
    std::unique_ptr<ZIL_LANGUAGE> texts;
    ZIL_LANGUAGE *savedTable = nullptr;
    uint16_t savedDoubleClick = 0;
};

TEST_F(LayerListTest, HeadingsAndWidthsComeFromTheLanguageTable) {
    Layers({1, 2});
    auto *dialog = Show(new EBENEN_WIN_DIALOG);
    EXPECT_EQ(dialog->rowCount, 2);
    EXPECT_STREQ(layerColumns[0].title, "Ebene");
    EXPECT_STREQ(layerColumns[2].subtitle, "Grad");
    EXPECT_STREQ(layerColumns[10].title, "Name");
    EXPECT_EQ(layerColumns[0].width, 60);
    EXPECT_EQ(layerColumns[11].width, 0) << "the end entry";
    // Only whole rows count: a table 200 pixels high would leave 168 below the heading and show 10
    // rows.
    EXPECT_EQ(dialog->visibleRows, (dialog->tableArea.Height() - 32) / 16);
    EXPECT_EQ(dialog->horizontalScroll.maximum, 7);
    // Two layers are fewer than the rows that fit, and the scroll bar goes by the layers.
    EXPECT_EQ(dialog->verticalScroll.showing, 2);
    kit->windows->Close(dialog);
}

TEST_F(LayerListTest, HeadingsAndCellsAreDrawnWithTheirTextsPlacedByTheColumns) {
    Layers({1, 2});
    // The process number in the name keeps test runs at the same time from writing into each
    // other's trace.
    std::string trace = ::testing::TempDir() + std::to_string(::getpid()) + "_layer_list_cells.txt";
    std::string error;
    // The trace must be open before the dialog is shown, or the first drawing of the headings and
    // cells would be missing from it.
    ASSERT_TRUE(kit->screen.OpenTextTrace(trace, &error)) << error;
    auto *dialog = Show(new EBENEN_WIN_DIALOG);
    const UI_REGION &area = dialog->tableArea;
    int top = area.top + 32;
    // The heading band in grey; the current row's cells 13 pixels high in the selection's
    // colour, on the white rows.
    EXPECT_EQ(GfxGetPixel(area.left + 3, area.top), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(area.left + 3, area.top + 30), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(area.left + 3, top), KIT_BLUE);
    EXPECT_EQ(GfxGetPixel(area.left + 3, top + 12), KIT_BLUE);
    EXPECT_EQ(GfxGetPixel(area.left + 3, top + 13), KIT_WHITE);
    // The second row begins 16 pixels down. It is not the current one and so has no selection
    // colour.
    EXPECT_EQ(GfxGetPixel(area.left + 3, top + 16), KIT_WHITE);
    std::set<std::string> drawn;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        long long ms;
        int x, y;
        fields >> kind >> ms >> x >> y;
        // Looks for the eighth space of the line; what follows is the text drawn. It is cut out by
        // position because reading it with >> would drop leading spaces, and the layer number is
        // drawn as "  1". A line with fewer spaces ends at npos and is passed over.
        size_t at = 0;
        for (int i = 0; i < 8 && at != std::string::npos; ++i)
            at = line.find(' ', at + 1);
        if (kind == "text" && at != std::string::npos)
            drawn.insert(line.substr(at + 1) + " at " + std::to_string(x) + " " +
                         std::to_string(y));
    }
    // The layer number stands at the left of its column; the start angle and the column's
    // title and subtitle in the middle of theirs.
    auto at = [](const char *text, int x, int y) {
        return std::string(text) + " at " + std::to_string(x) + " " + std::to_string(y);
    };
    // The left edge of the third column: each column is followed by a gap of 4 pixels.
    int column = area.left + layerColumns[0].width + 4 + layerColumns[1].width + 4;
    auto centred = [&](const char *text) {
        // Half of the space left over, rounded down: a text 21 pixels wide in a column of 60
        // starts 19 pixels in.
        return column + (layerColumns[2].width - kit->display->TextWidth(text, 5)) / 2;
    };
    // Title and subtitle stand 3 and 18 pixels below the top of the heading, the cells at the top
    // of their row. The number begins 5 pixels inside the first column.
    for (const std::string &expected :
         {at("  1", area.left + 5, top), at("0.00", centred("0.00"), top),
          at("Start", centred("Start"), area.top + 3), at("Grad", centred("Grad"), area.top + 18)})
        EXPECT_EQ(drawn.count(expected), 1u) << expected;
    kit->windows->Close(dialog);
    in.close();
    std::remove(trace.c_str());
}

TEST_F(LayerListTest, KeysAndScrollsSelectClampedRows) {
    Layers({1, 2, 3});
    auto *dialog = Show(new EBENEN_WIN_DIALOG);
    struct Step {
        const char *name;
        EVENT_TYPE event;
        int16_t amount;
        int16_t row; // afterwards
    };
    // The steps run one after another on the same dialog, so each starts at the row the one before
    // it ended on. With three layers the rows are 0 to 2: scrolling by 5 from row 0 stops at 2,
    // and by -1 from there gives 1.
    const Step steps[] = {
        {"page down from row 0", KIT_EVENT_PAGE_DOWN, 0, 2},
        {"down at the last row", KIT_EVENT_DOWN, 0, 2},
        {"up", KIT_EVENT_UP, 0, 1},
        {"first", KIT_EVENT_TOP, 0, 0},
        {"up at the first row", KIT_EVENT_UP, 0, 0},
        {"last", KIT_EVENT_BOTTOM, 0, 2},
        {"page up", KIT_EVENT_PAGE_UP, 0, 0},
        {"scroll by 5", KIT_EVENT_VSCROLL, 5, 2},
        {"scroll by -1", KIT_EVENT_VSCROLL, -1, 1},
    };
    for (const Step &s : steps) {
        UI_EVENT event(s.event);
        // A scroll event carries its distance here, relative to the current row; for the key
        // events it stays 0.
        event.rawCode = s.amount;
        dialog->Event(event);
        EXPECT_EQ(dialog->currentRow, s.row) << s.name;
        EXPECT_EQ(dialog->verticalScroll.current, s.row) << s.name;
        // The buttons follow the selection: the one for the previous layer is greyed on the first
        // row, the one for the next layer on the last.
        EXPECT_EQ(Greyed(dialog->previousButton), s.row == 0) << s.name;
        EXPECT_EQ(Greyed(dialog->nextButton), s.row == 2) << s.name;
    }
    UI_EVENT scroll(KIT_EVENT_HSCROLL);
    // Sideways scrolling is clamped as well: 0 plus 30 stops at 11, and 11 minus 40 stops at 0.
    scroll.rawCode = 30;
    dialog->Event(scroll);
    EXPECT_EQ(dialog->firstColumn, 11);
    scroll.rawCode = -40;
    dialog->Event(scroll);
    EXPECT_EQ(dialog->firstColumn, 0);
    kit->windows->Close(dialog);
}

TEST_F(LayerListTest, MovingLayersAndTheBeepsAtTheEnds) {
    Layers({1, 2, 3});
    auto *dialog = Show(new EBENEN_WIN_DIALOG);
    // Row 0 is current after opening, so this has nowhere to go: it beeps and leaves the order
    // alone.
    dialog->Event(UI_EVENT(LAYERS_MOVE_UP));
    EXPECT_EQ(Beeps(), 1) << "the first layer cannot go up";
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    // The selection travels with the moved layer, which is why repeating the command carries layer
    // 1 on to the end instead of swapping the same two back.
    dialog->Event(UI_EVENT(LAYERS_MOVE_DOWN));
    EXPECT_EQ(Order(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(dialog->currentRow, 1);
    dialog->Event(UI_EVENT(LAYERS_MOVE_DOWN));
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(dialog->currentRow, 2);
    dialog->Event(UI_EVENT(LAYERS_MOVE_DOWN));
    EXPECT_EQ(Beeps(), 2) << "the last layer cannot go down";
    dialog->Event(UI_EVENT(LAYERS_MOVE_UP));
    EXPECT_EQ(Order(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(dialog->currentRow, 1);
    kit->windows->Close(dialog);
}

TEST_F(LayerListTest, ADoubleClickOnTheCurrentRowOpensTheEditor) {
    Layers({1, 2, 3});
    auto *dialog = Show(new EBENEN_WIN_DIALOG);
    // Clicks on different rows only move the selection.
    kit->Script(ClickRow(dialog, 1) + ClickRow(dialog, 2));
    Settle();
    EXPECT_EQ(dialog->currentRow, 2);
    // First is the front window; an open editor would stand there in place of the list.
    EXPECT_EQ(kit->windows->First(), dialog) << "no editor open";
    // The same row again after the double-click time: still no editor.
    kit->Script("wait 1000\n" + ClickRow(dialog, 2));
    Settle();
    EXPECT_EQ(kit->windows->First(), dialog);
    // Twice in quick succession: the editor of layer 3, centred where a first one stood; its
    // name entered and taken with OK.
    auto *probe = Show(new EDIT_EBENE(layerList.Get(2)));
    // The probe is opened just to learn where the name field and the OK button lie. Both click
    // strings must be made before it is closed, because they are read from its objects.
    std::string name = Click(probe->Get(230)), ok = Click(probe->Get(CMD_OK));
    kit->windows->Close(probe);
    Settle();
    // The wait keeps the first click from pairing with the click played before. The next two open
    // the editor, and the rest of the script then goes to the editor's field and button.
    kit->Script("wait 1000\n" + ClickRow(dialog, 2) + ClickRow(dialog, 2) + name + "type Deckel\n" +
                ok);
    Settle();
    ASSERT_NE(layerList.Get(2)->name, nullptr);
    EXPECT_STREQ(layerList.Get(2)->name, "Deckel");
    EXPECT_EQ(kit->windows->First(), dialog) << "the editor closed";
    kit->windows->Close(dialog);
}

// Adds access to the editor's fields by their numbers. The value -99 is handed back when a field
// gives no number, and no test expects it as a result.
class LayerEditorTest : public LayerListTest {
protected:
    static float Real(UIW_WINDOW *w, uint16_t n) { return GetReal(w->Get(n), -99); }
    static int32_t Integer(UIW_WINDOW *w, uint16_t n) { return GetInteger(w->Get(n), -99); }
    // The tests set a field directly and then send this event to make the dialog work out the
    // fields that depend on it.
    static void Changed(EDIT_EBENE *d, uint16_t n) {
        d->Event(UI_EVENT(EV_FIELD_CHANGED, d->Get(n)));
    }
};

TEST_F(LayerEditorTest, CountAndStepFollowEachOther) {
    Layers({1});
    EbenenCfg *layer = layerList.First();
    // From 350 to 10 degrees the range passes through 0: 10 - 350 + 360 = 20, and 20 / 5 gives the
    // count 4.
    layer->startAngle = 350;
    layer->endAngle = 10;
    layer->angleStep = 5;
    auto *d = Show(new EDIT_EBENE(layer));
    EXPECT_EQ(Integer(d, 382), 4) << "range 20 over the full turn";
    EXPECT_FALSE(d->CountHighlighted());
    struct Case {
        const char *name;
        uint16_t field;
        float step;    // typed into 383 when field is 383
        int32_t count; // typed into 382 when field is 382
        int32_t countAfter;
        float stepAfter;
        bool highlighted;
    };
    // The range stays 20 throughout. The count is highlighted when count times step misses it by
    // too much: 3 x 7 = 21 is off by 1 and passes, 3 x 6 = 18 is off by 2 and does not. The last
    // two cases both end with 0 and 0, but only the step typed as 0 is highlighted.
    const Case cases[] = {
        {"step 6 rounds 3.33 to 3", 383, 6, 0, 3, 6, true},
        {"step 4 fits", 383, 4, 0, 5, 4, false},
        {"step 7 rounds 2.86 to 3, off by 1", 383, 7, 0, 3, 7, false},
        {"step 8: 2.5 rounds away to 3", 383, 8, 0, 3, 8, true},
        {"count 10", 382, 0, 10, 10, 2, false},
        {"count 0 sets the step to 0", 382, 0, 0, 0, 0, false},
        {"step 0 has no count and misses the range", 383, 0, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        // Sets just the field that is said to have changed; the other still has the value of the
        // case before and must be worked out by the dialog.
        if (c.field == 383)
            SetReal(d->Get(383), c.step);
        else
            SetInteger(d->Get(382), c.count);
        Changed(d, c.field);
        EXPECT_EQ(Integer(d, 382), c.countAfter) << c.name;
        EXPECT_FLOAT_EQ(Real(d, 383), c.stepAfter) << c.name;
        EXPECT_EQ(d->CountHighlighted(), c.highlighted) << c.name;
    }
    // A change of the end angle takes the count and sets the step.
    SetInteger(d->Get(382), 4);
    // The range becomes 30 - 350 + 360 = 40, and with the count held at 4 the step is 10.
    SetReal(d->Get(381), 30);
    Changed(d, 381);
    EXPECT_FLOAT_EQ(Real(d, 383), 10);
    // The fields now differ from the record in both end angle and step, so a cancel that stored
    // anything would show.
    kit->events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, d), 0);
    EXPECT_FLOAT_EQ(layer->angleStep, 5) << "cancel keeps the record";
    EXPECT_FLOAT_EQ(layer->endAngle, 10);
}

TEST_F(LayerEditorTest, KindChoicesAndTheirValue) {
    Layers({1});
    EbenenCfg *layer = layerList.First();
    struct Case {
        uint16_t mode;
        uint16_t chosen;
        bool valueGreyed;
    };
    // The kind is in the low bits and the bit 0x0004 belongs to a box of its own: 0x0005 is kind 1
    // with that box checked. Only kind 2 has a value to enter.
    const Case cases[] = {{0, 550, true}, {1, 551, true}, {2, 552, false}, {0x0005, 551, true}};
    for (const Case &c : cases) {
        layer->mode = c.mode;
        auto *d = Show(new EDIT_EBENE(layer));
        for (uint16_t n : {550, 551, 552})
            EXPECT_EQ(GetCheck(d->Get(n)), n == c.chosen) << "mode " << c.mode << ", " << n;
        EXPECT_EQ(Greyed(d->Get(385)), c.valueGreyed) << "mode " << c.mode;
        EXPECT_EQ(GetCheck(d->Get(554)), (c.mode & 0x0004) != 0) << "mode " << c.mode;
        kit->events->Put(UI_EVENT(CMD_OK));
        EXPECT_EQ(RunModal(nullptr, d), 1);
        // Nothing was touched in the dialog, so the mode must survive being spread over the
        // controls and put together again.
        EXPECT_EQ(layer->mode, c.mode) << "OK keeps the kind";
    }
    auto *d = Show(new EDIT_EBENE(layer));
    d->Event(UI_EVENT(LAYER_KIND_VALUE));
    EXPECT_FALSE(Greyed(d->Get(385)));
    d->Event(UI_EVENT(LAYER_KIND_PLAIN));
    EXPECT_TRUE(Greyed(d->Get(385)));
    // The record still has mode 5 from the last case, so 551 and 554 start checked. The last kind
    // event was LAYER_KIND_PLAIN, yet the mode becomes 2: OK goes by the state of the buttons.
    SetCheck(d->Get(551), false);
    SetCheck(d->Get(552), true);
    SetReal(d->Get(385), 12.5f);
    SetCheck(d->Get(554), false);
    kit->events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, d);
    EXPECT_EQ(layer->mode, 2);
    EXPECT_FLOAT_EQ(layer->pathAngle, 12.5f);
}

TEST_F(LayerEditorTest, TheSidesBoxNeedsEveryPartnerOnTheLayer) {
    auto *a = new CutElement(0, 0, 1);
    auto *b = new CutElement(0, 0, 2);
    elementList.Add(a);
    elementList.Add(b);
    // Partners point at each other by id, so the link is made in both directions.
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    // The lists were emptied in SetUp and no layer was added by hand; these records came with the
    // elements.
    EbenenCfg *one = layerList.Find(1), *two = layerList.Find(2);
    ASSERT_TRUE(one && two);
    // The A contour on layer 1 has its partner on layer 2. Layer 2 holds nothing but a B contour,
    // which is not looked at.
    EXPECT_TRUE(LayerHasPartnerElsewhere(1));
    EXPECT_FALSE(LayerHasPartnerElsewhere(2)) << "only A contours count";

    // The bit is set although the layer may not have it. The dialog shows the box empty and
    // greyed, and field 22, which depends on the box, is greyed with it.
    one->mode = LAYER_SIDES_TOGETHER;
    auto *d = Show(new EDIT_EBENE(one));
    EXPECT_TRUE(Greyed(d->Get(555)));
    EXPECT_FALSE(GetCheck(d->Get(555)));
    EXPECT_TRUE(Greyed(d->Get(22)));
    kit->events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, d);
    EXPECT_EQ(one->mode & LAYER_SIDES_TOGETHER, 0) << "the bit is cleared on OK";

    two->mode = LAYER_SIDES_TOGETHER;
    d = Show(new EDIT_EBENE(two));
    EXPECT_FALSE(Greyed(d->Get(555)));
    EXPECT_TRUE(GetCheck(d->Get(555)));
    EXPECT_FALSE(Greyed(d->Get(22)));
    // SetCheck changes the box alone; the event after it makes field 22 follow.
    SetCheck(d->Get(555), false);
    d->Event(UI_EVENT(LAYER_PLANES_BOX));
    EXPECT_TRUE(Greyed(d->Get(22)));
    kit->events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, d);
    EXPECT_EQ(two->mode & LAYER_SIDES_TOGETHER, 0);
}

TEST_F(LayerEditorTest, OkWritesTheRecordAndMarksTheLayersElements) {
    auto *a = new CutElement(0, 0, 1);
    auto *b = new CutElement(0, 0, 1);
    auto *other = new CutElement(0, 0, 2);
    for (CutElement *e : {a, b, other})
        elementList.Add(e);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    a->cutNumber = b->cutNumber = 3;
    a->flags |= OF_CUT_DONE; // an element already cut takes the values as well
    EbenenCfg *layer = layerList.Find(1);
    layer->material.SetField(0, "EPS");
    layer->planeDistance = 5;

    struct Case {
        const char *name;
        const char *material; // the working copy's name
        float distance;
        bool marked;
        float thickness; // of a and b afterwards
    };
    // Each case starts from the record the one before it left, so the steps are EPS 5, EPS 7, XPS
    // 7 and no material. Each row after the first thus changes one thing, and its result can be
    // put down to that.
    const Case cases[] = {
        {"nothing changed", "EPS", 5, false, 0},
        {"a further value changed", "EPS", 7, true, 0},
        {"the material changed", "XPS", 7, true, 4.5f},
        {"the material removed", "", 7, true, 0},
    };
    for (const Case &c : cases) {
        // Marks and values of the previous case are wiped, so that whatever is found afterwards
        // was set by this OK.
        for (CutElement *e : {a, b, other})
            e->flags &= uint16_t(~OF_CHANGED), e->heat = 0, e->speed = 0;
        auto *d = Show(new EDIT_EBENE(layer));
        // The dialog edits its own copy of the material; the record takes it over on OK.
        d->material.Clear();
        d->material.SetField(0, c.material);
        if (*c.material) {
            // These fields are filled in for EPS too, where the record has just the name. The
            // elements still keep 0, so it is a new name that counts as a new material. With XPS
            // the 4.5 reaches them as heat.
            d->material.SetField(1, "120");
            d->material.SetField(2, "4.5");
        }
        SetReal(d->Get(387), c.distance);
        SetReal(d->Get(380), 15);
        // Start angle and name are written in all four cases, and the first shows that they do not
        // mark the elements.
        SetText(d->Get(230), "Boden");
        kit->events->Put(UI_EVENT(CMD_OK));
        EXPECT_EQ(RunModal(nullptr, d), 1) << c.name;
        EXPECT_FLOAT_EQ(layer->planeDistance, c.distance) << c.name;
        EXPECT_FLOAT_EQ(layer->startAngle, 15) << c.name;
        EXPECT_STREQ(layer->name, "Boden") << c.name;
        EXPECT_EQ(layer->material.FieldText(0), c.material) << c.name;
        // Both contours of the pair are on layer 1, so the B side takes the values just as the A
        // side does.
        for (CutElement *e : {a, b}) {
            EXPECT_EQ((e->flags & OF_CHANGED) != 0, c.marked) << c.name;
            EXPECT_FLOAT_EQ(e->heat, c.thickness) << c.name;
        }
        EXPECT_EQ(other->flags & OF_CHANGED, 0) << c.name << ": another layer";
        EXPECT_FLOAT_EQ(other->heat, 0) << c.name;
    }
    EXPECT_EQ(a->speed, 0) << "the material removed: its empty value";
}

// The quotient 20 / 8 = 2.5 becomes 3 and 20 / -8 = -2.5 becomes -3, away from zero on both sides.
// A step of 0 gives 0 instead of a division, and so does 1e30 / 1e-30, whose quotient is far too
// large for an int32_t.
TEST(LayerStepCount, RoundsHalvesAwayAndRefusesNoNumbers) {
    const struct {
        float range, step;
        int32_t count;
    } cases[] = {{20, 5, 4}, {20, 6, 3}, {20, 8, 3}, {20, -8, -3}, {20, 0, 0}, {1e30f, 1e-30f, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(LayerStepCount(c.range, c.step), c.count) << c.range << " / " << c.step;
}

TEST_F(LayerEditorTest, TheTitleNamesTheLayer) {
    // A layer whose number is not its place in the list: the title must show 7 though it is the
    // first record.
    Layers({7});
    auto *d = Show(new EDIT_EBENE(layerList.First()));
    EXPECT_EQ(d->text, "Ebene (Ebene 7)");
    kit->windows->Close(d);
}

} // namespace
