// The pull-down bar, the position-info area and the close button on the headless screen.
#include "app/loader_tables.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "ui/close_button.h"
#include "ui/field_state.h"
#include "ui/position_info.h"
#include "ui/pull_down_bar.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr RAW_CODE enterKey = 0x1C0D;

// A status bar that says when it is deleted.
int deletedBars = 0;
struct CountedBar : UIW_STATUS_BAR {
    ~CountedBar() override { ++deletedBars; }
};

// A window that records the program commands it is handed.
struct Recorder : UIW_WINDOW {
    Recorder(uint16_t advanced = 0) : UIW_WINDOW(100, 100, 300, 200, WOF_BORDER, advanced) {}
    EVENT_TYPE Event(const UI_EVENT &event) override {
        if (event.type >= 10000) {
            commands.push_back(event.type);
            return event.type;
        }
        return UIW_WINDOW::Event(event);
    }
    std::vector<EVENT_TYPE> commands;
};

struct Bars : ::testing::Test {
    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;

    void SetUp() override {
        SetCurrentScreen(&screen);
        InstallLoaderTables();
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        deletedBars = 0;
    }
    void TearDown() override {
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    std::vector<EVENT_TYPE> Queued() {
        std::vector<EVENT_TYPE> out;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.push_back(e.type);
        return out;
    }
    UIW_STATUS_BAR *WindowStatusBar(UIW_WINDOW *w) {
        for (UI_ELEMENT *e = w->support.First(); e; e = e->Next())
            if (static_cast<UI_WINDOW_OBJECT *>(e)->IsA(ID_STATUS_BAR))
                return static_cast<UIW_STATUS_BAR *>(e);
        return nullptr;
    }
};

TEST_F(Bars, BarsLoadWithTheirMenuAndStatusBarAndFindThroughBoth) {
    auto *w = new UIW_WINDOW("CONTROLS_BARS", storage.get());
    ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
    windows->Add(w);
    auto *file = dynamic_cast<UIW_PULL_DOWN_BAR *>(w->Get(970));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsA(2106));
    EXPECT_TRUE(file->IsA(ID_BUTTON));
    EXPECT_EQ(file->menu->Count(), 2);
    EXPECT_NE(file->menu->woFlags & WOF_NO_QUICK_HELP, 0);
    EXPECT_EQ(file->statusBar->userStatus, 1);
    EXPECT_EQ(file->Find(970), file);
    EXPECT_EQ(file->Find(972)->text, "&Laden");
    EXPECT_EQ(file->Find("FILE_LOAD_1"), file->Find(975));
    EXPECT_NE(file->Find(975), nullptr);
    EXPECT_EQ(file->Information(I_GET_MENU, nullptr), file->menu);
    // The bar is as wide as its text and two cells.
    EXPECT_EQ(file->region.Width(), display->TextWidth("Datei", 2) + 2 * display->cellWidth);
    // The area sets the bars side by side.
    auto *help = w->Get(980);
    EXPECT_EQ(help->region.left, file->region.right + 3);
}

TEST_F(Bars, EnterSendsTheValueOfAnEmptyBarAtTheFrontOrOpensTheMenuBelow) {
    auto *w = new UIW_WINDOW("CONTROLS_BARS", storage.get());
    windows->Add(w);
    auto *file = static_cast<UIW_PULL_DOWN_BAR *>(w->Get(970));
    auto *help = static_cast<UIW_PULL_DOWN_BAR *>(w->Get(980));
    events->Put(UI_EVENT(777));
    help->Event(UI_EVENT(KIT_EVENT_KEY, enterKey));
    EXPECT_EQ(Queued(), (std::vector<EVENT_TYPE>{10199, 777}));
    EXPECT_FALSE(help->menu->Shown());
    file->Event(UI_EVENT(KIT_EVENT_KEY, enterKey));
    ASSERT_TRUE(file->menu->Shown());
    EXPECT_EQ(file->menu->region.left, file->region.left);
    EXPECT_EQ(file->menu->region.top, file->region.bottom + 1);
    EXPECT_TRUE(Queued().empty());
    file->menu->Event(UI_EVENT(KIT_EVENT_KEY, enterKey));
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10101});
}

