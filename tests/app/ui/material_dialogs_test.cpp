// The material dialogs on the headless screen, in a fresh temporary folder with its own
// "MAT.DAT": the default material chosen with OK, records found by their first letter, paged
// and scrolled, made, edited (on a double click too), deleted; the record dialog writes only on
// OK, in the record's number formats, and its kerf fields keep the curve's points.
#include "ui/material_dialogs.h"
#include "ui/table_window.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

#include "../../document/settings_temp_dir.h"
#include "app/loader_tables.h"
#include "document/message_table.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/language.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"

namespace {

// Key codes have the scan code in the high byte and the character in the low one: Enter is scan
// code 0x1C with character 0x0D.
constexpr const char *ENTER = "key 0x1C0D\n";
constexpr const char *ESC = "key 0x011B\n";
// A std::string, because scripts begin with it and two plain literals cannot be joined with +.
const std::string END = "key 0x4F00\n";

// Ten Tabs lead from the name, the first field of the record dialog, to the place where Enter
// confirms it. Tests that stop at fields on the way split the ten between them.
std::string Tabs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i)
        keys += "key 0x0F09\n";
    return keys;
}

// Fields 5 to 8 are the kerfs from 100 % down to 40 % and field 9 is the reserve. Fields 3, 4 and
// 10 stay unset, which lets a test see what the dialog writes into an empty field.
MaterialRecord Make(const std::string &name, const std::string &speed, const std::string &heat) {
    MaterialRecord r;
    r.SetField(0, name);
    r.SetField(1, speed);
    r.SetField(2, heat);
    r.SetField(5, "0.80");
    r.SetField(6, "0.90");
    r.SetField(7, "1.10");
    r.SetField(8, "1.40");
    r.SetField(9, "xx");
    return r;
}

// Members are built in the order they stand here and destroyed in reverse: the temporary folder
// comes first, so the rest lives inside it, and the storage stands before the texts, which are
// read from it.
struct MaterialDialogs : ::testing::Test {
    SettingsTempDir dir;
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    UI_DISPLAY *display = nullptr;
    UI_EVENT_MANAGER *events = nullptr;
    UI_WINDOW_MANAGER *windows = nullptr;
    ZIL_STORAGE storage{J8_BINARY_DIR "/RES_DE.DAT"};
    ZIL_STORAGE *oldStorage = nullptr;
    ZIL_LANGUAGE texts{"MESSAGES", &storage};
    ZIL_LANGUAGE *oldTable = nullptr;
    UIW_WINDOW *main = nullptr;

    void SetUp() override {
        ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
        InstallLoaderTables();
        // The kit's storage and the message table are globals; the old values are kept for
        // TearDown to put back.
        oldStorage = kitResourceStorage;
        kitResourceStorage = &storage;
        oldTable = messageTable;
        messageTable = &texts;
        SetCurrentScreen(&screen);
        display = new UI_DISPLAY(4);
        events = new UI_EVENT_MANAGER(display);
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = new UI_WINDOW_MANAGER(display, events);
        // Stands in for the program's main window, which RunModal takes as its first argument.
        main = new UIW_WINDOW(0, 0, 640, 480, 0, 0);
        windows->Add(main);
        // A loop that still waits for input after the script's end fails the test with an
        // exception instead of hanging.
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
        messageSystem->Reset();
        // The database window opens on the current material, so one left by another test would
        // move the first selection.
        currentMaterial.Clear();
    }
    void TearDown() override {
        // The reverse of SetUp: the window manager holds pointers to the event manager and the
        // display, and the event manager one to the display.
        delete windows;
        delete events;
        delete display;
        SetCurrentScreen(nullptr);
        kitResourceStorage = oldStorage;
        messageTable = oldTable;
        messageSystem->Reset();
        currentMaterial.Clear();
    }
    void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(text, &error)) << error;
    }
    // Appends straight to the database, without a dialog. Call it before Show(), so that the
    // window counts these records when it opens.
    void Fill(std::initializer_list<MaterialRecord> records) {
        for (const MaterialRecord &r : records)
            ASSERT_TRUE(AppendMaterialRecord(r));
    }
    // Opens the database again, so the names are those stored in the file and not those a dialog
    // holds in memory. The order is that of the records.
    std::vector<std::string> Names() {
        MaterialDatabase db;
        EXPECT_EQ(db.Open(), 0);
        std::vector<std::string> names;
        for (int i = 0; i < db.Count(); ++i)
            names.push_back(db.ReadRecord(i).FieldText(0));
        return names;
    }
    // The database window on the screen; events run until the script is used up.
    MATDBF_DIALOG *Show() {
        auto *dialog = new MATDBF_DIALOG;
        windows->Add(dialog);
        return dialog;
    }
    // Handles what is queued and the script's input (waiting for its waits), then returns.
    void Settle() {
        // Queued events go first. With the queue empty and the script used up the loop ends; the
        // blocking Get is only reached while script input is still to come, and it lets the
        // script's waits pass. Without the test in between it would block after the last input and
        // run into the exhausted handler.
        for (;;) {
            UI_EVENT event;
            if (events->Get(event, Q_NO_BLOCK) == KIT_GET_OK)
                windows->Event(event);
            else if (screen.ScriptDone())
                break;
            else if (events->Get(event) == KIT_GET_OK)
                windows->Event(event);
        }
    }
    std::string ClickRow(MATDBF_DIALOG *d, int row) {
        // The heading takes 32 pixels and each row 18, counted from the first visible row; 5 more
        // reach into the row. With no scrolling, row 1 is clicked 55 pixels below the top. The row
        // must be visible.
        int y = d->listArea.top + 32 + 18 * (row - d->firstRow) + 5;
        return "click " + std::to_string(d->listArea.left + 30) + " " + std::to_string(y) + "\n";
    }
};

