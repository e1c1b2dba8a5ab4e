// The help system on the headless screen: which topic a request shows, pages drawn with their
// links and arrows, links and arrows followed with the mouse, the history, the help loop, and
// the messages of a damaged page and of a save that fails.
#include "ui/help_system.h"

#include "app/loader_tables.h"
#include "document/temp_dir.h"
#include "platform/dos/file.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/pcx.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/help_dialogs.h"
#include "ui/help_editor.h"
#include "ui/help_topics.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/run_modal.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A topic table in place of the status line's.
struct FakeTopics : HelpTopicSource {
    // The map keeps its topics in ascending order, so Entries() lists them that way whatever order
    // a test adds them in. Tests read and write it directly to set up a table or to check what was
    // stored.
    std::map<int16_t, std::string> texts;
    // Set to false, this plays a program without a topic list, for which DisplayHelp has to return
    // 0.
    bool available = true;
    // Set to true, this makes SetText refuse its call, as a table with no room would.
    bool full = false;
    bool Available() override { return available; }
    // The returned pointer belongs to the map and is good until that topic's text is changed or
    // erased. A topic without an entry gives null, not an empty text.
    const char *Text(int16_t topic) override {
        auto it = texts.find(topic);
        return it == texts.end() ? nullptr : it->second.c_str();
    }
    // A null text removes the entry. The check of full comes first, so a full table refuses a
    // removal as well as a new text.
    bool SetText(int16_t topic, const char *text) override {
        if (full) return false;
        if (text)
            texts[topic] = text;
        else
            texts.erase(topic);
        return true;
    }
    // The mark is the second character, behind the level digit: '%' put on "1!Kapitel" gives
    // "1%Kapitel". A text shorter than two characters has no place for it and stays as it is, as
    // does a missing topic.
    void SetMark(int16_t topic, char mark) override {
        auto it = texts.find(topic);
        if (it != texts.end() && it->second.size() > 1) it->second[1] = mark;
    }
    // The pointers lead into the map's own strings, so the list must be used before an entry is
    // changed or erased.
    std::vector<std::pair<int16_t, const char *>> Entries() override {
        std::vector<std::pair<int16_t, const char *>> out;
        for (auto &[id, text] : texts)
            out.emplace_back(id, text.c_str());
        return out;
    }
};

// A window that records what reaches it.
struct Recorder : UIW_WINDOW {
    Recorder(int l, int t, int w, int h) : UIW_WINDOW(l, t, w, h, WOF_BORDER, 0) {}
    // MapEvent turns the raw mouse event into the kit's meaning first, so the press is counted and
    // the release is not. The event then goes on unchanged, which keeps the window behaving like
    // an ordinary one.
    EVENT_TYPE Event(const UI_EVENT &event) override {
        if (MapEvent(event) == KIT_EVENT_RIGHT_DOWN) ++rightPresses;
        return UIW_WINDOW::Event(event);
    }
    int rightPresses = 0;
};

// Adds a page of one text element to the open help file.
void AddTextPage(int topic, const char *text, const char *title = "", bool arrows = false) {
    HelpPageContent page;
    // strcpy checks no length here or for the element's text below, so a test has to pass strings
    // that fit the page's and the element's buffers.
    std::strcpy(page.title, title);
    page.prevArrow = page.nextArrow = arrows;
    auto *e = new hlp_element(HELP_REC_TEXT);
    // Other tests count on this box: the editor test moves it by 20 and 10 and expects 30, 20,
    // 420, 70, and the title test right-clicks near the page's bottom because the box ends at 60.
    e->left = 10, e->top = 10, e->right = 400, e->bottom = 60;
    e->colour = 1;
    std::strcpy(e->text, text);
    page.elements.Add(e);
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so the test
    // runs on without the page.
    ASSERT_TRUE(HelpAppendPage(topic, HelpEncodePage(page)));
}

// A test starts with an empty folder, a scripted screen and one main window; the help system
// itself is made at the first call of Help(). Members are destroyed in reverse order, so the
// folder, declared first, goes after the objects that may still use files in it.
struct HelpSystemTest : ::testing::Test {
    TempDir temp; // a fresh folder of this test's own, removed with its content
    fs::path old, dir;
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    FakeTopics topics;
    Recorder *main = nullptr;
    ZIL_STORAGE *oldStorage = nullptr;

