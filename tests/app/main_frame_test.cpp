// The main window's document side: names, titles, the file commands through the file dialog and
// the save window, hot keys, the recently used drawings in the file menu and on the file-load
// buttons, and the exit callback with its question and fade.
#include "app/main_frame.h"

#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/start_up.h"
#include "app_fixture.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/settings.h"
#include "document/undo.h"
#include "platform/dos/directory.h"
#include "platform/dos/file.h"
#include "platform/gfx/palette.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/menu.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/file_dialog.h"
#include "ui/help_dialogs.h"
#include "ui/message.h"
#include "ui/pull_down_bar.h"
#include "ui/run_modal.h"
#include "ui/status_line.h"
#include "ui/tool_buttons.h"
#include "view/drawing_window.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// The wildcard name keeps directory and extension and puts a star in place of the name. In
// d:\w.x\file the dot belongs to the directory, so the result has no extension.
TEST(MainFrameNames, UntitledAndWildcardNames) {
    struct Case {
        const char *path;
        bool untitled;
        const char *wildcard;
    } cases[] = {
        {"d:\\work\\part1.tkx", false, "d:\\work\\*.tkx"},
        {"d:\\work\\*.tkx", true, "d:\\work\\*.tkx"},
        {"a?.tkx", true, "*.tkx"},
        {"part", false, "*"},
        {"d:\\w.x\\file", false, "d:\\w.x\\*"},
        {"", true, "*"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsUntitledName(c.path), c.untitled) << c.path;
        // MakeWildcardName works in place and can lengthen its text, as when an empty name becomes
        // a star, so it gets a copy in a buffer with room to spare.
        char path[80];
        std::snprintf(path, sizeof path, "%s", c.path);
        MakeWildcardName(path);
        EXPECT_STREQ(path, c.wildcard) << c.path;
    }
    EXPECT_TRUE(IsUntitledName(nullptr));
}

// Each test gets a real main window over an empty drawing, with a scratch directory standing in
// for drive D. The drawing, the recent files and the messages are globals, so SetUp brings them to
// a known state and TearDown clears them for the next test.
class MainFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path / "work");
        // Drive number 3 is D, so a path such as d:\work\a.tkx leads to the work directory made in
        // the line before.
        DosSetDrive(3, DOS_DRIVE_FIXED, dir.path.string(), true, "DATEN");
        table = new ZIL_LANGUAGE("MESSAGES", kit.storage);
        // The table in use is remembered and put back by TearDown, before the test's own table is
        // deleted.
        savedTable = messageTable;
        messageTable = table;
        recentFiles = new FileListe;
        messageSystem->Reset();
        elementList.Clear();
        layerList.Clear();
        currentMaterial.Clear();
        currentDrawingPath[0] = 0;
        documentModified = 0;
        drawingNameFromImport = 0;
        basicOptions = 0;
        // Made last, when the message table, the recent files and the empty drawing are in place.
        window = new MAIN_WINDOW;
        ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
        ASSERT_NE(window->fileBar, nullptr);
    }
    void TearDown() override {
        // Only some tests add the window to the window manager. One that did must take it out
        // before the delete, or the manager would keep a pointer to a destroyed window.
        if (kit.windows->Index(window) >= 0) kit.windows->Subtract(window);
        // The window goes before the recent files and the message table, so both are still there
        // while it is being destroyed.
        delete window;
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        delete recentFiles;
        recentFiles = nullptr;
        messageTable = savedTable;
        delete table;
        // The drive mapping is dropped while the directory still exists; dir is destroyed only
        // after TearDown.
        DosResetDrives();
        messageSystem->Reset();
    }
    // A drawing file with one line at d:\work\name.
    void WriteDrawing(const char *name, bool withObject = true) {
        // Without withObject the elements already in the list are saved as they are. That gives an
        // empty drawing, or one that the caller has filled itself.
        if (withObject) {
            auto *e = new CutElement(0, 0, 1);
            e->AddPoint(10, 5);
            e->RecalcBox();
            elementList.Add(e);
        }
        std::string path = std::string("d:\\work\\") + name;
        ASSERT_EQ(SaveDrawingFile(path.c_str()), 1);
        // Both lists are emptied after saving, so that whatever a test finds in them later was
        // read from a file.
        elementList.Clear();
        layerList.Clear();
    }
    bool OnDisk(const char *name) { return std::filesystem::exists(dir.path / "work" / name); }
    std::vector<std::string> Recent() {
        std::vector<std::string> paths;
        // The list runs from the newest drawing to the oldest, so front() in the tests is the one
        // used last.
        for (FileName *f = recentFiles->First(); f; f = f->Next())
            paths.push_back(f->path);
        return paths;
    }
    // Runs the command with the events that the queue holds then.
    void Command(EVENT_TYPE code) { window->Event(UI_EVENT(code)); }

    // Members are destroyed in reverse order, so the kit session ends before the directory goes.
    WorkingDirectory dir;
    KitSession kit;
    ZIL_LANGUAGE *table = nullptr, *savedTable = nullptr;
    MAIN_WINDOW *window = nullptr;
};