using V = std::vector<std::string>;

TEST_F(MaterialDialogs, OpensOnTheCurrentMaterialAndOkTakesTheSelection) {
    Fill({Make("EPS 20", "120", "3.50"), Make("EPS 30", "100", "4.00"), Make("XPS", "80", "5.0")});
    currentMaterial = Make("EPS 30", "100", "4.00");
    // The record is still found as row 1, so the comment field plays no part in the search.
    currentMaterial.SetField(10, "differs only in the comment");
    auto *dialog = Show();
    EXPECT_EQ(dialog->recordCount, 3);
    EXPECT_EQ(dialog->selectedRow, 1);
    EXPECT_STREQ(materialColumns[0].title, "Name");
    // The selected row is drawn in the selection's colour.
    int y = dialog->listArea.top + 32 + 18 + 8;
    EXPECT_EQ(GfxGetPixel(dialog->listArea.left + 3, y), KIT_BLUE);
    EXPECT_EQ(GfxGetPixel(dialog->listArea.left + 3, y - 18), KIT_WHITE);
    Script("key 0x5000\n"); // Down
    Settle();
    // Queued before the modal run starts, which then takes it as its first event and returns 1.
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(main, dialog), 1);
    EXPECT_EQ(currentMaterial.FieldText(0), "XPS");
}

TEST_F(MaterialDialogs, TheHeadingBandAndTheCellsOfARow) {
    Fill({Make("EPS 20", "120", "3.50"), Make("EPS 30", "100", "4.00")});
    currentMaterial = Make("EPS 30", "100", "4.00");
    auto *dialog = Show();
    const UI_REGION &area = dialog->listArea;
    // The heading is grey down to pixel 30 with a white line at 31, and the rows start at 32. A
    // row's colour fills 16 of its 18 pixels, so white shows again at y + 16.
    int x = area.left + 3, y = area.top + 32 + 18; // the selected second row
    EXPECT_EQ(GfxGetPixel(x, area.top), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(x, area.top + 30), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(x, area.top + 31), KIT_WHITE);
    EXPECT_EQ(GfxGetPixel(x, y), KIT_BLUE);
    EXPECT_EQ(GfxGetPixel(x, y + 15), KIT_BLUE);
    EXPECT_EQ(GfxGetPixel(x, y + 16), KIT_WHITE);
    windows->Close(dialog);
}

