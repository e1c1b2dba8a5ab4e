// Icons from the resource file, the hot keys of ordinary buttons, and the pull-down bar's edit
// mode and display change, on the headless screen.
#include "app/loader_tables.h"
#include "platform/gfx/draw.h"
#include "platform/kit/bars.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/group.h"
#include "platform/kit/icon.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "ui/pull_down_bar.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr RAW_CODE enterKey = 0x1C0D;

struct Kit : ::testing::Test {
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
    }
    void TearDown() override {
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    UIW_WINDOW *Open(const char *name) {
        auto *w = new UIW_WINDOW(name, storage.get());
        EXPECT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
        windows->Add(w);
        return w;
    }
    // Runs a script through the keyboard device and the window manager; answers the program
    // commands that went by.
    std::vector<EVENT_TYPE> Run(const std::string &script) {
        std::string error;
        EXPECT_TRUE(screen.AddScript(script, &error)) << error;
        std::vector<EVENT_TYPE> commands;
        UI_EVENT e;
        while (!screen.ScriptDone() || events->Get(e, Q_NO_BLOCK | Q_NO_DESTROY) == KIT_GET_OK) {
            if (events->Get(e, Q_NO_BLOCK) != KIT_GET_OK) continue;
            if (e.type >= 10000) commands.push_back(e.type);
            windows->Event(e);
        }
        return commands;
    }
    std::vector<EVENT_TYPE> Queued() {
        std::vector<EVENT_TYPE> out;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.push_back(e.type);
        return out;
    }
};

TEST_F(Kit, IconLoadsItsPictureFromTheResourceFileAndDrawsItWithItsTitle) {
    UIW_WINDOW *w = Open("KIT_HOTKEYS");
    auto *icon = dynamic_cast<UIW_ICON *>(w->Get(50));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->searchID, ID_ICON);
    ASSERT_EQ(icon->bitmap.width, 6);
    ASSERT_EQ(icon->bitmap.height, 4);
    // The icon takes the size of its picture and title, not the stored region.
    int titleWidth = display->TextWidth("Info", icon->font);
    EXPECT_EQ(icon->region.Width(), std::max(6, titleWidth));
    EXPECT_GT(icon->region.Height(), 4 + display->TextHeight("Info", icon->font));
    int left = icon->region.left + (icon->region.Width() - 6) / 2, top = icon->region.top;
    EXPECT_EQ(GfxGetPixel(left + 1, top), 12);
    EXPECT_EQ(GfxGetPixel(left + 2, top + 1), 1);
    // Transparent pixels leave the window's face.
    EXPECT_EQ(GfxGetPixel(left, top), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(left + 1, top + 1), KIT_LIGHT_GREY);
    // A picture that is not there leaves an empty icon, and the window loads whole.
    auto *missing = dynamic_cast<UIW_ICON *>(w->Get(51));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->bitmap.Empty());
    // Icons never take the focus: Tab goes from the name field to the check box.
    w->Event(UI_EVENT(KIT_EVENT_KEY, 0x0F00));
    EXPECT_NE(w->Current(), icon);
    EXPECT_NE(w->Current(), missing);
}

TEST_F(Kit, DamagedPicturesAreRefusedWhole) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"a whole 2 x 1 picture", {2, 0, 1, 0, 3, 4}, true},
        {"pixels missing", {2, 0, 1, 0, 3}, false},
        {"no height", {2, 0}, false},
        {"zero width", {0, 0, 1, 0}, false},
        {"far too wide", {0xFF, 0xFF, 1, 0, 1}, false},
    };
    for (const Case &c : cases) {
        ZIL_STORAGE_WRITER writer;
        std::string error;
        ASSERT_TRUE(writer.Add(ZIL_DIRECTORY_BITMAP, "bild", 0, ZIL_CLASS_IMAGE, c.bytes, &error));
        std::vector<uint8_t> file = writer.Build();
        ZIL_STORAGE s(file.data(), file.size());
        KIT_BITMAP bitmap;
        EXPECT_EQ(KitLoadBitmap(&s, "bild", &bitmap), c.ok) << c.what;
        EXPECT_EQ(bitmap.Empty(), !c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(bitmap.pixels, (std::vector<uint8_t>{3, 4})) << c.what;
        }
    }
}

TEST_F(Kit, ButtonsShowTheirHotKeyUnderlinedWithoutTheMark) {
    UIW_WINDOW *w = Open("KIT_HOTKEYS");
    UI_WINDOW_OBJECT *ok = w->Get(10001);
    // The text "&Ja" is drawn as "Ja" centred, with the J underlined on the text's last line.
    int width = display->TextWidth("Ja", ok->font);
    int left = ok->region.left + (ok->region.Width() - width) / 2;
    int lineHeight = display->TextHeight("Mg", ok->font);
    int top = ok->region.top + (ok->region.Height() - lineHeight) / 2;
    int jWidth = display->TextWidth("J", ok->font);
    for (int x = left; x < left + jWidth; ++x)
        EXPECT_EQ(GfxGetPixel(x, top + lineHeight - 1), KIT_BLACK) << x;
    EXPECT_NE(GfxGetPixel(left + jWidth + 1, top + lineHeight - 1), KIT_BLACK);
}