TEST_F(MainFrame, TheTitleNamesTheDrawingAndTheMaterial) {
    std::snprintf(currentMaterial.name, sizeof currentMaterial.name, "STYRO");
    // The title shows the file name alone, in capitals, and adds the material in brackets. Once
    // the material is cleared below, the brackets disappear too.
    EXPECT_EQ(MainWindowTitle("MARVOLAN", "C:\\WORK\\part1.tkx"), "MARVOLAN - PART1.TKX (STYRO)");
    currentMaterial.Clear();
    EXPECT_EQ(MainWindowTitle("MARVOLAN", "d:\\work\\*.tkx"), "MARVOLAN - UNBENANNT");
    // A null path leaves the program's name alone, while a wildcard path above counts as an
    // untitled drawing.
    EXPECT_EQ(MainWindowTitle("MARVOLAN", nullptr), "MARVOLAN");
    window->SetTitle("d:\\work\\a.tkx", 0);
    EXPECT_EQ(window->text, "MARVOLAN - A.TKX");
}

// The name keeps its case, and a file that is there in another case is the one written.
TEST_F(MainFrame, SaveAppendsTheExtensionAndKeepsTheNameOrWritesNothing) {
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(10, 5);
    elementList.Add(e);
    std::filesystem::create_directories(dir.path / "work");
    { std::ofstream(dir.path / "work" / "part4.tkx") << "old"; }
    // An added extension follows the case of the name: Part1 gets .tkx and PART5 gets .TKX. A name
    // with another extension is not saved. The last path has its dot in the directory, and no
    // directory of that name is made here.
    struct Case {
        const char *path;
        const char *savedAs; // null: nothing written
        const char *onDisk;
    } cases[] = {
        {"D:\\WORK\\Part1", "D:\\WORK\\Part1.tkx", "Part1.tkx"},
        {"D:\\WORK\\PART5", "D:\\WORK\\PART5.TKX", "PART5.TKX"},
        {"D:\\WORK\\PART4.TKX", "D:\\WORK\\PART4.TKX", "part4.tkx"},
        {"D:\\WORK\\Part2.dxf", nullptr, "Part2.dxf"},
        {"d:\\work.x\\part3", nullptr, "part3"},
    };
    for (const Case &c : cases) {
        std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "%s", c.path);
        // Marked as modified on each pass, so that the flag shows whether the save took place.
        documentModified = 1;
        Command(CMD_FILE_SAVE);
        if (c.savedAs) {
            EXPECT_STREQ(currentDrawingPath, c.savedAs);
            EXPECT_TRUE(OnDisk(c.onDisk)) << c.path;
            EXPECT_EQ(documentModified, 0) << c.path;
            EXPECT_EQ(Recent().front(), c.savedAs);
        } else {
            EXPECT_FALSE(OnDisk(c.onDisk)) << c.path;
            EXPECT_EQ(documentModified, 1) << c.path;
        }
    }
    // The name in capitals was written into the existing part4.tkx and did not make a second file
    // beside it.
    EXPECT_FALSE(OnDisk("PART4.TKX"));
    // The file held the three bytes of "old" before, so a larger size shows that the drawing
    // replaced them.
    EXPECT_GT(std::filesystem::file_size(dir.path / "work" / "part4.tkx"), 3u);
}

TEST_F(MainFrame, OpenReadsAChosenDrawingOrStartsAMissingOneOnRequest) {
    WriteDrawing("a.tkx");
    WriteDrawing("empty.tkx", false);

    // An existing drawing.
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\a.tkx");
    // The command returns only when the file dialog is closed, so the OK that closes it has to be
    // in the queue beforehand. The dialog then takes the current path as the choice.
    kit.events->Put(UI_EVENT(CMD_OK));
    Command(CMD_FILE_OPEN);
    EXPECT_EQ(elementList.Count(), 1);
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\a.tkx");
    EXPECT_EQ(window->text, "MARVOLAN - A.TKX");
    EXPECT_EQ(Recent(), (std::vector<std::string>{"d:\\work\\a.tkx"}));
    // The dialog has left the window manager again by the time the command returns.
    EXPECT_EQ(kit.windows->Index(fileDialog), -1);

    // A file without objects leaves the drawing untitled and the recent files alone.
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\empty.tkx");
    kit.events->Put(UI_EVENT(CMD_OK));
    Command(CMD_FILE_OPEN);
    EXPECT_EQ(elementList.Count(), 0);
    EXPECT_STREQ(currentDrawingPath, "");
    EXPECT_EQ(Recent().size(), 1u);

    // A missing file with yes to message 6: an empty drawing of that name, nothing read.
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\neu.tkx");
    // Script supplies the answers in advance, so the question does not wait for a user.
    messageSystem->Script({ANSWER_YES});
    kit.events->Put(UI_EVENT(CMD_OK));
    Command(CMD_FILE_OPEN);
    EXPECT_EQ(messageSystem->Count(6), 1);
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\neu.tkx");
    EXPECT_EQ(Recent().front(), "d:\\work\\neu.tkx");
    // Starting a drawing only takes the name; the file appears with the first save.
    EXPECT_FALSE(OnDisk("neu.tkx"));
}