    void SetUp() override {
        // Read before anything can fail: GoogleTest calls TearDown even after a fatal failure in
        // SetUp, and TearDown goes back to this folder.
        old = fs::current_path();
        dir = temp.path;
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
        // The help file is named without a folder, "HELP_DE.DAT", so changing the current folder
        // gives the test a help file of its own and leaves that of another test alone.
        fs::current_path(dir);
        SetCurrentScreen(&screen);
        // With an empty handler a used-up script just ends the running loop. That is why Show()
        // returns although no step of the script closes the help window.
        screen.exhausted = [] {};
        InstallLoaderTables();
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        // The current folder has already changed here, so J8_BINARY_DIR has to be an absolute path
        // for the resource file to be found.
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        ASSERT_TRUE(fs::exists(path)) << path;
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        oldStorage = kitResourceStorage;
        kitResourceStorage = storage.get();
        // The message system is global and counts its messages, so counts left by an earlier test
        // have to go before this one compares them.
        messageSystem->Reset();
        helpTopicSource = &topics;
        helpEditMode = 0;
        // The window starts at the screen's corner, so a click at 5, 5, which lies outside the
        // help window, lands on it. Its context 250 is what a request without a context of its own
        // finds through the parent.
        main = new Recorder(0, 0, 640, 480);
        main->helpContext = 250;
        windows->Add(main);
    }
    // The order runs against that of SetUp: first the help system, which was given the window
    // manager and the storage, then the window manager, the event manager and the display they
    // were built on. Changing it would leave an object holding a pointer to one already destroyed.
    void TearDown() override {
        delete kitHelpSystem;
        kitHelpSystem = nullptr;
        // The global pointer leads to the fixture's member topics, which goes with the fixture, so
        // the status line's table has to be put back.
        helpTopicSource = StatusLineTopics();
        helpEditMode = 0;
        // A test that stops at a failed ASSERT may leave the write fault armed; switching it off
        // here keeps it from reaching the next test.
        DosInjectWriteFault(-1, 0);
        windows.reset();
        events.reset();
        display.reset();
        kitResourceStorage = oldStorage;
        messageSystem->Reset();
        SetCurrentScreen(nullptr);
        // The working folder has to be left before the destructor of temp removes it, as some
        // systems refuse to delete a current folder.
        fs::current_path(old);
    }
    // Making the help system late lets a test set helpEditMode or the topic table first, since the
    // window looks at the mode while it is built. It also opens the help file, so AddTextPage
    // needs a call of Help() before it.
    UI_HELP_SYSTEM *Help() {
        if (!kitHelpSystem) kitHelpSystem = new UI_HELP_SYSTEM(storage.get(), windows.get());
        return kitHelpSystem;
    }
    // Unlike Help(), this makes nothing: a help system must exist already. The result belongs to
    // the present help window and is useless after that is deleted.
    HWINDOW *Page() { return kitHelpSystem->helpWindow->page; }
    // Runs the help loop on the scripted steps (it ends when the script is used up).
    void Show(uint16_t context, UI_WINDOW_OBJECT *object = nullptr) {
        Help()->DisplayHelp(windows.get(), context, object);
    }
    // The steps are: pointer in place, button down, moved with the button held, button up. They
    // are only queued; nothing happens until the next Show() runs the loop.
    void Drag(int x, int y, int dx, int dy) {
        screen.PushMouse(int16_t(x), int16_t(y), 0);
        screen.PushMouse(int16_t(x), int16_t(y), 1);
        screen.PushMouse(int16_t(x + dx), int16_t(y + dy), 1);
        screen.PushMouse(int16_t(x + dx), int16_t(y + dy), 0);
    }
    void RightClick(int x, int y) {
        screen.PushMouse(int16_t(x), int16_t(y), 0);
        screen.PushMouse(int16_t(x), int16_t(y), 2);
        screen.PushMouse(int16_t(x), int16_t(y), 0);
    }
    // The newline ends the script's command, so the text itself can't hold one. A blank at the end
    // is typed too, which the text editing test needs for "Die ".
    void TypeText(const char *text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(std::string("type ") + text + "\n", &error)) << error;
    }
    // The position field exists only in authoring mode. Without it the result is empty, just as
    // for an empty field, so a test of an empty result must know that the field is there.
    std::string PositionText() {
        std::string text;
        if (UI_WINDOW_OBJECT *field = Help()->helpWindow->Get(254))
            field->Information(I_GET_TEXT, &text);
        return text;
    }
    void Click(int x, int y) {
        screen.PushMouse(int16_t(x), int16_t(y), 0);
        screen.PushMouse(int16_t(x), int16_t(y), 1);
        screen.PushMouse(int16_t(x), int16_t(y), 0);
    }
};

TEST_F(HelpSystemTest, TheTopicComesFromTheContextTheObjectOrTopic100) {
    Help();
    // Only topic 250 gets a page here. The cases that end at 77 and 100 show that the current
    // topic changes even where this test stored no page.
    AddTextPage(250, "Seite 250", "Zweihundertfünfzig");
    auto *child = new UIW_WINDOW(10, 10, 100, 50, 0, 0);
    main->AddObject(child);
    struct Case {
        const char *name;
        uint16_t context;
        UI_WINDOW_OBJECT *object;
        uint16_t mainContext;
        int16_t shown;
    };
    const Case cases[] = {
        {"context given", 77, child, 250, 77},
        {"context of the parent", 0, child, 250, 250},
        {"no context anywhere", 0, child, 0, 100},
        {"no object", 0, nullptr, 250, 100},
    };
    // In the second case the child has no context, so the search goes on to main and finds 250. In
    // the third main has 0 too, and 100 is left. In the fourth main's 250 is not looked at, as no
    // object leads to it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main->helpContext = c.mainContext;
        // The script is empty, so the help loop ends at once and the call returns. A result other
        // than 0 means that help was shown.
        EXPECT_NE(Help()->DisplayHelp(windows.get(), c.context, c.object), 0);
        EXPECT_EQ(currentHelpTopic, c.shown);
        EXPECT_EQ(helpModalActive, 0);
    }
    // The page's title became the window's.
    Help()->DisplayHelp(windows.get(), 250, child);
    EXPECT_EQ(Help()->helpWindow->text, "Zweihundertfünfzig");
}

TEST_F(HelpSystemTest, WithoutTopicListOrUsableFileThereIsNoHelp) {
    topics.available = false;
    EXPECT_EQ(Help()->DisplayHelp(windows.get(), 5, main), 0);
    // An index below 0 means that the window manager doesn't hold the window: the help window was
    // built but never put on the screen.
    EXPECT_LT(windows->Index(Help()->helpWindow), 0);
    // The file is checked when a help system is made, so the old one has to go before the next
    // Help() can meet the changed file.
    delete kitHelpSystem;
    kitHelpSystem = nullptr;
    topics.available = true;
    // A file of exactly 40000 bytes is left alone and help is unavailable, with a message.
    HelpCloseFile();
    // resize_file needs an existing file. In this fresh folder the first Help() has made it,
    // although the topic list was missing at the time.
    fs::resize_file("HELP_DE.DAT", 40000);
    EXPECT_EQ(Help()->storage, nullptr);
    EXPECT_EQ(Help()->DisplayHelp(windows.get(), 5, main), 0);
    EXPECT_EQ(fs::file_size("HELP_DE.DAT"), 40000u);
    // Making the help system and asking for a topic both met the unusable file, yet the message
    // came once.
    EXPECT_EQ(messageSystem->Count(191), 1);
}

