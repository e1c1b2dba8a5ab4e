// The program's tool-bar buttons on the headless screen: loading through the object table, the
// status texts of the undo, redo and recent-file buttons, the tool button's own colours and the
// state pictures of the SBUTTONs with their shared lifetime.
#include "../../document/temp_dir.h"
#include "document/undo.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/bars.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/png.h"
#include "support/kit_session.h"
#include "ui/pull_down_bar.h"
#include "ui/status_line.h"
#include "ui/tool_buttons.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A status line that records what it is asked to show.
struct RecordingLine : STB {
    EVENT_TYPE Event(const UI_EVENT &event) override {
        if (event.type == EV_STATUS_TEXT) {
            const char *t = static_cast<const char *>(event.data);
            shown.push_back(t ? t : "<null>");
            return event.type;
        }
        return STB::Event(event);
    }
    void *Information(int16_t request, void *data, int16_t objectID = 0) override {
        if (request == STB_SHOW_ID && data) {
            shown.push_back("help " + std::to_string(*static_cast<const int16_t *>(data)));
            return nullptr;
        }
        return STB::Information(request, data, objectID);
    }
    std::vector<std::string> shown;
};

struct ToolButtons : ::testing::Test {
    KitSession kit;
    TempDir dir;
    RecordingLine line;
    UIW_WINDOW *w = nullptr;

    void SetUp() override {
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        statusLine = &line;
        w = new UIW_WINDOW("KIT_TOOL_BUTTONS", kit.storage);
        ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
        kit.windows->Add(w);
    }
    void TearDown() override {
        kit.windows->Close(w);
        statusLine = nullptr;
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    UI_WINDOW_OBJECT *Button(uint16_t number) {
        UI_WINDOW_OBJECT *o = w->Get(number);
        EXPECT_NE(o, nullptr) << number;
        return o;
    }
    UI_POSITION Centre(UI_WINDOW_OBJECT *o) {
        return UI_POSITION{int16_t((o->region.left + o->region.right) / 2),
                           int16_t((o->region.top + o->region.bottom) / 2)};
    }
    void MoveOver(UI_WINDOW_OBJECT *o) {
        kit.windows->Event(UI_EVENT(KIT_EVENT_MOUSE, 0, Centre(o)));
    }
    void Click(UI_WINDOW_OBJECT *o) {
        kit.windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, Centre(o)));
        kit.windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE, Centre(o)));
    }
    // Takes the queued events; the undo command takes the last step back as the main window
    // would, and status texts reach the status line.
    std::vector<EVENT_TYPE> Dispatch() {
        std::vector<EVENT_TYPE> out;
        UI_EVENT e;
        while (kit.events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK) {
            out.push_back(e.type);
            if (e.type == 10201) undoBuffer.Drop();
            if (e.type == EV_STATUS_TEXT) line.Event(e);
        }
        return out;
    }
};

TEST_F(ToolButtons, EveryButtonLoadsThroughTheTableAsAKitButton) {
    struct Case {
        uint16_t number;
        int16_t classNumber;
        EVENT_TYPE value;
    } cases[] = {{80, ID_UNDO_BUTTON, 10201},
                 {82, ID_REDO_BUTTON, 10202},
                 {84, ID_FLOAD_BUTTON, 10109},
                 {86, ID_TBUTTON, 12001},
                 {87, ID_SBUTTON, 12002}};
    for (const Case &c : cases) {
        auto *b = dynamic_cast<UIW_BUTTON *>(Button(c.number));
        ASSERT_NE(b, nullptr) << c.number;
        EXPECT_EQ(b->searchID, c.classNumber) << c.number;
        EXPECT_TRUE(b->IsA(ID_BUTTON)) << c.number;
        EXPECT_EQ(b->value, c.value) << c.number;
    }
    // Pressing is the kit's: the value goes out as a command.
    Click(Button(86));
    EXPECT_EQ(Dispatch(), std::vector<EVENT_TYPE>{12001});
}

TEST_F(ToolButtons, RecentFileButtonShowsItsPathOrItsHelpText) {
    auto *recent = dynamic_cast<FLOAD_BUTTON *>(Button(84));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->FilePath(), nullptr);
    MoveOver(recent);
    const char path[] = "C:\\ZEICH\\FLUEGEL.J8";
    recent->SetFilePath(path);
    MoveOver(recent);
    EXPECT_EQ(line.shown, (std::vector<std::string>{"help 85", path}));
    EXPECT_EQ(recent->FilePath(), path);
    // A drag over it is no resting pointer.
    kit.windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT, Centre(recent)));
    EXPECT_EQ(line.shown.size(), 2u);
}