TEST_F(MaterialDialogs, KeysFindPageAndScroll) {
    Fill({Make("Aa", "1", "1"), Make("Ab", "1", "1"), Make("B", "1", "1")});
    // The names Z100 to Z129 bring the total to 33 records, the last one being row 32.
    for (int i = 0; i < 30; ++i)
        Fill({Make("Z" + std::to_string(100 + i), "1", "1")});
    auto *dialog = Show();
    // The cases run on one dialog, each starting from the row the one before left, so their order
    // matters. The letter search ignores case, begins behind the selected row and wraps round:
    // from Ab the next A is Aa.
    struct Case {
        const char *name;
        std::string keys;
        int row;
    } cases[] = {
        {"a from Aa goes to Ab", "type a\n", 1},
        {"A again starts over at Aa", "type A\n", 0},
        {"a letter nobody starts with changes nothing", "type q\n", 0},
        {"b", "type b\n", 2},
        {"Home", "key 0x4700\n", 0},
        {"End", "key 0x4F00\n", 32},
        {"Up", "key 0x4800\n", 31},
        {"Home and page down", "key 0x4700\nkey 0x5100\n", dialog->visibleRows - 1},
        {"page up", "key 0x4900\n", 0},
    };
    ASSERT_GT(dialog->visibleRows, 2);
    for (const Case &c : cases) {
        Script(c.keys);
        Settle();
        EXPECT_EQ(dialog->selectedRow, c.row) << c.name;
        // The bar's position is the selected row, not the first visible one.
        EXPECT_EQ(dialog->verticalScroll.current, dialog->selectedRow) << c.name;
    }
    EXPECT_EQ(dialog->verticalScroll.maximum, 32);
    // The first visible column stops at 7.
    for (int delta : {3, 3, 3}) {
        events->Put(UI_EVENT(KIT_EVENT_HSCROLL, RAW_CODE(delta)));
        Settle();
    }
    EXPECT_EQ(dialog->firstColumn, 7);
    // The step is narrowed to 16 bits before it is packed, which keeps its sign. From column 7 it
    // would lead to -2 and stops at 0.
    events->Put(UI_EVENT(KIT_EVENT_HSCROLL, RAW_CODE(int16_t(-9))));
    Settle();
    EXPECT_EQ(dialog->firstColumn, 0);
    windows->Close(dialog);
}

// The window's own scroll bars show the selected row and the first column, and moving them
// moves the table.
TEST_F(MaterialDialogs, TheScrollBarsMoveTheRowAndTheColumns) {
    for (int i = 0; i < 12; ++i)
        Fill({Make("M" + std::to_string(10 + i), "1", "1")});
    auto *dialog = Show();
    UIW_SCROLL_BAR *across = TableScrollBar(*dialog, false), *down = TableScrollBar(*dialog, true);
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(across->info.maximum, 7);
    EXPECT_EQ(across->info.current, 0);
    EXPECT_EQ(down->info.maximum, 11);
    // A copy of the bar's values, so that only the position changes and the range stays.
    UI_SCROLL_INFORMATION to = across->info;
    to.current = 5;
    across->Set(to, true);
    Settle();
    EXPECT_EQ(dialog->firstColumn, 5);
    to = down->info;
    to.current = 9;
    down->Set(to, true);
    Settle();
    EXPECT_EQ(dialog->selectedRow, 9);
    // Keys move the bars with the table.
    Script("key 0x4700\nkey 0x4BE0\nkey 0x4BE0\n"); // Home, Left, Left
    Settle();
    EXPECT_EQ(down->info.current, 0);
    EXPECT_EQ(across->info.current, 3);
    windows->Close(dialog);
}

TEST_F(MaterialDialogs, EmptyDatabase) {
    // Set beforehand, so that OK on an empty table can be seen to clear it.
    currentMaterial = Make("EPS", "1", "1");
    auto *dialog = Show();
    EXPECT_EQ(dialog->recordCount, 0);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(main, dialog), 1);
    EXPECT_TRUE(currentMaterial.IsEmpty()) << "no material";
    EXPECT_TRUE(std::filesystem::exists("MAT.DAT"));

    // Edit on an empty database makes record 0.
    dialog = Show();
    // The keys are for the record dialog that Edit opens, so they must be in the script before
    // Settle handles the event.
    Script("type Styropor\n" + Tabs(10) + ENTER);
    events->Put(UI_EVENT(MAT_EDIT));
    Settle();
    EXPECT_EQ(dialog->recordCount, 1);
    windows->Close(dialog);
    EXPECT_EQ(Names(), (V{"Styropor"}));
}