TEST_F(HelpSystemTest, ALinkIsDrawnUnderlinedInItsColourAndFontAndFollowed) {
    Help();
    // The markup between the bars is the link's words, its topic, its colour and its font: here
    // 140, colour 4 and font 2.
    AddTextPage(5, "Wort |zwei Worte|140|4|2| noch zwei");
    AddTextPage(140, "Ziel");
    Show(5);
    hlp_element *e = Page()->FirstElement();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->hotSpots.Count(), 1);
    auto *link = static_cast<Hyper *>(e->hotSpots.First());
    EXPECT_EQ(link->topic, 140);
    // A hot spot's coordinates count from its element's box, and Box() gives that box on the
    // screen. The pixel loops below therefore add the two.
    UI_REGION box = Page()->Box(*e);
    // Inside the hot spot: colour 4 and nothing of the element's colour; the underline is a
    // row of colour 4 right above the hot spot's bottom (grown by 2).
    int colour4 = 0, colour1 = 0;
    for (int y = box.top + link->top; y <= box.top + link->bottom; ++y)
        for (int x = box.left + link->left; x <= box.left + link->right; ++x) {
            colour4 += GfxGetPixel(x, y) == 4;
            colour1 += GfxGetPixel(x, y) == 1;
        }
    EXPECT_GT(colour4, 0);
    EXPECT_EQ(colour1, 0);
    int underline = box.top + link->bottom - 2, run = 0;
    // The underline is 2 pixels shorter than the hot spot at either end, both ends counted. With
    // left 40 and right 110 it runs from 42 to 108, which is 67 pixels, or 110 - 40 - 3.
    for (int x = box.left + link->left + 2; x <= box.left + link->right - 2; ++x)
        run += GfxGetPixel(x, underline) == 4;
    EXPECT_EQ(run, link->right - link->left - 3);
    // The words before and after the link are in the element's colour.
    int before = 0, after = 0;
    for (int y = box.top; y < box.top + 16; ++y) {
        for (int x = box.left; x < box.left + link->left; ++x)
            before += GfxGetPixel(x, y) == 1;
        for (int x = box.left + link->right + 1; x < box.right; ++x)
            after += GfxGetPixel(x, y) == 1;
    }
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    // A click on the link words shows topic 140.
    Click(box.left + (link->left + link->right) / 2, box.top + (link->top + link->bottom) / 2);
    // The click is already queued when the page is shown again: the loop draws page 5 first, then
    // takes the click and goes on to 140.
    Show(5);
    EXPECT_EQ(currentHelpTopic, 140);
}

TEST_F(HelpSystemTest, LinksThatAreNoLinksOrLeadNowhere) {
    Help();
    struct Case {
        const char *name;
        const char *text;
        bool colour4; // the link text drawn in colour 4
        bool bars;    // the bars drawn as text
    };
    // Topic 0 is well-formed markup, so its words take the link's colour and the bars vanish, but
    // there is nothing to follow. The other three can't be read as a link, because of the font,
    // the colour or the font and closing bar left out, and are drawn as they were typed.
    const Case cases[] = {
        {"topic 0", "a |zwei Worte|0|4|2| b", true, false},
        {"font 12", "a |zwei Worte|140|4|12| b", false, true},
        {"negative colour", "a |zwei Worte|140|-4|2| b", false, true},
        {"four bars", "a |zwei Worte|140|4 b", false, true},
    };
    int topic = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The number goes up before it is used, so the cases get the pages 21 to 24 and don't
        // overwrite one another.
        AddTextPage(++topic, c.text);
        Show(uint16_t(topic));
        hlp_element *e = Page()->FirstElement();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->hotSpots.Count(), 0);
        UI_REGION box = Page()->Box(*e);
        int colour4 = 0;
        for (int y = box.top; y < box.top + 20; ++y)
            for (int x = box.left; x <= box.right; ++x)
                colour4 += GfxGetPixel(x, y) == 4;
        EXPECT_EQ(colour4 > 0, c.colour4);
        // Drawn as text, the line is as wide as the whole text in the element's font.
        int right = box.left;
        // This finds the rightmost pixel drawn in the element's colour or the link's, which marks
        // the end of the visible line.
        for (int y = box.top; y < box.top + 20; ++y)
            for (int x = box.left; x <= box.right; ++x)
                if (GfxGetPixel(x, y) == 1 || GfxGetPixel(x, y) == 4) right = std::max(right, x);
        // The width of the whole string, bars and numbers included. Drawn as text the line comes
        // within 10 pixels of it; with the markup taken out it has to be more than 20 pixels
        // shorter.
        int plain = display->TextWidth(c.text, 1);
        if (c.bars)
            EXPECT_NEAR(right - box.left, plain, 10);
        else
            EXPECT_LT(right - box.left, plain - 20);
    }
}

TEST_F(HelpSystemTest, ArrowsShowTheNeighbouringTopics) {
    Help();
    AddTextPage(10, "Mitte", "Zehn", true);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        // The page must be drawn once before its arrow areas can be read, as they depend on where
        // it stands on the screen. The second Show() below starts at 10 again and then takes the
        // click.
        Show(10);
        ASSERT_EQ(currentHelpTopic, 10);
        UI_REGION area = side ? Page()->nextArrowArea : Page()->prevArrowArea;
        ASSERT_FALSE(area.Empty());
        // The arrow's line runs under the area in colour 2.
        EXPECT_EQ(GfxGetPixel((area.left + area.right) / 2, Page()->region.bottom - 8), 2);
        Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        Show(10);
        // The arrows go by number, not by page: 9 and 11 are reached although this test stored a
        // page for 10 only.
        EXPECT_EQ(currentHelpTopic, side ? 11 : 9);
    }
}