TEST_F(ToolButtons, UndoButtonDescribesTheNextStepUntilTheBufferIsEmpty) {
    UI_WINDOW_OBJECT *undo = Button(80), *redo = Button(82);
    MoveOver(undo);
    MoveOver(redo);
    EXPECT_EQ(line.shown, (std::vector<std::string>{"help 81", "help 83"}));
    line.shown.clear();
    undoBuffer.Add("Verschieben", 1);
    undoBuffer.Add("Drehen", 1);
    MoveOver(undo);
    ASSERT_EQ(line.shown.size(), 1u);
    EXPECT_EQ(line.shown[0], "undo #2 : Drehen");
    line.shown.clear();
    // Each release sends the command and then the text of the step that is next by then.
    Click(undo);
    EXPECT_EQ(Dispatch(), (std::vector<EVENT_TYPE>{10201, EV_STATUS_TEXT}));
    EXPECT_EQ(line.shown, std::vector<std::string>{"undo #1 : Verschieben"});
    Click(undo);
    Dispatch();
    EXPECT_EQ(line.shown.back(), "") << "the last step taken back clears the line";
    EXPECT_EQ(undoBuffer.First(), nullptr);
}

TEST_F(ToolButtons, ToolButtonHasADarkFaceWhenSelectedAndAKitButtonDoesNot) {
    auto *tool = static_cast<UIW_BUTTON *>(Button(86));
    auto *plain = new UIW_BUTTON(10, 60, 60, "Kit", BTF_NO_TOGGLE);
    w->AddObject(plain);
    struct Case {
        UIW_BUTTON *button;
        uint16_t status;
        uint16_t face;
    } cases[] = {{tool, 0, KIT_LIGHT_GREY},
                 {tool, WOS_SELECTED, KIT_DARK_GREY},
                 {plain, WOS_SELECTED, KIT_LIGHT_GREY}};
    for (const Case &c : cases) {
        c.button->woStatus = uint16_t((c.button->woStatus & ~WOS_SELECTED) | c.status);
        c.button->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        EXPECT_EQ(GfxGetPixel(c.button->region.left + 4, c.button->region.top + 4), c.face)
            << c.button->text << " " << c.status;
        EXPECT_EQ(c.button->btStatus & BTS_DEPRESSED, c.status ? BTS_DEPRESSED : 0);
    }
}

TEST_F(ToolButtons, StateButtonDrawsItsPictureInTheCorner) {
    auto *heat = static_cast<SBUTTON *>(Button(87));
    ASSERT_NE(statusButtonImages.up, nullptr);
    ASSERT_NE(statusButtonImages.down, nullptr);
    EXPECT_EQ(statusButtonImages.useCount, 2);
    const UI_REGION &r = heat->region;
    // Up: "S1" (an open black square) with its corner at (right - 8, bottom - 8).
    EXPECT_EQ(GfxGetPixel(r.right - 8, r.bottom - 8), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(r.right - 4, r.bottom - 4), KIT_BLACK);
    EXPECT_NE(GfxGetPixel(r.right - 6, r.bottom - 6), 14);
    // Pressed: "S2" one pixel further right and down, filled yellow.
    heat->woStatus |= WOS_SELECTED;
    heat->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    EXPECT_EQ(GfxGetPixel(r.right - 7, r.bottom - 7), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(r.right - 5, r.bottom - 5), 14);
    EXPECT_EQ(GfxGetPixel(r.right - 3, r.bottom - 3), KIT_BLACK);
    // Without "S2" a pressed button shows "S1".
    KIT_BITMAP *down = statusButtonImages.down;
    statusButtonImages.down = nullptr;
    heat->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    EXPECT_EQ(GfxGetPixel(r.right - 8, r.bottom - 8), KIT_BLACK);
    EXPECT_NE(GfxGetPixel(r.right - 5, r.bottom - 5), 14);
    statusButtonImages.down = down;
}

TEST_F(ToolButtons, PicturesLiveFromTheFirstStateButtonToTheLast) {
    ASSERT_EQ(statusButtonImages.useCount, 2);
    auto *bar = static_cast<UIW_TOOL_BAR *>(w->Get(87)->parent);
    UI_WINDOW_OBJECT *heat = w->Get(87), *motor = w->Get(88);
    bar->SubtractObject(heat);
    delete heat;
    EXPECT_EQ(statusButtonImages.useCount, 1);
    EXPECT_NE(statusButtonImages.up, nullptr) << "one button is left";
    bar->SubtractObject(motor);
    delete motor;
    EXPECT_EQ(statusButtonImages.useCount, 0);
    EXPECT_EQ(statusButtonImages.up, nullptr);
    EXPECT_EQ(statusButtonImages.down, nullptr);
    // A new one loads them again.
    auto *again = new SBUTTON(0, 0, 40, "Neu", BTF_NO_TOGGLE, 12004);
    EXPECT_NE(statusButtonImages.up, nullptr);
    EXPECT_NE(statusButtonImages.down, nullptr);
    delete again;
    EXPECT_EQ(statusButtonImages.up, nullptr);
}