TEST_F(MaterialDialogs, NewEditDeleteAndTheDoubleClick) {
    Fill({Make("EPS", "120", "3.50"), Make("XPS", "80", "5.00")});
    auto *dialog = Show();
    // New: a copy of the selected record, changed and appended.
    Script(END + "type 2\n" + Tabs(10) + ENTER);
    events->Put(UI_EVENT(MAT_NEW));
    Settle();
    EXPECT_EQ(Names(), (V{"EPS", "XPS", "EPS2"}));
    EXPECT_EQ(dialog->recordCount, 3);
    // A double click on row 1 edits it; Esc in the record dialog keeps it.
    Script(ClickRow(dialog, 1) + ClickRow(dialog, 1) + ESC);
    Settle();
    EXPECT_EQ(dialog->selectedRow, 1);
    EXPECT_EQ(Names(), (V{"EPS", "XPS", "EPS2"}));
    // The wait keeps the next click from being paired with the two before it.
    Script("wait 1000\n" + ClickRow(dialog, 1) + ClickRow(dialog, 1) + END + "type L\n" + Tabs(10) +
           ENTER);
    Settle();
    EXPECT_EQ(Names(), (V{"EPS", "XPSL", "EPS2"}));
    // Delete the selected record; the selection stays in range.
    events->Put(UI_EVENT(KIT_EVENT_BOTTOM));
    events->Put(UI_EVENT(MAT_DELETE));
    Settle();
    EXPECT_EQ(Names(), (V{"EPS", "XPSL"}));
    EXPECT_EQ(dialog->selectedRow, 1);
    // OK sorts the database.
    events->Put(UI_EVENT(KIT_EVENT_TOP));
    events->Put(UI_EVENT(CMD_OK));
    Settle();
    EXPECT_EQ(currentMaterial.FieldText(0), "EPS");
}

TEST_F(MaterialDialogs, RecordDialogWritesOnlyOnOk) {
    MaterialRecord record = Make("EPS", "120", "3.5");
    MaterialRecord before = record;
    auto *dialog = new MAT_DIALOG(&record);
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    // The curve's points: kerf40 .. kerf100 and the kerf extrapolated to 20 %.
    EXPECT_FLOAT_EQ(dialog->points[4], 0.80f);
    EXPECT_FLOAT_EQ(dialog->points[1], 1.40f);
    // The point at 20 % adds to kerf40 the step from 60 to 40 % whole, the next one halved and the
    // last one quartered: 1.40 + 0.30 + 0.10 + 0.025 = 1.825.
    EXPECT_FLOAT_EQ(dialog->points[0], 1.40f + 0.30f + 0.20f / 2 + 0.10f / 4);
    windows->Add(dialog);
    Script(END + "type X\n" + ESC);
    EXPECT_EQ(RunModal(main, dialog), 0);
    EXPECT_EQ(record, before) << "cancel writes nothing";

    dialog = new MAT_DIALOG(&record);
    windows->Add(dialog);
    // Name, then speed 95 (erased first), then kerf80 = 1.25 leaving its field.
    Script(END + "type X\n" + Tabs(1) + END + "key 0x0E08\nkey 0x0E08\nkey 0x0E08\ntype 95\n" +
           Tabs(5) + END + "key 0x0E08\nkey 0x0E08\nkey 0x0E08\nkey 0x0E08\ntype 1.25\n" + Tabs(4) +
           ENTER);
    EXPECT_EQ(RunModal(main, dialog), 1);
    EXPECT_EQ(record.FieldText(0), "EPSX");
    // OK writes the untouched number fields too: the speed is padded to three characters, 3.5
    // becomes 3.50 and the unset field 4 becomes 0.0.
    EXPECT_EQ(record.FieldText(1), " 95");
    EXPECT_EQ(record.FieldText(2), "3.50");
    EXPECT_EQ(record.FieldText(4), "0.0");
    EXPECT_EQ(record.FieldText(6), "1.25");
    EXPECT_EQ(record.FieldText(8), "1.40");
    EXPECT_EQ(record.FieldText(9), "") << "editing clears the reserve";
}