TEST_F(HelpSystemTest, HistoryKeepsTheLast31AndGoesBack) {
    UI_HELP_SYSTEM *help = Help();
    for (int16_t t = 1; t <= 40; ++t)
        help->helpWindow->Event(UI_EVENT(EV_HELP_SHOW, RAW_CODE(t)));
    // Topics 1 to 40 were shown and 31 are kept, so the oldest left is 40 - 31 + 1 = 10, at index
    // 0.
    EXPECT_EQ(help->historyCount, 31);
    EXPECT_EQ(help->history[0], 10);
    // Back through the window's command: the event it puts is not recorded.
    for (int i = 0; i < 30; ++i) {
        help->helpWindow->Event(UI_EVENT(CMD_HELP_BACK));
        UI_EVENT e;
        // The flags take what is already queued without waiting and without asking the devices, so
        // an empty queue answers at once.
        ASSERT_EQ(events->Get(e, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
        ASSERT_EQ(e.type, EV_HELP_SHOW);
        help->helpWindow->Event(e);
    }
    EXPECT_EQ(currentHelpTopic, 10);
    // A step back drops one entry and the show event adds none, so 31 entries less 30 steps leave
    // 1. If the event were recorded, Back would swing between two topics.
    EXPECT_EQ(help->historyCount, 1);
    help->helpWindow->Event(UI_EVENT(CMD_HELP_BACK));
    UI_EVENT e;
    EXPECT_EQ(events->Get(e, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_EMPTY);
    // Back is greyed with fewer than two entries.
    EXPECT_NE(help->helpWindow->Get(381)->woFlags & WOF_NON_SELECTABLE, 0);
}

TEST_F(HelpSystemTest, EditingControlsOnlyInHelpAuthoringMode) {
    for (int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        helpEditMode = mode;
        // The window is built directly, without the help system, since the mode counts while it is
        // being built. Changing helpEditMode later would not add or remove its controls.
        HELP_WINDOW window(storage.get());
        EXPECT_TRUE(window.loadError.empty()) << window.loadError;
        for (uint16_t n : {384, 342, 106, 254})
            EXPECT_EQ(window.Get(n) != nullptr, mode == 1) << n;
        EXPECT_EQ(window.topicField != nullptr, mode == 1);
        EXPECT_EQ(window.positionField != nullptr, mode == 1);
        EXPECT_EQ(window.statusHelpField != nullptr, mode == 1);
        EXPECT_NE(window.page, nullptr);
        EXPECT_EQ(window.Get(390), nullptr); // the page took the placeholder's place
        EXPECT_NE(window.woStatus & WOS_SAVE_UNDER, 0);
    }
}

TEST_F(HelpSystemTest, TheHelpLoopSendsARightClickElsewhereToThatWindow) {
    Help();
    AddTextPage(100, "Hundert");
    // Taken before the loop runs, because Esc takes the window off the screen. The check below
    // that its left edge is beyond 5 proves that the click was outside it.
    UI_REGION helpArea = Help()->helpWindow->relative;
    screen.PushMouse(5, 5, 0);
    screen.PushMouse(5, 5, 2);
    screen.PushMouse(5, 5, 0);
    // The click doesn't end the loop, so Esc has to follow it to close the help window.
    screen.PushKey(MESSAGE_KEY_ESC);
    Show(0, main);
    // The click reached the window under the help window while the help loop was running, and was
    // counted at the press and not again at the release.
    EXPECT_EQ(main->rightPresses, 1);
    EXPECT_GT(helpArea.left, 5);
    // Esc closed the help window; the main window is in front again.
    EXPECT_EQ(windows->Front(), main);
    EXPECT_EQ(helpModalActive, 0);
}

TEST_F(HelpSystemTest, ADamagedPageShowsAMessageAndWhatCouldBeRead) {
    Help();
    AddTextPage(30, "Lesbar");
    // Cut the file inside a second page.
    AddTextPage(31, "Abgeschnitten");
    // The end is noted while the file is open. Page 31 was added last, so the 10 bytes cut off
    // belong to it and page 30 stays whole.
    int32_t end = helpFileEnd;
    HelpCloseFile();
    fs::resize_file("HELP_DE.DAT", uintmax_t(end - 10));
    // The help system made above lives on; only the file beneath it is closed, cut and opened
    // again. A cut page doesn't hinder the opening, it shows when the page is read.
    ASSERT_EQ(HelpOpenFile("HELP_DE.DAT"), HELP_OPEN_OK);
    Show(30);
    EXPECT_EQ(messageSystem->Count(185), 0);
    Show(31);
    EXPECT_EQ(messageSystem->Count(185), 1);
    // The damaged page still becomes the current topic, so the reader stays where the request led.
    EXPECT_EQ(currentHelpTopic, 31);
}

TEST_F(HelpSystemTest, AFailedPageSaveKeepsTheFileAndThePageModified) {
    helpEditMode = 1;
    Help();
    AddTextPage(40, "Alt");
    topics.texts[40] = "1Vierzig";
    Show(40);
    // The text is changed behind the editor's back, so modified has to be set by hand as well.
    std::strcpy(Page()->FirstElement()->text, "Neu");
    Page()->modified = 1;
    // Comparing sizes shows that the failed save left no half-written page at the end of the file.
    uintmax_t size = fs::file_size("HELP_DE.DAT");
    DosInjectWriteFault(100, ENOSPC);
    EXPECT_FALSE(Page()->SavePage(40));
    DosInjectWriteFault(-1, 0);
    EXPECT_EQ(messageSystem->Count(186), 1);
    // The page stays marked as modified, so the changes are still known to be unsaved and can be
    // saved again, as happens below.
    EXPECT_EQ(Page()->modified, 1);
    EXPECT_EQ(fs::file_size("HELP_DE.DAT"), size);
    HelpPageContent page;
    // Read from the file and not from the window, which already holds "Neu". The old page has to
    // survive the failed save.
    ASSERT_EQ(HelpReadPage(40, page), HELP_READ_OK);
    EXPECT_STREQ(static_cast<hlp_element *>(page.elements.First())->text, "Alt");
    // Saved now, the page is read back with the new text; a full topic table beeps.
    topics.full = true;
    // The page itself went to the file, so the save counts as done; the refused topic text is
    // reported by the beep alone.
    EXPECT_TRUE(Page()->SavePage(40));
    ASSERT_EQ(HelpReadPage(40, page), HELP_READ_OK);
    EXPECT_STREQ(static_cast<hlp_element *>(page.elements.First())->text, "Neu");
    ASSERT_FALSE(screen.beeps.empty());
    EXPECT_EQ(screen.beeps.back(), std::make_pair(1000, 100));
}

TEST_F(HelpSystemTest, OutsideHelpAuthoringModeClicksOnlyFollowLinks) {
    Help();
    AddTextPage(50, "Nur lesen");
    Show(50);
    hlp_element *e = Page()->FirstElement();
    ASSERT_NE(e, nullptr);
    UI_REGION box = Page()->Box(*e);
    // In authoring mode these three gestures would make an element, move one and open a dialog.
    // They are queued together and run through by the one Show() below.
    Click(Page()->region.left + 200, Page()->region.bottom - 60); // on no element
    Drag((box.left + box.right) / 2, (box.top + box.bottom) / 2, 30, 20);
    RightClick((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    Show(50);
    EXPECT_EQ(Page()->page.elements.Count(), 1);
    // The drag would have moved the element to 40, 30, so an unchanged corner shows that it was
    // ignored.
    EXPECT_EQ(Page()->FirstElement()->left, 10);
    EXPECT_EQ(Page()->FirstElement()->top, 10);
    EXPECT_EQ(Page()->modified, 0);
    EXPECT_EQ(windows->Front(), Help()->helpWindow); // no dialog came up
}

TEST_F(HelpSystemTest, ThePageEditorMakesMovesAndDeletesElements) {
    helpEditMode = 1;
    Help();
    AddTextPage(50, "Bearbeiten");
    Show(50);
    UI_REGION page = Page()->region;
    // A left press where there is no element makes a text element of 100 x 100 pixels.
    Click(page.left + 200, page.top + 150);
    Show(50);
    ASSERT_EQ(Page()->page.elements.Count(), 2);
    // A new element goes behind those already on the page, so it follows the first.
    hlp_element *made = Page()->FirstElement()->Next();
    EXPECT_EQ(made->left, 200);
    EXPECT_EQ(made->top, 150);
    // Both edges belong to the element: 100 pixels from 200 end at 299, hence the 1 added.
    EXPECT_EQ(made->right - made->left + 1, 100);
    EXPECT_EQ(made->bottom - made->top + 1, 100);
    EXPECT_EQ(Page()->selected, made);
    EXPECT_EQ(Page()->modified, 1);
    // Dragged from inside, the first element moves; from its right edge, only that edge.
    hlp_element *first = Page()->FirstElement();
    UI_REGION box = Page()->Box(*first);
    // A drag from the centre shifts the four edges alike: 10, 10, 400, 60 become 30, 20, 420, 70.
    Drag((box.left + box.right) / 2, (box.top + box.bottom) / 2, 20, 10);
    Show(50);
    EXPECT_EQ(first->left, 30);
    EXPECT_EQ(first->top, 20);
    EXPECT_EQ(first->right, 420);
    EXPECT_EQ(first->bottom, 70);
    // The box has to be asked for again, since the element has moved and the old one would miss
    // its edge.
    box = Page()->Box(*first);
    // One pixel inside the right edge still grabs that edge: 420 - 100 = 320. The 40 pixels
    // downwards change nothing, as this edge moves sideways only.
    Drag(box.right - 1, (box.top + box.bottom) / 2, -100, 40);
    Show(50);
    EXPECT_EQ(first->left, 30);
    EXPECT_EQ(first->right, 320);
    EXPECT_EQ(first->bottom, 70);
    // Del takes the selected element away.
    EXPECT_EQ(Page()->selected, first);
    Page()->Event(UI_EVENT(KIT_EVENT_KEY, HELP_KEY_DELETE));
    EXPECT_EQ(Page()->page.elements.Count(), 1);
    EXPECT_EQ(Page()->FirstElement(), made);
}

TEST_F(HelpSystemTest, TypingInTextEditingChangesTheSelectedText) {
    helpEditMode = 1;
    Help();
    AddTextPage(50, "Hilfe");
    Show(50);
    // Typing changes the text only after this command, which has to reach the window before the
    // queued click and keys are run.
    Help()->helpWindow->Event(UI_EVENT(CMD_HELP_EDIT_MODE));
    EXPECT_EQ(Page()->editMode, 1);
    UI_REGION box = Page()->Box(*Page()->FirstElement());
    Click(box.left + 2, box.top + 3); // the caret goes to the start
    TypeText("Die ");
    screen.PushKey(HELP_KEY_UNDO); // takes the last key back
    Show(50);
    // Four characters went in before "Hilfe", and the undo took back the last one, the blank,
    // which leaves "Die" joined to the old text.
    EXPECT_STREQ(Page()->FirstElement()->text, "DieHilfe");
    EXPECT_EQ(Page()->modified, 1);
    EXPECT_EQ(PositionText(), " l:01 c:05 / 04"); // undo leaves the caret where it was
    // Leaving text editing builds the hot spots again; the page is drawn in view mode.
    Help()->helpWindow->Event(UI_EVENT(CMD_HELP_VIEW_MODE));
    EXPECT_EQ(Page()->editMode, 0);
}

TEST_F(HelpSystemTest, LeavingAModifiedPageAsksOnceAndNoDropsTheChanges) {
    helpEditMode = 1;
    Help();
    AddTextPage(50, "Alt");
    AddTextPage(51, "Andere");
    // No has to come first. The Yes round writes "Neu" to the file, after which "Alt" could no
    // longer be read back.
    for (int16_t answer : {ANSWER_NO, ANSWER_YES}) {
        SCOPED_TRACE(answer);
        messageSystem->Reset();
        Show(50);
        std::strcpy(Page()->FirstElement()->text, "Neu");
        Page()->modified = 1;
        // The answer is laid in before the question comes up, so the message returns at once and
        // doesn't wait for input.
        messageSystem->Script({answer});
        Help()->helpWindow->Event(UI_EVENT(EV_HELP_SHOW, RAW_CODE(51)));
        EXPECT_EQ(messageSystem->Count(192), 1);
        // Going back leaves page 51, which nobody changed, so the count stays at 1. It also reads
        // page 50 from the file again, which shows whether the change was saved.
        Help()->helpWindow->Event(UI_EVENT(EV_HELP_SHOW, RAW_CODE(50)));
        EXPECT_EQ(messageSystem->Count(192), 1);
        EXPECT_STREQ(Page()->FirstElement()->text, answer == ANSWER_YES ? "Neu" : "Alt");
    }
    // Closing asks too.
    messageSystem->Reset();
    Page()->modified = 1;
    messageSystem->Script({ANSWER_NO});
    // Closing takes a different way out than going to another topic, but must ask for the changed
    // page just the same.
    Help()->helpWindow->Event(UI_EVENT(EV_HELP_CLOSE));
    EXPECT_EQ(messageSystem->Count(192), 1);
}

TEST_F(HelpSystemTest, SearchFindsTheNextPageWithTheTextOrBeeps) {
    Help();
    AddTextPage(60, "Der Draht glüht");
    AddTextPage(61, "Weicher Schaum");
    AddTextPage(62, "Harter Schaum");
    HELP_WINDOW *window = Help()->helpWindow;
    // The search dialog, run from a script: the text and Enter.
    TypeText("schaum");
    screen.PushKey(0x1C0D);
    window->Event(UI_EVENT(CMD_HELP_SEARCH));
    EXPECT_STREQ(window->searchText, "schaum");
    // With case, "schaum" is nowhere.
    EXPECT_EQ(window->searchPosition, 0);
    EXPECT_FALSE(screen.beeps.empty());
    EXPECT_NE(window->Get(383)->woFlags & WOF_NON_SELECTABLE, 0);
    window->caseSensitive = 0;
    window->SearchNext();
    EXPECT_EQ(window->searchPosition, 61);
    EXPECT_EQ(window->Get(383)->woFlags & WOF_NON_SELECTABLE, 0);
    window->SearchNext();
    EXPECT_EQ(window->searchPosition, 62);
    screen.beeps.clear();
    // After page 62 there is no further hit. The search does not start again at page 61; it sets
    // the position to 0 and beeps.
    window->SearchNext();
    EXPECT_EQ(window->searchPosition, 0);
    ASSERT_EQ(screen.beeps.size(), 1u);
    EXPECT_EQ(screen.beeps[0], std::make_pair(200, 100));
    // Each hit was put in the queue to be shown.
    std::vector<int> shown;
    UI_EVENT e;
    // No loop has taken the events, so they are still queued in order. Two hits gave two events,
    // and the searches without a hit put none.
    while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
        if (e.type == EV_HELP_SHOW) shown.push_back(e.rawCode);
    EXPECT_EQ(shown, (std::vector<int>{61, 62}));
}

TEST_F(HelpSystemTest, TheTopicFieldStepsToTopicsWithPages) {
    helpEditMode = 1;
    Help();
    AddTextPage(70, "Siebzig");
    AddTextPage(75, "Fünfundsiebzig");
    // The topic field is a window around the number field, so the number itself is its first
    // child. The casts fail the test if the resource builds something else.
    auto *spin = dynamic_cast<UIW_WINDOW *>(Help()->helpWindow->topicField);
    ASSERT_NE(spin, nullptr);
    auto *field = dynamic_cast<UIW_INTEGER *>(spin->First());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->userFunction, HelpCallback);
    // The value is set as the step would leave it, at 71. No page is there, so the callback goes
    // on upwards to 75; from 74 downwards it ends at 70.
    field->SetValue(71);
    UI_EVENT e(L_VALUE_STEPPED_UP);
    HelpCallback(field, e, L_VALUE_STEPPED_UP);
    EXPECT_EQ(field->value, 75);
    EXPECT_EQ(currentHelpTopic, 75);
    field->SetValue(74);
    // The same event is passed for both directions: the code given as the third argument decides
    // which way to look.
    HelpCallback(field, e, L_VALUE_STEPPED_DOWN);
    EXPECT_EQ(field->value, 70);
    EXPECT_EQ(currentHelpTopic, 70);
}

TEST_F(HelpSystemTest, LinkTargetsAreReportedOnceInAuthoringMode) {
    helpEditMode = 1;
    Help();
    HELP_WINDOW *window = Help()->helpWindow;
    window->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(140)));
    EXPECT_EQ(PositionText(), " Index =  140");
    // A foreign text is put in by hand so that a second report of the same target would be
    // noticed: it would overwrite the "x".
    window->Get(254)->Information(I_SET_TEXT, const_cast<char *>("x"));
    window->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(140))); // the same target: left alone
    EXPECT_EQ(PositionText(), "x");
    // Target 0 means that the pointer is over no link, which clears the field.
    window->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(0)));
    EXPECT_EQ(PositionText(), "");
}