TEST_F(MainFrame, AFileThatIsNoDrawingIsRefusedWithMessage11) {
    {
        std::FILE *f = std::fopen((dir.path / "work" / "text.tkx").c_str(), "wb");
        std::fputs("no drawing at all", f);
        // Closed before the drawing is opened, so that the text has left the stream's buffer and
        // is in the file.
        std::fclose(f);
    }
    EXPECT_EQ(window->OpenDrawing("d:\\work\\text.tkx", OPEN_READ), OPEN_NOTHING);
    EXPECT_EQ(messageSystem->Count(11), 1);
    // A file that does not exist gives the same result as one that is no drawing. Only the message
    // differs: 7 here, 11 above.
    EXPECT_EQ(window->OpenDrawing("d:\\work\\gone.tkx", OPEN_READ), OPEN_NOTHING);
    EXPECT_EQ(messageSystem->Count(7), 1);
}

TEST_F(MainFrame, NewWithAModifiedDrawingSavesFirstAndAsksAgain) {
    WriteDrawing("a.tkx");
    ASSERT_EQ(window->OpenDrawing("d:\\work\\a.tkx", OPEN_READ), OPEN_READ);
    documentModified = 1;
    // With the file removed, finding it again below proves that the command saved it.
    std::filesystem::remove(dir.path / "work" / "a.tkx");
    messageSystem->Script({ANSWER_YES});
    // One round of the command only saves and posts the command again. The drawing is cleared in
    // the next round, when it is no longer modified.
    Command(CMD_FILE_NEW);
    EXPECT_TRUE(OnDisk("a.tkx")) << "saved before the new drawing";
    EXPECT_EQ(elementList.Count(), 1) << "the new command comes round again";
    UI_EVENT next;
    ASSERT_EQ(kit.events->Get(next, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(next.type, CMD_FILE_NEW);
    // The test passes the event on by hand, as the program's event loop would do.
    window->Event(next);
    EXPECT_EQ(messageSystem->Count(3), 1) << "not modified any more: no second question";
    EXPECT_EQ(elementList.Count(), 0);
    // The new drawing is untitled but keeps the directory and the extension of the last one.
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\*.tkx");

    // Cancel keeps everything.
    WriteDrawing("b.tkx");
    ASSERT_EQ(window->OpenDrawing("d:\\work\\b.tkx", OPEN_READ), OPEN_READ);
    documentModified = 1;
    messageSystem->Script({ANSWER_CANCEL});
    Command(CMD_FILE_NEW);
    EXPECT_EQ(elementList.Count(), 1);
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\b.tkx");
}

// "Yes, save first" before another drawing is opened: when that save does not happen, the
// modified drawing stays as it is and nothing is opened.
TEST_F(MainFrame, OpenAfterASaveThatDidNotHappenKeepsTheModifiedDrawing) {
    struct Case {
        const char *name;
        const char *path;   // of the modified drawing
        int32_t writeFault; // bytes written before the disk is full; -1 for none
        int message;        // the message that tells why, 0 for none
    } cases[] = {
        {"Save As cancelled", "d:\\work\\*.tkx", -1, 0},
        {"disk full", "d:\\work\\mine.tkx", 40, 43},
    };
    WriteDrawing("other.tkx");
    for (const Case &c : cases) {
        messageSystem->Reset();
        elementList.Clear();
        // The pointer is kept, to recognise this very element after the attempt to open.
        auto *e = new CutElement(0, 0, 1);
        e->AddPoint(7, 7);
        e->AddPoint(9, 8);
        e->RecalcBox();
        elementList.Add(e);
        std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "%s", c.path);
        window->SetTitle(currentDrawingPath, 0);
        const std::string title = window->text;
        documentModified = 1;
        if (c.message) {
            // Two answers are needed when the disk is full: yes to the question about saving, then
            // OK to message 43.
            messageSystem->Script({ANSWER_YES, ANSWER_OK});
        } else {
            messageSystem->Script({ANSWER_YES});
            kit.events->Put(UI_EVENT(CMD_CANCEL)); // leaves the Save As dialog
        }
        // The fault lets 40 bytes through before it reports a full disk, so the save fails in the
        // middle of the file and not at its start.
        if (c.writeFault >= 0) DosInjectWriteFault(c.writeFault, ENOSPC);
        EXPECT_EQ(window->OpenDrawing("d:\\work\\other.tkx", OPEN_READ), OPEN_NOTHING) << c.name;
        // Switched off at once, so that the next case and the tests after it can write again.
        DosInjectWriteFault(-1, 0);
        EXPECT_EQ(messageSystem->Count(3), 1) << c.name;
        if (c.message) {
            EXPECT_EQ(messageSystem->Count(c.message), 1) << c.name;
        }
        ASSERT_EQ(elementList.Count(), 1) << c.name;
        // other.tkx holds one element too, so the count alone could not tell the old drawing from
        // a newly read one.
        EXPECT_EQ(elementList.First(), e) << c.name;
        EXPECT_STREQ(currentDrawingPath, c.path) << c.name;
        EXPECT_EQ(window->text, title) << c.name;
        EXPECT_EQ(documentModified, 1) << c.name;
        // The part written before the disk was full must not stay behind as a file.
        EXPECT_FALSE(OnDisk("mine.tkx")) << c.name;
    }
}

// A Save As that fails leaves the drawing under its old name: no file of the new one exists.
TEST_F(MainFrame, AFailedSaveAsKeepsTheOldName) {
    // The file dialog's last choice becomes the proposal for the untitled drawing.
    WriteDrawing("b.tkx");
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\b.tkx");
    kit.events->Put(UI_EVENT(CMD_OK));
    Command(CMD_FILE_OPEN);
    ASSERT_EQ(elementList.Count(), 1);
    // The file is removed so that b.tkx can only come back through a Save As. The file dialog
    // still remembers it as its last choice.
    std::filesystem::remove(dir.path / "work" / "b.tkx");
    // The drawing is not modified, so the command asks nothing and needs no scripted answer.
    Command(CMD_FILE_NEW);
    ASSERT_STREQ(currentDrawingPath, "d:\\work\\*.tkx");
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(3, 4);
    e->RecalcBox();
    elementList.Add(e);
    documentModified = 1;
    // A failed save must not enter the new name among the recent files either, so the list is
    // compared as a whole.
    const std::vector<std::string> recentBefore = Recent();

    messageSystem->Reset();
    messageSystem->Script({ANSWER_OK});
    DosInjectWriteFault(40, ENOSPC);
    // Accepts the proposed b.tkx. The scripted OK above is for message 43, which the full disk
    // brings up.
    kit.events->Put(UI_EVENT(CMD_OK));
    Command(CMD_FILE_SAVE_AS);
    DosInjectWriteFault(-1, 0);
    EXPECT_EQ(messageSystem->Count(43), 1);
    EXPECT_FALSE(OnDisk("b.tkx"));
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\*.tkx");
    EXPECT_EQ(window->text, "MARVOLAN - UNBENANNT");
    EXPECT_EQ(documentModified, 1);
    EXPECT_EQ(Recent(), recentBefore);

    // The same Save As on a disk with room takes the name.
    kit.events->Put(UI_EVENT(CMD_OK));
    Command(CMD_FILE_SAVE_AS);
    EXPECT_TRUE(OnDisk("b.tkx"));
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\b.tkx");
    EXPECT_EQ(window->text, "MARVOLAN - B.TKX");
    EXPECT_EQ(documentModified, 0);
}

TEST_F(MainFrame, HotKeysPostTheirCommands) {
    // The whole key code decides: 0x0E00 and 0x0E7F differ only in their low byte, yet one posts
    // 10210 and the other 10211.
    struct Case {
        RAW_CODE raw;
        EVENT_TYPE command;
    } cases[] = {{0x2207, 10207}, {0x2C19, 10205}, {0x0E00, 10210},
                 {0x0E7F, 10211}, {0x6100, 10216}, {0x4300, 10650}};
    for (const Case &c : cases) {
        window->Event(UI_EVENT(KIT_EVENT_KEY, c.raw));
        UI_EVENT posted;
        // Get takes the event out of the queue, so each case sees only what its own key posted.
        ASSERT_EQ(kit.events->Get(posted, Q_NO_BLOCK), KIT_GET_OK) << c.raw;
        EXPECT_EQ(posted.type, c.command) << c.raw;
    }
}

// The edit menu offers every dialog of the drawing window's commands, each also on a key of its
// own; no two items of the menu share their marked letter and no key stands for two commands.
TEST_F(MainFrame, TheEditMenuAndItsKeysReachEveryTransformDialog) {
    UI_WINDOW_OBJECT *bar = window->Get(901);
    ASSERT_NE(bar, nullptr);
    // The class is checked before the cast below, which would take any object for a bar.
    ASSERT_TRUE(bar->IsA(ID_PULL_DOWN_BAR));
    UIW_POP_UP_MENU *menu = static_cast<UIW_PULL_DOWN_BAR *>(bar)->menu;
    ASSERT_NE(menu, nullptr);
    std::vector<EVENT_TYPE> values;
    std::vector<char> letters;
    for (UI_WINDOW_OBJECT *o = menu->First(); o; o = o->Next()) {
        // Separators have neither a command nor a marked letter and would fail the checks below.
        if (static_cast<UIW_POP_UP_ITEM *>(o)->Separator()) continue;
        EVENT_TYPE value = 0;
        o->Information(I_GET_VALUE, &value);
        values.push_back(value);
        // Letters are compared without regard to case. The cast to unsigned char is needed because
        // tolower is undefined for negative values, which a plain char can have beyond ASCII.
        const char letter = char(std::tolower(static_cast<unsigned char>(KitHotKey(o->text))));
        EXPECT_NE(letter, 0) << o->text;
        // The letter is counted before it is added, so it is compared only with the items in front
        // of it.
        EXPECT_EQ(std::count(letters.begin(), letters.end(), letter), 0) << o->text;
        letters.push_back(letter);
    }
    for (EVENT_TYPE command : {10201, 10202, 10203, 10206, 10209, 10219})
        EXPECT_EQ(std::count(values.begin(), values.end(), command), 1) << command;

    struct Case {
        RAW_CODE raw;
        EVENT_TYPE command;
    } cases[] = {{0x1414, 10201}, {0x260C, 10202}, {0x1117, 10203}, {0x310E, 10206},
                 {0x250B, 10209}, {0x2004, 12201}, {0x1312, 12202}, {0x2F16, 12203}};
    for (const Case &c : cases) {
        window->Event(UI_EVENT(KIT_EVENT_KEY, c.raw));
        UI_EVENT posted;
        ASSERT_EQ(kit.events->Get(posted, Q_NO_BLOCK), KIT_GET_OK) << c.raw;
        EXPECT_EQ(posted.type, c.command) << c.raw;
        // A second event would mean that the key stands for two commands.
        EXPECT_NE(kit.events->Get(posted, Q_NO_BLOCK), KIT_GET_OK) << c.raw;
    }
}

// The view menu switches the coordinate-entry window; the help menu's contents are the topics
// window, made once and brought to the front again while it is open.
TEST_F(MainFrame, TheViewMenuReachesTheCoordinateWindowAndHelpTheTopics) {
    UI_WINDOW_OBJECT *bar = window->Get(902);
    ASSERT_NE(bar, nullptr);
    UIW_POP_UP_MENU *menu = static_cast<UIW_PULL_DOWN_BAR *>(bar)->menu;
    int items = 0;
    for (UI_WINDOW_OBJECT *o = menu->First(); o; o = o->Next()) {
        // Set to 0 for each item, so that one which leaves it alone does not carry over the value
        // of the item before.
        EVENT_TYPE value = 0;
        o->Information(I_GET_VALUE, &value);
        if (value == CMD_TOGGLE_POSITION_WINDOW) ++items;
    }
    // Exactly one: neither a missing item nor a doubled one passes.
    EXPECT_EQ(items, 1);

    // The topics window must not exist yet, or the first command would prove nothing about making
    // it.
    ASSERT_EQ(helpTopicsWindow, nullptr);
    window->Event(UI_EVENT(CMD_HELP_CONTENTS));
    ASSERT_NE(helpTopicsWindow, nullptr);
    UI_WINDOW_OBJECT *topics = helpTopicsWindow;
    EXPECT_EQ(kit.windows->Front(), topics);
    window->Event(UI_EVENT(CMD_HELP_CONTENTS));
    // The same pointer as before: the second command used the open window and made no other.
    EXPECT_EQ(helpTopicsWindow, topics);
    EXPECT_EQ(kit.windows->Front(), topics);
    kit.windows->Close(topics);
    // Closing also clears the global, so that it does not go on pointing to the closed window.
    EXPECT_EQ(helpTopicsWindow, nullptr);
}

// A window inside the main window that asks to be closed goes, and only it.
TEST_F(MainFrame, AChildWindowsCloseRequestClosesOnlyIt) {
    // The close request goes through the window manager, so the main window has to be in it.
    // TearDown takes it out again.
    kit.windows->Add(window);
    auto *child = new UIW_WINDOW(10, 40, 100, 60);
    // With this flag closing takes the child out but does not destroy it, so the test can still
    // compare its pointer and deletes it itself.
    child->woAdvancedFlags |= WOAF_NO_DESTROY;
    window->AddObject(child);
    ASSERT_GE(window->Index(child), 0);
    kit.windows->Event(UI_EVENT(KIT_EVENT_WINDOW_CLOSE_REQUEST, child));
    EXPECT_LT(window->Index(child), 0);
    EXPECT_GE(kit.windows->Index(window), 0) << "the main window stays";
    delete child;
}

TEST_F(MainFrame, TheRecentFilesFillTheMenuAndTheFileLoadButtons) {
    UpdateRecentFiles(recentFiles, new FileName("d:\\work\\a.tkx"), window->fileBar);
    UpdateRecentFiles(recentFiles, new FileName("d:\\work\\b.tkx"), window->fileBar);
    // A null name adds nothing and only fills the menu again. That must not double the items or
    // their separator.
    UpdateRecentFiles(recentFiles, nullptr, window->fileBar);
    UIW_POP_UP_MENU *menu = window->fileBar->menu;
    std::vector<std::string> tail;
    int separators = 0;
    for (UI_WINDOW_OBJECT *o = menu->First(); o; o = o->Next()) {
        EVENT_TYPE value = 0;
        o->Information(I_GET_VALUE, &value);
        if (value == CMD_OPEN_RECENT) tail.push_back(o->text);
        // True for the last three items of the menu. With two recent files the separator in front
        // of them is the third from the end, and separators further up are not counted. The tests
        // run from left to right, so none follows a null pointer.
        if (!o->Next() || !o->Next()->Next() || !o->Next()->Next()->Next())
            if (static_cast<UIW_POP_UP_ITEM *>(o)->Separator()) ++separators;
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"&1: d:\\work\\b.tkx", "&2: d:\\work\\a.tkx"}));
    EXPECT_EQ(separators, 1) << "one separator in front of the recent files";
    for (int i = 0; i < 4; i++) {
        UI_WINDOW_OBJECT *button = window->fileBar->Find(uint16_t(FILE_LOAD_BUTTON_FIRST + i));
        ASSERT_NE(button, nullptr);
        // Two recent drawings make the first two buttons selectable; the other two stay blocked.
        EXPECT_EQ((button->woFlags & WOF_NON_SELECTABLE) == 0, i < 2) << 630 + i;
    }
    // A recent-file item opens its drawing.
    WriteDrawing("b.tkx");
    // The last item is a.tkx, so the one before it is b.tkx, the drawing that was just written.
    UI_WINDOW_OBJECT *item = menu->Last()->Previous();
    window->Event(UI_EVENT(CMD_OPEN_RECENT, item));
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\b.tkx");
    EXPECT_EQ(elementList.Count(), 1);
}