TEST_F(Kit, ScriptedAltLettersPressTheButtonsOfTheCurrentWindow) {
    events->Add(new UID_KEYBOARD);
    UIW_WINDOW *w = Open("KIT_HOTKEYS");
    UI_WINDOW_OBJECT *grid = w->Get(54);
    // Alt+R ticks the check box inside the group and gives it the focus; Alt+G finds only a
    // greyed button and does nothing; Alt+P presses the tool bar's button; Alt+N the Cancel
    // button; a letter without a button goes to the current field, which ignores it.
    EXPECT_TRUE(Run("key 0x1300\n").empty());
    EXPECT_NE(grid->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(w->Current(), w->Get(53));
    EXPECT_EQ(static_cast<UIW_WINDOW *>(w->Get(53))->Current(), grid);
    std::vector<EVENT_TYPE> commands = Run("key 0x2200\nkey 0x1900\nkey 0x1600\nkey 0x3100\n");
    EXPECT_EQ(commands, (std::vector<EVENT_TYPE>{10160, 10002}));
    EXPECT_EQ(w->Current(), w->Get(10002));
    // A second Alt+R clears the box again.
    Run("key 0x1300\n");
    EXPECT_EQ(grid->woStatus & WOS_SELECTED, 0);
}

TEST_F(Kit, AltLettersGoToTheFrontWindowOnly) {
    events->Add(new UID_KEYBOARD);
    Open("KIT_HOTKEYS");
    auto *front = new UIW_WINDOW(300, 300, 200, 100, WOF_BORDER);
    front->AddObject(new UIW_BUTTON(10, 10, 80, "&Abbruch", BTF_NO_TOGGLE | BTF_SEND_MESSAGE, 0,
                                    nullptr, 10777));
    windows->Add(front);
    // Alt+J is the dialog's OK button, but the dialog is not in front.
    EXPECT_EQ(Run("key 0x2400\nkey 0x1E00\n"), std::vector<EVENT_TYPE>{10777});
}

TEST_F(Kit, PullDownBarInEditModeOnlyPicksItselfAndAGreyedBarRefusesThePress) {
    auto *w = new UIW_WINDOW(0, 0, 400, 300, WOF_BORDER);
    auto *bar = new UIW_PULL_DOWN_BAR(10, 10, "&Datei", 10150);
    bar->menu->AddObject(new UIW_POP_UP_ITEM("&Neu", 0, 10101));
    w->AddObject(bar);
    windows->Add(w);
    UI_POSITION p{int16_t(bar->region.left + 2), int16_t(bar->region.top + 2)};
    UI_EVENT press(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, p);
    struct Case {
        const char *what;
        uint16_t status, flags;
        bool opens;
    } cases[] = {
        {"a plain bar", 0, 0, true},
        {"a bar in edit mode", WOS_EDIT_MODE, 0, false},
        {"a greyed bar", 0, WOF_NON_SELECTABLE, false},
    };
    for (const Case &c : cases) {
        bar->woStatus = uint16_t((bar->woStatus & ~WOS_EDIT_MODE) | c.status);
        bar->woFlags = uint16_t((bar->woFlags & ~WOF_NON_SELECTABLE) | c.flags);
        bar->Event(press);
        EXPECT_EQ(bar->menu->Shown(), c.opens) << c.what;
        EXPECT_TRUE(Queued().empty()) << c.what;
        bar->menu->Close();
    }
}

TEST_F(Kit, DisplayChangeSizesTheBarAndItsOpenMenuAgain) {
    auto *w = new UIW_WINDOW(0, 0, 400, 300, WOF_BORDER);
    auto *bar = new UIW_PULL_DOWN_BAR(10, 10, "&Datei");
    auto *item = new UIW_POP_UP_ITEM("&Neu", 0, 10101);
    bar->menu->AddObject(item);
    w->AddObject(bar);
    windows->Add(w);
    bar->Event(UI_EVENT(KIT_EVENT_KEY, enterKey));
    ASSERT_TRUE(bar->menu->Shown());
    UI_REGION menuBefore = bar->menu->region;
    int barWidth = bar->region.Width();
    // The display's cell grows and the item's text gets longer.
    display->cellWidth = int16_t(display->cellWidth + 4);
    item->text = "&Neu aus einer Vorlage mit langem Namen";
    bar->Event(UI_EVENT(KIT_EVENT_DISPLAY_CHANGED));
    EXPECT_EQ(bar->region.Width(), barWidth + 8);
    ASSERT_TRUE(bar->menu->Shown());
    EXPECT_EQ(bar->menu->region.left, menuBefore.left);
    EXPECT_EQ(bar->menu->region.top, menuBefore.top);
    EXPECT_GT(bar->menu->region.Width(), menuBefore.Width());
    EXPECT_GE(item->region.right, item->region.left + item->Width() - 1);
    // A closed menu is left alone until it opens.
    bar->menu->Close();
    EXPECT_EQ(bar->Event(UI_EVENT(KIT_EVENT_DISPLAY_CHANGED)), KIT_EVENT_DISPLAY_CHANGED);
    EXPECT_FALSE(bar->menu->Shown());
}

} // namespace