// A new help window starts with an empty position field: the first link it is shown over is
// reported there, also the one the window before it reported last.
TEST_F(HelpSystemTest, ANewHelpWindowReportsTheLinkTheOldOneReportedLast) {
    helpEditMode = 1;
    Help()->helpWindow->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(140)));
    EXPECT_EQ(PositionText(), " Index =  140");
    // If the last target were kept outside the window, the new window would take 140 for the same
    // target and leave its field empty.
    delete kitHelpSystem;
    kitHelpSystem = nullptr;
    Help()->helpWindow->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(140)));
    EXPECT_EQ(PositionText(), " Index =  140");
}

// The walk needs neither a screen nor a window, so this test stands outside the fixture. The digit
// in a text is one more than the level: "2!Zu" is at level 1. '!' marks a closed chapter and '%'
// an open one.
TEST(HelpTree, ClosedChaptersHideTheirLevelsUntilAnotherOpensThem) {
    const char *texts[] = {"1%Oben",      "2!Zu",    "3unter zu",    "4tiefer", "5ganz tief",
                           "Ohne Ziffer", "2%Offen", "3unter offen", "0Null"};
    std::vector<HelpTreeEntry> entries;
    for (int16_t i = 0; i < 9; ++i)
        entries.push_back(HelpParseTreeEntry(int16_t(i + 1), texts[i]));
    EXPECT_EQ(entries[1].level, 1);
    EXPECT_EQ(entries[1].mark, '!');
    EXPECT_EQ(entries[1].title, "Zu");
    EXPECT_FALSE(entries[5].hasDigit);
    // Only level 0 starts open. "1%Oben" opens level 1, "2!Zu" keeps the levels below it shut, so
    // the places 2 to 4 are skipped, and "2%Offen" opens level 2 for place 7. An entry without a
    // digit is shown as well.
    bool open[10] = {true};
    EXPECT_EQ(HelpTreeWalk(entries, 0, open), (std::vector<size_t>{0, 1, 5, 6, 7, 8}));
    // From a later place with levels 0 to 4 open, the closed chapter still closes levels 2 to 4.
    bool wide[10] = {true, true, true, true, true};
    // The result holds places in the list, counted from 0, and not topic numbers.
    EXPECT_EQ(HelpTreeWalk(entries, 1, wide), (std::vector<size_t>{1, 5, 6, 7, 8}));
}