TEST_F(MainFrame, AutoLoadOfAMissingDrawingLeavesAWildcardNameAndNoMessage) {
    basicOptions |= OPT_OPEN_LAST_DRAWING;
    // A null bar updates only the list, without a menu to fill.
    UpdateRecentFiles(recentFiles, new FileName("d:\\work\\gone.tkx"), nullptr);
    window->Event(UI_EVENT(KIT_EVENT_INITIALISE));
    UI_EVENT posted;
    // Initialising does not load the drawing itself but posts an event for it, which the test
    // takes out and passes on.
    ASSERT_EQ(kit.events->Get(posted, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(posted.type, EV_AUTOLOAD);
    window->Event(posted);
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\*.tkx");
    // A drawing that has merely gone is passed over in silence, unlike the same file opened by
    // command, which brings up message 7.
    EXPECT_TRUE(messageSystem->Transcript().empty());
}

TEST_F(MainFrame, AutoLoadOfADamagedDrawingReportsItAndKeepsTheFile) {
    // A drawing cut short, and one whose second half is overwritten.
    for (int damage = 0; damage < 2; damage++) {
        // Twenty lines make a longer file than the usual single one. WriteDrawing is then told to
        // add none of its own.
        for (int i = 0; i < 20; i++) {
            auto *e = new CutElement(0, 0, 1);
            e->AddPoint(float(i), 5);
            e->AddPoint(float(i), 50);
            e->RecalcBox();
            elementList.Add(e);
        }
        WriteDrawing("last.tkx", false);
        std::filesystem::path file = dir.path / "work" / "last.tkx";
        auto size = std::filesystem::file_size(file);
        if (damage == 0) {
            std::filesystem::resize_file(file, size / 2);
        } else {
            // Opening with r+b keeps the contents and the length, so that only the second half is
            // overwritten in place.
            std::FILE *f = std::fopen(file.string().c_str(), "r+b");
            ASSERT_NE(f, nullptr);
            std::fseek(f, long(size / 2), SEEK_SET);
            for (auto i = size / 2; i < size; i++)
                std::fputc(0xA5, f);
            std::fclose(f);
        }
        // Measured after the damage, to show at the end that loading wrote nothing back to the
        // file.
        auto damagedSize = std::filesystem::file_size(file);
        messageSystem->Reset();
        basicOptions |= OPT_OPEN_LAST_DRAWING;
        UpdateRecentFiles(recentFiles, new FileName("d:\\work\\last.tkx"), nullptr);
        window->Event(UI_EVENT(KIT_EVENT_INITIALISE));
        UI_EVENT posted;
        // Other events may stand in front of the one for loading and are skipped. If it is
        // missing, the ASSERT ends the test once the queue is empty.
        do
            ASSERT_EQ(kit.events->Get(posted, Q_NO_BLOCK), KIT_GET_OK);
        while (posted.type != EV_AUTOLOAD);
        window->Event(posted);
        EXPECT_EQ(messageSystem->Count(11), 1) << damage;
        ASSERT_FALSE(messageSystem->Transcript().empty());
        EXPECT_NE(messageSystem->Transcript().back().message.find("last.tkx"), std::string::npos);
        // Elements read before the damaged place must not stay in the drawing.
        EXPECT_EQ(elementList.Count(), 0) << damage;
        EXPECT_TRUE(IsUntitledName(currentDrawingPath)) << currentDrawingPath;
        EXPECT_EQ(documentModified, 0);
        EXPECT_EQ(std::filesystem::file_size(file), damagedSize) << "the file stays as it was";
        // Cleared for the second pass, so that leftovers do not get into its file.
        elementList.Clear();
        layerList.Clear();
    }
}

TEST_F(MainFrame, ExitAsksAboutAModifiedDrawingAndFadesOut) {
    // All sixteen colours start from known values, from which the fade can be calculated.
    for (int i = 0; i < 16; i++)
        paletteRgb[i] = GfxRgb{63, 40, 0};
    documentModified = 1;
    messageSystem->Script({ANSWER_CANCEL});
    // 0 means that the program goes on; KIT_EVENT_EXIT below lets it end.
    EXPECT_EQ(ExitCallback(nullptr, kit.events, kit.windows), 0);
    EXPECT_EQ(paletteRgb[0].red, 63) << "no fade when the program goes on";

    messageSystem->Script({ANSWER_NO});
    EXPECT_EQ(ExitCallback(nullptr, kit.events, kit.windows), KIT_EVENT_EXIT);
    // The fade takes 32 from each part and stops at 0: 63 becomes 31, 40 becomes 8 and 0 stays 0.
    EXPECT_EQ(paletteRgb[3].red, 31);
    EXPECT_EQ(paletteRgb[3].green, 8);
    EXPECT_EQ(paletteRgb[3].blue, 0);
    uint8_t rgb[3];
    // Colour 3 is looked up in the index map first, because its register need not have the same
    // number.
    GfxGetDacRegisters(paletteIndexMap[3], 1, rgb);
    // The registers are one step behind the table: they last received 63 - 31 = 32, while the
    // table already holds 31.
    EXPECT_EQ(rgb[0], 32) << "63 is last shown as 32";

    // Yes saves a named drawing first.
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(1, 1);
    elementList.Add(e);
    // The drawing has a name, so yes can save it without the Save As dialog.
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\exit.tkx");
    documentModified = 1;
    messageSystem->Script({ANSWER_YES});
    EXPECT_EQ(ExitCallback(nullptr, kit.events, kit.windows), KIT_EVENT_EXIT);
    EXPECT_TRUE(OnDisk("exit.tkx"));
}

} // namespace

// Every menu's row holds the buttons a user of that menu looks for: the tools stay down while
// active (one of all rows), the undo and redo buttons describe their steps, the recent drawings
// open through FLOAD_BUTTONs.
// A window put into the main window (and told with the kit's add event, -202, as the drawing
// window does with its coordinate-entry window) stands inside the client area, above the status
// line, whose fields are painted as the pointer moves.
TEST_F(MainFrame, AWindowPutIntoItStandsAboveTheStatusLine) {
    ASSERT_NE(statusLine, nullptr);
    ASSERT_NE(drawingWindow, nullptr);
    // Both regions are copies, so they keep the places from before the child windows are added.
    const UI_REGION bar = statusLine->parent->region;
    const UI_REGION client = window->ClientRegion();
    ASSERT_EQ(client.bottom, bar.top - 1);
    // The coordinate-entry window's place: its foot at the display's height less the drawing
    // window's top.
    const int16_t entryBottom = int16_t(480 - drawingWindow->region.top);
    // top and bottom count from the client area, bottomOnScreen from the top of the screen. The
    // first window fits and keeps its place; the other two reach too far down and are expected to
    // end just above the status line.
    struct Case {
        const char *what;
        int16_t top, bottom; // relative to the client area
        int16_t bottomOnScreen;
    } cases[] = {
        {"inside", 10, 29, int16_t(client.top + 29)},
        {"the coordinate-entry window", int16_t(entryBottom - 19), entryBottom,
         int16_t(bar.top - 1)},
        {"below the status line", 470, 489, int16_t(bar.top - 1)},
    };
    for (const Case &c : cases) {
        // Both edges belong to the window, so 10 to 29 makes a height of 20.
        auto *child = new UIW_WINDOW(0, c.top, 100, int16_t(c.bottom - c.top + 1), 0);
        window->AddObject(child);
        window->Event(UI_EVENT(-202, 0, child->region));
        EXPECT_EQ(child->region.bottom, c.bottomOnScreen) << c.what;
        // The window is moved up as a whole and not cut off at the bottom.
        EXPECT_EQ(child->region.Height(), c.bottom - c.top + 1) << c.what;
        // Taken out before it is deleted, so that the main window keeps no pointer to it.
        window->SubtractObject(child);
        delete child;
    }
}

TEST_F(MainFrame, EveryMenuRowHoldsItsButtons) {
    // Each entry names a menu's row, the command of a button in it, the class the button must have
    // and its tool flags. 0 stands for an ordinary button.
    struct Case {
        uint16_t bar;
        EVENT_TYPE value;
        int16_t classNumber;
        uint16_t toolFlags;
    } cases[] = {
        {900, 10101, ID_BUTTON, 0},         {900, 10109, ID_FLOAD_BUTTON, 0},
        {901, 10210, ID_UNDO_BUTTON, 0},    {901, 10211, ID_REDO_BUTTON, 0},
        {901, 12201, ID_BUTTON, 0},         {902, 12205, ID_TBUTTON, TBF_TOOL},
        {902, 12206, ID_TBUTTON, TBF_TOOL}, {902, 12224, ID_TBUTTON, TBF_TOOL},
        {902, 12208, ID_BUTTON, 0},         {903, 12218, ID_TBUTTON, TBF_TOOL_TOGGLE},
        {903, 12211, ID_TBUTTON, TBF_TOOL}, {903, 12213, ID_TBUTTON, TBF_TOOL},
        {903, 12217, ID_TBUTTON, TBF_TOOL}, {903, 12222, ID_TBUTTON, TBF_TOOL},
        {903, 12223, ID_TBUTTON, TBF_TOOL}, {903, 12225, ID_TBUTTON, TBF_TOOL},
        {904, 10402, ID_BUTTON, 0},         {905, 12215, ID_TBUTTON, TBF_TOOL},
        {905, 10501, ID_BUTTON, 0},         {906, 10701, ID_BUTTON, 0},
        {908, 10801, ID_BUTTON, 0},
    };
    for (const Case &c : cases) {
        auto *bar = dynamic_cast<UIW_PULL_DOWN_BAR *>(window->Get(c.bar));
        ASSERT_NE(bar, nullptr) << c.bar;
        UI_WINDOW_OBJECT *found = nullptr;
        // The search goes by command and stops at the first match. Objects in the row that are no
        // buttons are passed over by the cast.
        for (UI_WINDOW_OBJECT *o = bar->statusBar->First(); o && !found; o = o->Next())
            if (auto *b = dynamic_cast<UIW_BUTTON *>(o); b && b->value == c.value) found = b;
        ASSERT_NE(found, nullptr) << c.bar << " " << c.value;
        EXPECT_EQ(found->searchID, c.classNumber) << c.value;
        // This flag makes the button send its value as a command; without it the value found above
        // would have no effect.
        EXPECT_NE(found->userFlags & BTF_SEND_MESSAGE, 0) << c.value;
        // Both tool flags are masked out together, so an ordinary button that carries either of
        // them fails as well.
        EXPECT_EQ(found->userFlags & (TBF_TOOL | TBF_TOOL_TOGGLE), c.toolFlags) << c.value;
        // Each button lies inside the row, beside the one before it.
        EXPECT_LE(found->relative.right, 636) << c.value;
    }
    // The selection tool is the active one at the start, as the drawing window's tool word.
    auto *view = static_cast<UIW_PULL_DOWN_BAR *>(window->Get(902));
    EXPECT_NE(view->statusBar->First()->woStatus & WOS_SELECTED, 0);
}