TEST_F(Bars, ACurrentBarBringsItsStatusBarAndTheOldOneIsDeletedUnlessOwned) {
    struct Case {
        const char *what;
        uint16_t userStatus;
        int deleted;
    } cases[] = {{"a window's own status bar", 0, 1}, {"one that a bar owns", 1, 0}};
    for (const Case &c : cases) {
        deletedBars = 0;
        auto *w = new UIW_WINDOW(0, 0, 400, 300, WOF_BORDER);
        auto *old = new CountedBar;
        old->userStatus = c.userStatus;
        w->AddSupport(old);
        auto *bar = new UIW_PULL_DOWN_BAR(10, 10, "&Datei");
        auto *field = new UIW_BUTTON(10, 40, 80, "x", BTF_NO_TOGGLE);
        w->AddObject(field);
        w->AddObject(bar);
        windows->Add(w);
        UI_REGION place = old->region;
        KitSetCurrent(w, bar);
        EXPECT_EQ(WindowStatusBar(w), bar->statusBar) << c.what;
        EXPECT_EQ(bar->statusBar->region, place) << c.what;
        EXPECT_EQ(deletedBars, c.deleted) << c.what;
        // Becoming current again changes nothing.
        KitSetCurrent(w, field);
        KitSetCurrent(w, bar);
        EXPECT_EQ(w->support.Count(), 1) << c.what;
        windows->Close(w);
        if (c.userStatus == 1) delete old;
    }
}

// A bar's row that holds less than the row it replaces still takes the whole place, so that
// nothing of the old row stays on the screen above it, and the window's inside stays as it was.
TEST_F(Bars, AnEmptierRowTakesTheWholePlaceOfTheOneItReplaces) {
    auto *w = new UIW_WINDOW(0, 0, 400, 300, WOF_BORDER);
    auto *old = new UIW_STATUS_BAR;
    old->AddObject(new UIW_BUTTON(4, 2, 60, "Neu", BTF_NO_TOGGLE));
    old->Last()->relative.bottom = 27; // a tall button: the row is 31 pixels high
    w->AddSupport(old);
    auto *bar = new UIW_PULL_DOWN_BAR(10, 10, "&Datei");
    w->AddObject(bar);
    windows->Add(w);
    const UI_REGION place = old->region;
    const UI_REGION inside = w->ClientRegion();
    ASSERT_EQ(place.Height(), 31);
    KitSetCurrent(w, bar);
    ASSERT_EQ(WindowStatusBar(w), bar->statusBar);
    EXPECT_EQ(bar->statusBar->region, place);
    EXPECT_EQ(w->ClientRegion(), inside);
    windows->Close(w);
}

// A bar sized to its text ends before the next bar of its line, so that its highlight leaves
// the next bar's text alone; the last bar keeps its width.
TEST_F(Bars, ABarEndsBeforeTheNextOneOfItsLine) {
    auto *w = new UIW_WINDOW(0, 0, 400, 300, WOF_BORDER);
    auto *first = new UIW_PULL_DOWN_BAR(0, 0, "&Werkzeuge");
    auto *second = new UIW_PULL_DOWN_BAR(40, 0, "&Material");
    w->AddObject(first);
    w->AddObject(second);
    windows->Add(w);
    const int wide = display->TextWidth("Werkzeuge", 2) + 2 * display->cellWidth;
    ASSERT_GT(wide, 40);
    EXPECT_EQ(first->region.right, second->region.left - 1);
    EXPECT_EQ(second->region.Width(), display->TextWidth("Material", 2) + 2 * display->cellWidth);
    windows->Close(w);
}