// The heat field takes what the machine sets, 0 to 6; a record that still holds a heat from
// before is not taken with it, and its heat is named.
TEST_F(MaterialDialogs, TheHeatTakesOnlyWhatTheMachineSets) {
    MaterialRecord record = Make("EPS", "120", "40");
    const MaterialRecord before = record;
    auto *dialog = new MAT_DIALOG(&record);
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    windows->Add(dialog);
    // OK comes first and is refused because 40 lies above 6; Esc then ends the modal run, hence
    // the result 0.
    events->Put(UI_EVENT(CMD_OK));
    Script(ESC);
    EXPECT_EQ(RunModal(main, dialog), 0);
    EXPECT_EQ(record, before);
    // An ASSERT, because back() on an empty transcript is undefined.
    ASSERT_EQ(messageSystem->Count(68), 1);
    EXPECT_EQ(messageSystem->Transcript().back().text, "40.00");

    // A typed 7 is refused, a typed 5.5 taken.
    MAT_DIALOG fields(&record);
    auto *heat = dynamic_cast<UIW_REAL *>(fields.Get(504));
    ASSERT_NE(heat, nullptr);
    KitRange range;
    ASSERT_TRUE(KitParseRange(heat->range.c_str(), range));
    EXPECT_EQ(range.low, 0);
    EXPECT_EQ(range.high, 6);
    for (const char *typed : {"7", "5.5"}) {
        record = Make("EPS", "120", "2.5");
        dialog = new MAT_DIALOG(&record);
        windows->Add(dialog);
        // Two Tabs reach the heat and eight more the end. There is no End key here, so the typed
        // text replaces the old heat instead of being added to it.
        Script(Tabs(2) + "type " + typed + "\n" + Tabs(8) + ENTER);
        EXPECT_EQ(RunModal(main, dialog), 1) << typed;
        // After the refused 7 the dialog still closes with 1, and the old 2.5 is written as 2.50.
        // One side is a std::string so that the texts are compared and not the pointers.
        EXPECT_EQ(record.FieldText(2), typed == std::string("7") ? "2.50" : "5.50") << typed;
    }
}

TEST_F(MaterialDialogs, KerfFieldsKeepTheCurvePoints) {
    MaterialRecord record = Make("EPS", "120", "3.5");
    auto *dialog = new MAT_DIALOG(&record);
    windows->Add(dialog);
    auto *kerf100 = dynamic_cast<UIW_REAL *>(dialog->Get(565));
    ASSERT_NE(kerf100, nullptr);
    // SetValue changes only the field; the callback below carries the number into the curve's
    // points.
    kerf100->SetValue(2.5f);
    UI_EVENT event(KIT_EVENT_SELECT);
    EXPECT_EQ(AbrandCallback(kerf100, event, KIT_EVENT_SELECT), KIT_EVENT_SELECT);
    EXPECT_FLOAT_EQ(dialog->points[4], 2.5f);
    EXPECT_EQ(events->QueueCount(), 1) << "the dialog is told once";
    // Delivers the queued event, and only then does the dialog pass the new points on to the
    // curve. 2.5 is now the largest of them and becomes the maximum.
    Settle();
    EXPECT_FLOAT_EQ(dialog->curveMaximum, 2.5f);
    auto *curve = dynamic_cast<KENNLINIE *>(dialog->Get(506));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->count, 5);
    EXPECT_STREQ(curve->xLabel, "mm");
    EXPECT_STREQ(curve->yLabel, "100 %");
    EXPECT_FLOAT_EQ(curve->maximum, 2.5f);
    EXPECT_FLOAT_EQ(curve->values[4], 2.5f);
    EXPECT_FLOAT_EQ(curve->values[1], 1.40f);
    // A dragged point comes back into its field.
    curve->values[3] = 1.75f;
    events->Put(UI_EVENT(20018));
    Settle();
    EXPECT_FLOAT_EQ(dialog->points[3], 1.75f);
    EXPECT_FLOAT_EQ(dynamic_cast<UIW_REAL *>(dialog->Get(566))->value, 1.75f);
    // An unchanged value tells nobody; other codes are left alone.
    AbrandCallback(kerf100, event, KIT_EVENT_NON_CURRENT);
    // The field now differs from its point, but this code is not one the callback acts on, so the
    // point stays at 2.5.
    kerf100->SetValue(3.0f);
    AbrandCallback(kerf100, event, KIT_EVENT_CURRENT);
    EXPECT_EQ(events->QueueCount(), 0);
    EXPECT_FLOAT_EQ(dialog->points[4], 2.5f);
    windows->Close(dialog);
}

TEST_F(MaterialDialogs, DatabaseThatCannotBeOpenedClosesTheWindow) {
    // A folder of that name takes the file's place, so opening the database must fail.
    std::filesystem::create_directory("MAT.DAT");
    auto *dialog = Show();
    // The script is empty, so the window has to close by itself; waiting for input would end in
    // the exhausted handler.
    EXPECT_EQ(RunModal(main, dialog), 0);
    ASSERT_FALSE(messageSystem->Transcript().empty());
    EXPECT_EQ(messageSystem->Transcript()[0].number, 7);
    EXPECT_EQ(messageSystem->Transcript()[0].text, "MAT.DAT");
}

} // namespace