TEST_F(HelpSystemTest, TheTopicTreeOpensAChapterAndKeepsWhatIsInFront) {
    topics.texts = {{1, "1Start"},         {2, "1!Kapitel"}, {3, "2Seite im Kapitel"},
                    {4, "2!Unterkapitel"}, {5, "3Tief"},     {6, "Ohne Ziffer"},
                    {7, "1Ende"}};
    Help();
    auto *tree = new INDEX_WINDOW;
    windows->Add(tree);
    EXPECT_EQ(helpTopicsWindow, tree);
    // Topics 3 to 5 lie inside the closed chapter 2 and are left out; topic 6, without a digit, is
    // shown.
    EXPECT_EQ(tree->shown, (std::vector<int16_t>{1, 2, 6, 7}));
    UI_WINDOW_OBJECT *firstButton = tree->list->First();
    // The buttons and the numbers in shown run in step, the i-th button standing for shown[i]. The
    // lambda returns straight after the event, since going on to o->Next() could use a button that
    // is gone.
    auto pressTopic = [&](int16_t topic) {
        int i = 0;
        for (UI_WINDOW_OBJECT *o = tree->list->First(); o; o = o->Next(), ++i)
            if (tree->shown[size_t(i)] == topic) {
                tree->Event(UI_EVENT(CMD_OK, o)); // the list may be filled anew
                return;
            }
    };
    pressTopic(2);
    // Opening chapter 2 shows 3 and 4. Chapter 4 is closed itself, so topic 5 stays hidden until 4
    // is pressed.
    EXPECT_EQ(tree->shown, (std::vector<int16_t>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(tree->list->First(), firstButton); // the entries in front stay as they were
    EXPECT_EQ(currentHelpTopic, 2);
    pressTopic(4);
    EXPECT_EQ(tree->shown, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));
    // Chapter 4 is still open at this point, yet closing chapter 2 hides topic 5 too: a closed
    // chapter covers the deeper levels, whatever their own marks say.
    pressTopic(2);
    EXPECT_EQ(tree->shown, (std::vector<int16_t>{1, 2, 6, 7}));
    // The state is kept in the topic's text, as its second character, and so has returned to '!'.
    EXPECT_EQ(topics.texts[2], "1!Kapitel");
    // A page shows its topic.
    AddTextPage(7, "Ende");
    pressTopic(7);
    EXPECT_EQ(currentHelpTopic, 7);
    // The tree goes with the help window.
    windows->Subtract(Help()->helpWindow);
    EXPECT_EQ(helpTopicsWindow, nullptr);
}

TEST_F(HelpSystemTest, AnEditedTreeEntryKeepsItsLevelWithinTheOneBefore) {
    helpEditMode = 1;
    topics.texts = {{1, "1%Kapitel"}, {2, "2Seite"}, {3, "2Zweite"}};
    Help();
    struct Case {
        const char *name;
        int16_t topic;
        int level;
        bool chapter;
        const char *stored;
    };
    // The entry before topic 3 has digit 2, so a digit of 5 goes too deep and 2 is stored instead.
    // Level 0 is raised to 1. The first entry has none before it and can only be at 1, whatever
    // was asked for.
    const Case cases[] = {
        {"within the bound", 3, 2, false, "2Titel"},
        {"above the bound falls back", 3, 5, false, "2Titel"},
        {"below 1 becomes 1", 3, 0, true, "1!Titel"},
        {"the first entry", 1, 3, true, "1!Titel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case overwrites its topic, so both texts are put back for the next one.
        topics.texts[1] = "1%Kapitel";
        topics.texts[3] = "2Zweite";
        INDEX_EDIT edit(c.topic);
        dynamic_cast<UIW_INTEGER *>(edit.Get(385))->SetValue(int16_t(c.level));
        edit.Get(380)->Information(I_SET_TEXT, const_cast<char *>("Titel"));
        UI_WINDOW_OBJECT *chapter = edit.Get(384);
        // The check box is set through its status bit. A chapter is stored closed: the first entry
        // goes from "1%" to "1!".
        chapter->woStatus = uint16_t(c.chapter ? chapter->woStatus | WOS_SELECTED
                                               : chapter->woStatus & ~WOS_SELECTED);
        EXPECT_TRUE(edit.Apply());
        EXPECT_EQ(topics.texts[c.topic], c.stored);
    }
    // With the table full Apply() has to return false, so that the refusal doesn't look like a
    // stored entry.
    topics.full = true;
    INDEX_EDIT refused(3);
    EXPECT_FALSE(refused.Apply());
}

TEST_F(HelpSystemTest, ARightPressOnNoElementEditsThePageTitle) {
    helpEditMode = 1;
    Help();
    AddTextPage(50, "Seite");
    Show(50);
    // The only element ends 60 pixels below the page's top, so this point near the bottom hits
    // none. The dialog it opens takes the typed text and the Enter queued after it.
    RightClick(Page()->region.left + 300, Page()->region.bottom - 40);
    TypeText("Neuer Titel");
    screen.PushKey(0x1C0D);
    Show(50);
    EXPECT_STREQ(Page()->page.title, "Neuer Titel");
    EXPECT_EQ(Help()->helpWindow->text, "Neuer Titel");
    // The new title shows at once in the page and the window, but it still has to be saved.
    EXPECT_EQ(Page()->modified, 1);
}

TEST_F(HelpSystemTest, TheElementDialogMakesTextsAndPicturesFromImageFiles) {
    helpEditMode = 1;
    Help();
    GfxImage image;
    image.width = 6, image.height = 4;
    // DataSize() depends on the width and height, so these are set first. A byte holds two pixels:
    // 0x12 gives 1 and then 2, which the check of Pixel(1, 0) relies on.
    image.data.assign(image.DataSize(), 0x12);
    // The picture is written to the test's own folder, which is the current one, so the dialog
    // finds it by its bare name.
    ASSERT_EQ(GfxWritePcx("bild.pcx", image, nullptr), 0);
    hlp_element e(HELP_REC_TEXT);
    e.right = 49, e.bottom = 29;
    std::strcpy(e.text, "Text");
    // Control 20 can be used for a picture and 21 for a text; the other one is greyed at the time.
    auto greyed = [](UIW_WINDOW &w, uint16_t n) {
        return (w.Get(n)->woFlags & WOF_NON_SELECTABLE) != 0;
    };
    {
        // The dialog works on the element it is given, so e has to outlive it. The blocks close
        // one dialog before the next reads the element anew.
        TEXT_WINDOW w(&e);
        EXPECT_TRUE(w.loadError.empty()) << w.loadError;
        EXPECT_FALSE(w.picture);
        EXPECT_TRUE(greyed(w, 20));
        EXPECT_FALSE(greyed(w, 21));
        w.Event(UI_EVENT(12017)); // the picture option
        EXPECT_TRUE(w.picture);
        EXPECT_FALSE(greyed(w, 20));
        EXPECT_TRUE(greyed(w, 21));
        w.Get("NAME")->Information(I_SET_TEXT, const_cast<char *>("bild.pcx"));
        EXPECT_TRUE(w.Apply());
    }
    EXPECT_EQ(e.type, HELP_REC_PICTURE);
    EXPECT_STREQ(e.text, "bild.pcx");
    ASSERT_TRUE(e.HasPicture());
    EXPECT_EQ(e.image.width, 6);
    EXPECT_EQ(e.image.Pixel(1, 0), 2);
    EXPECT_TRUE(e.Storable());
    {
        TEXT_WINDOW w(&e);
        EXPECT_TRUE(w.picture);
        w.Get("NAME")->Information(I_SET_TEXT, const_cast<char *>("fehlt.pcx"));
        // Apply() succeeds even though the file is missing. The failure shows only in the element,
        // which then has no picture.
        EXPECT_TRUE(w.Apply());
    }
    EXPECT_FALSE(e.HasPicture()); // an image that can't be read is no picture, and not saved
    EXPECT_FALSE(e.Storable());
    {
        TEXT_WINDOW w(&e);
        w.Event(UI_EVENT(12016)); // the text option
        auto *colours = dynamic_cast<UIW_WINDOW *>(w.Get(550));
        ASSERT_NE(colours, nullptr);
        UI_WINDOW_OBJECT *item = colours->First();
        // Four steps from the first item lead to the fifth. The items count from 0, so this is
        // colour 4.
        for (int i = 0; i < 4; ++i)
            item = item->Next();
        colours->SetCurrent(item);
        dynamic_cast<UIW_INTEGER *>(w.Get(552))->SetValue(20);
        EXPECT_TRUE(w.Apply());
    }
    EXPECT_EQ(e.type, HELP_REC_TEXT);
    EXPECT_EQ(e.colour, 4);
    EXPECT_EQ(e.lineHeight, 20);
}

TEST_F(HelpSystemTest, TheTopicsCommandOpensTheTreeOnceAndBringsItBack) {
    topics.texts = {{1, "1Start"}, {2, "1Zweite"}};
    Help();
    AddTextPage(2, "Zwei");
    Show(2);
    HELP_WINDOW *window = Help()->helpWindow;
    window->Event(UI_EVENT(CMD_HELP_TOPICS));
    ASSERT_NE(helpTopicsWindow, nullptr);
    INDEX_WINDOW *tree = helpTopicsWindow;
    EXPECT_EQ(windows->Front(), tree);
    EXPECT_GE(windows->Index(window), 0); // the help window stays on the screen
    // The tree selects the topic shown.
    EXPECT_NE(tree->list->Last()->woStatus & WOS_SELECTED, 0);
    // Adding the window again brings it in front of the tree, so that the second command has
    // something to bring back.
    windows->Add(window);
    window->Event(UI_EVENT(CMD_HELP_TOPICS));
    // The same pointer means that the open tree was used again and no second one was made.
    EXPECT_EQ(helpTopicsWindow, tree);
    EXPECT_EQ(windows->Front(), tree);
}

} // namespace