// A bar switched off while it holds the focus hands the focus to the next bar; the list
// requests reach the pop-up menu.
TEST_F(Bars, ASwitchedOffCurrentBarHandsTheFocusOn) {
    auto *w = new UIW_WINDOW("CONTROLS_BARS", storage.get());
    ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
    windows->Add(w);
    auto *file = dynamic_cast<UIW_PULL_DOWN_BAR *>(w->Get(970));
    ASSERT_NE(file, nullptr);
    auto *area = dynamic_cast<UIW_WINDOW *>(file->parent);
    ASSERT_NE(area, nullptr);
    KitSetCurrent(area, file);
    ASSERT_EQ(area->Current(), file);
    DisableField(file);
    EXPECT_TRUE(file->woFlags & WOF_NON_SELECTABLE);
    EXPECT_NE(area->Current(), file);
    EXPECT_NE(area->Current(), nullptr);
    EnableField(file);
    EXPECT_FALSE(file->woFlags & WOF_NON_SELECTABLE);
    // A bar that is not current keeps the focus where it is.
    UI_WINDOW_OBJECT *current = area->Current();
    DisableField(file);
    EXPECT_EQ(area->Current(), current);
    windows->Close(w);
}

TEST_F(Bars, CloseButtonSendsCloseOrTheCloseRequest) {
    for (uint16_t advanced : {uint16_t(0), WOAF_CLOSE_REQUEST}) {
        auto *w = new Recorder(advanced);
        auto *close = new UIW_CLOSE_BUTTON(0, 0, 280);
        w->AddObject(close);
        windows->Add(w);
        EXPECT_EQ(close->numberID, uint16_t(-22));
        EXPECT_EQ(close->stringID, "NUMID_CLOSE");
        EXPECT_EQ(close->region.Width(), close->region.Height()); // a square at the right end
        EXPECT_EQ(close->region.right, w->ClientRegion().left + 279);
        UI_POSITION p{int16_t(close->region.left + 3), int16_t(close->region.top + 3)};
        // A command posted while the button is held reaches the window manager.
        events->Put(UI_EVENT(12345));
        events->Put(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT, p));
        events->Put(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE, p));
        windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, p));
        EXPECT_EQ(w->commands, std::vector<EVENT_TYPE>{12345});
        EVENT_TYPE expected = advanced ? KIT_EVENT_WINDOW_CLOSE_REQUEST : KIT_EVENT_CLOSE;
        EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{expected}) << advanced;
        windows->Close(w);
    }
}

// The window that holds the button decides, not the window on the screen around it.
TEST_F(Bars, TheCloseButtonsOwnWindowDecidesWhatItSends) {
    struct Case {
        uint16_t outer, inner;
        EVENT_TYPE sent;
    } cases[] = {{WOAF_CLOSE_REQUEST, 0, KIT_EVENT_CLOSE},
                 {0, WOAF_CLOSE_REQUEST, KIT_EVENT_WINDOW_CLOSE_REQUEST}};
    for (const Case &c : cases) {
        auto *outer = new Recorder(c.outer);
        auto *inner = new UIW_WINDOW(0, 0, 280, 40, 0, c.inner);
        auto *close = new UIW_CLOSE_BUTTON(0, 0, 200);
        inner->AddObject(close);
        outer->AddObject(inner);
        windows->Add(outer);
        EXPECT_EQ(close->value, c.sent) << c.outer << " " << c.inner;
        windows->Close(outer);
    }
}

TEST_F(Bars, PositionAreaLeavesTabToItsParentAndLaysOutAddedControls) {
    auto *w = new UIW_WINDOW("CONTROLS_BARS", storage.get());
    windows->Add(w);
    auto *area = static_cast<UIW_POS_INFO *>(w->Get(960));
    EXPECT_EQ(area->hotKey, 0xFF);
    EXPECT_EQ(area->Event(UI_EVENT(KIT_EVENT_KEY, 0x0F09)), S_UNKNOWN);
    auto *extra = new UIW_BUTTON(0, 0, 50, "X", BTF_NO_TOGGLE);
    area->Event(UI_EVENT(KIT_EVENT_ADD_OBJECT, extra));
    EXPECT_EQ(area->Index(extra), 2);
    EXPECT_EQ(extra->region.left, w->Get(980)->region.right + 3);
}

} // namespace