TEST_F(ToolButtons, SnapshotOfTheToolBar) {
    Button(86)->woStatus |= WOS_SELECTED;
    Button(88)->woStatus |= WOS_SELECTED;
    w->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    std::filesystem::path dir = std::filesystem::path(J8_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteSurfacePng((dir / "tool_buttons.png").string(), *GfxScreen(), &error))
        << error;
    EXPECT_EQ(GfxGetPixel(Button(86)->region.left + 4, Button(86)->region.top + 4), KIT_DARK_GREY);
}

} // namespace

// The tool buttons of several rows: one tool is active. Choosing another releases the old one
// first (its value, now unselected, at the front of the queue), also in a row that is not shown;
// a second press keeps a tool, the toggling draw button is released by it, and reports its press.
TEST_F(ToolButtons, OneToolOfAllRowsIsActiveAndTheOldOneIsReleasedFirst) {
    struct Sent {
        EVENT_TYPE type;
        void *data;
        RAW_CODE raw;
        bool selected;
        bool operator==(const Sent &) const = default;
    };
    auto sent = [&] {
        std::vector<Sent> out;
        UI_EVENT e;
        while (kit.events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK) {
            auto *o = static_cast<UI_WINDOW_OBJECT *>(e.data);
            out.push_back({e.type, e.data, e.rawCode, o && (o->woStatus & WOS_SELECTED)});
        }
        return out;
    };
    const uint16_t tool = BTF_SEND_MESSAGE | TBF_TOOL;
    auto *tools = new UIW_WINDOW(0, 0, 400, 300, WOF_BORDER);
    auto *row = new UIW_STATUS_BAR;
    auto *select = new TBUTTON(4, 2, 60, "Auswahl", tool, 12205);
    auto *direction = new TBUTTON(70, 2, 60, "Richtung", tool, 12213);
    auto *draw = new TBUTTON(140, 2, 60, "Zeichnen",
                             BTF_SEND_MESSAGE | TBF_TOOL_TOGGLE | TBF_REPORT_PRESS, 12218);
    for (TBUTTON *b : {select, direction, draw})
        row->AddObject(b);
    tools->AddSupport(row);
    auto *bar = new UIW_PULL_DOWN_BAR(10, 10, "&Werkzeuge");
    auto *way = new TBUTTON(4, 2, 60, "Weg", tool, 12225);
    bar->statusBar->AddObject(way);
    tools->AddObject(bar);
    kit.windows->Add(tools);
    select->woStatus |= WOS_SELECTED;
    way->woStatus |= WOS_SELECTED; // left so in the hidden row
    sent();

    Click(direction);
    std::vector<Sent> got = sent();
    ASSERT_EQ(got.size(), 3u);
    const std::vector<Sent> released{{12225, way, 0, false}, {12205, select, 0, false}};
    std::vector<Sent> first{got[0], got[1]};
    if (first[0].type == 12205) std::swap(first[0], first[1]);
    EXPECT_TRUE(first == released);
    EXPECT_TRUE(got[2] == (Sent{12213, direction, 0, true}));
    // A second press keeps the tool, so that the tool sees a double click.
    Click(direction);
    got = sent();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0] == (Sent{12213, direction, 0, true}));

    // The draw button reports the press, then takes the tool on the release.
    kit.windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, Centre(draw)));
    got = sent();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, 12218);
    EXPECT_EQ(got[0].raw, RAW_CODE(KIT_EVENT_LEFT_DOWN));
    kit.windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE, Centre(draw)));
    got = sent();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] == (Sent{12213, direction, 0, false}));
    EXPECT_TRUE(got[1] == (Sent{12218, draw, 0, true}));
    // Its second press leaves the drawing tools.
    Click(draw);
    got = sent();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].raw, RAW_CODE(KIT_EVENT_LEFT_DOWN));
    EXPECT_TRUE(got[1] == (Sent{12218, draw, 0, false}));

    // Made the active tool without a press (the long press that opens the drawing-tools
    // palette): the tools of this row and of the hidden one are released, and the button's own
    // value does not go out; once active it stays so.
    Click(direction);
    way->woStatus |= WOS_SELECTED;
    sent();
    draw->SelectTool();
    EXPECT_TRUE(draw->woStatus & WOS_SELECTED);
    got = sent();
    ASSERT_EQ(got.size(), 2u);
    if (got[0].type == 12225) std::swap(got[0], got[1]);
    EXPECT_TRUE(got[0] == (Sent{12213, direction, 0, false}));
    EXPECT_TRUE(got[1] == (Sent{12225, way, 0, false}));
    draw->SelectTool();
    EXPECT_TRUE(draw->woStatus & WOS_SELECTED);
    EXPECT_TRUE(sent().empty());
    kit.windows->Close(tools);
}
