// The about window (build code, logo, details panel) and the screen colour editor (sliders set
// the palette at once; OK stores the colours in section COLORS, cancel and undo do not).
#include "app/about_window.h"
#include "app/palette_dialog.h"

#include "app/config_file.h"
#include "app_fixture.h"
#include "platform/gfx/draw.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/run_modal.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// Runs the two windows inside a kit session and checks them through pixels, flags, colour
// registers and the configuration file. Most dialog tests queue their events first and end with a
// command that closes the dialog, because RunModal handles the queue and returns only then. The
// slider key test calls Event directly instead, to look at the register after each key. The
// palette fixture loads distinct colours into both the stored table and the registers, so a change
// to one of them shows.
TEST(AboutWindow, BuildCodeFromTheCompilationDate) {
    struct Case {
        const char *date, *code;
    } cases[] = {
        {"Nov 15 2007", "NOV1507"}, {"Feb  5 2008", "FEB0508"},
        {"Dec 21 2026", "DEC2126"}, {"", "???????"},
        {nullptr, "???????"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildCode(c.date), c.code) << (c.date ? c.date : "null");
}

// Both flags must be set: an object that is merely unpainted or merely not selectable does not
// count as hidden.
bool Hidden(const UI_WINDOW_OBJECT *o) {
    return (o->woFlags & (WOF_NOT_PAINTED | WOF_NON_SELECTABLE)) ==
           (WOF_NOT_PAINTED | WOF_NON_SELECTABLE);
}

TEST(AboutWindow, ShowsTheLogoAndSwitchesToTheDetailsPanelAndBack) {
    KitSession kit;
    auto *window = new INFO_WINDOW;
    ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
    ASSERT_TRUE(window->slotFilled[1]);
    const GfxImage &logo = window->slots[1];
    // The logo is expected centred across the window and 30 pixels below its top. Comparing two
    // opposite corners checks position and size together.
    int x = window->region.left + (window->region.Width() - logo.width) / 2;
    int y = window->region.top + 30;
    EXPECT_EQ(GfxGetPixel(x, y), logo.Pixel(0, 0));
    EXPECT_EQ(GfxGetPixel(x + logo.width - 1, y + logo.height - 1),
              logo.Pixel(logo.width - 1, logo.height - 1));

    UI_WINDOW_OBJECT *panel = window->Get(ABOUT_DETAILS_PANEL);
    UI_WINDOW_OBJECT *ok = window->Get(CMD_OK);
    ASSERT_TRUE(panel && ok);
    EXPECT_TRUE(Hidden(panel));
    EXPECT_FALSE(Hidden(ok));
    struct Step {
        EVENT_TYPE command;
        bool panelShown;
    } steps[] = {{CMD_ABOUT_DETAILS_ON, true},
                 {CMD_ABOUT_DETAILS_ON, true},
                 {CMD_ABOUT_DETAILS_OFF, false},
                 {CMD_ABOUT_DETAILS_OFF, false}};
    for (const Step &s : steps) {
        window->Event(UI_EVENT(s.command));
        EXPECT_EQ(window->details, s.panelShown) << s.command;
        EXPECT_EQ(Hidden(panel), !s.panelShown) << s.command;
        // The OK button is hidden exactly while the panel shows.
        EXPECT_EQ(Hidden(ok), s.panelShown) << s.command;
    }
    // Scan code 0x01 with character 0x1B is the Escape key; it ends the modal run with 0.
    kit.Script("key 0x011B\n");
    EXPECT_EQ(RunModal(nullptr, window), 0);
    // An index of -1 shows that the manager no longer lists the window.
    EXPECT_EQ(kit.windows->Index(window), -1);
}

GfxRgb Register(int colour) {
    uint8_t rgb[3];
    // A colour number is not its register number: colour 6, for example, sits in register 20. The
    // map gives the register to read.
    GfxGetDacRegisters(paletteIndexMap[colour], 1, rgb);
    return GfxRgb{rgb[0], rgb[1], rgb[2]};
}

bool Same(const GfxRgb &a, const GfxRgb &b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class PaletteDialog : public SettingsTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then the colours are laid over it.
        SettingsTest::SetUp();
        // Stored colours that differ from the standard ones, on the screen as at start-up.
        for (int i = 0; i < 16; i++) {
            // Colour i gets the parts i, i + 1 and i + 2, so colour 4 is 4, 5, 6. The tests below
            // count from these values.
            paletteRgb[i] = GfxRgb{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)};
            uint8_t rgb[3] = {paletteRgb[i].red, paletteRgb[i].green, paletteRgb[i].blue};
            GfxSetDacRegisters(paletteIndexMap[i], 1, rgb);
        }
    }
    KitSession kit;
};

// The right arrow of a slider, in screen pixels.
UI_POSITION RightArrow(const UIW_SCROLL_BAR *slider) {
    // Two pixels inside the right edge and halfway down, so that the point falls on the arrow.
    return UI_POSITION{int16_t(slider->region.right - 2),
                       int16_t((slider->region.top + slider->region.bottom) / 2)};
}

void Click(UI_EVENT_MANAGER *events, UI_POSITION p) {
    // The press and release are only queued here; they take effect when the dialog runs.
    events->Put(UI_EVENT(KIT_EVENT_LEFT_DOWN, 0, p));
    events->Put(UI_EVENT(KIT_EVENT_LEFT_UP, 0, p));
}

TEST_F(PaletteDialog, ASliderSetsTheScreenColourAtOnceCancelKeepsTheStoredOnes) {
    auto *dialog = new Pal_Dialog;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    ASSERT_TRUE(dialog->sliderRed && dialog->sliderGreen && dialog->sliderBlue);
    // The first colour shows as soon as the dialog runs; then colour 4 is chosen and its red
    // part raised by two steps of the slider's arrow.
    UI_WINDOW_OBJECT *red = dialog->Get(604);
    ASSERT_NE(red, nullptr);
    // Object 604 belongs to colour 4, and the command carries the same offset from the first
    // colour.
    kit.events->Put(UI_EVENT(CMD_PALETTE_FIRST_COLOUR + 4, red));
    Click(kit.events, RightArrow(dialog->sliderRed));
    Click(kit.events, RightArrow(dialog->sliderRed));
    kit.events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    // Two clicks of one step each raise red from 4 to 6 in the register, and cancelling does not
    // set it back. The stored colour keeps 4 and no configuration file appears.
    EXPECT_TRUE(Same(Register(4), GfxRgb{6, 5, 6}));
    EXPECT_TRUE(Same(paletteRgb[4], GfxRgb{4, 5, 6}));
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

TEST_F(PaletteDialog, UndoBringsTheStoredColoursBackAndTheFieldsFollow) {
    auto *dialog = new Pal_Dialog;
    kit.events->Put(UI_EVENT(CMD_PALETTE_STANDARD));
    // Another colour is chosen between the two commands, so undo has to restore all 16 colours and
    // not just the selected one.
    kit.events->Put(UI_EVENT(CMD_PALETTE_FIRST_COLOUR + 15, dialog->Get(615)));
    kit.events->Put(UI_EVENT(CMD_PALETTE_UNDO));
    kit.events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    // The fixture's colours differ from the standard ones, so registers that match them again
    // prove that undo worked.
    for (int i = 0; i < 16; i++)
        EXPECT_TRUE(Same(Register(i), paletteRgb[i])) << i;
}

TEST_F(PaletteDialog, StandardColoursAndOkStoreTheDefaultTable) {
    auto *dialog = new Pal_Dialog;
    kit.events->Put(UI_EVENT(CMD_PALETTE_STANDARD));
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    for (int i = 0; i < 16; i++) {
        EXPECT_TRUE(Same(paletteRgb[i], defaultPaletteRgb[i])) << i;
        EXPECT_TRUE(Same(Register(i), defaultPaletteRgb[i])) << i;
    }
    std::string text = ReadText(kConfigFileName);
    // These are regular expressions: " +=" stands for one or more spaces and an equals sign, and
    // the line may end with or without a carriage return. The keys carry register numbers, so
    // colour 6 is stored as C20.
    for (const char *line : {"C0 += 0,0,0\r?\n", "C5 += 42,0,42\r?\n", "C20 += 42,21,0\r?\n",
                             "C7 += 50,50,50\r?\n", "C56 += 40,40,40\r?\n", "C63 += 63,63,63\r?\n"})
        EXPECT_TRUE(std::regex_search(text, std::regex(line))) << line << " in\n" << text;
    EXPECT_FALSE(std::regex_search(text, std::regex("C6 += "))) << "colour 6 is register 20";
}

TEST_F(PaletteDialog, KeysStepTheFocusedSliderWithinItsRange) {
    auto *dialog = new Pal_Dialog;
    UI_EVENT first;
    // The new dialog has already queued an event that selects its first colour. Without RunModal
    // the test must fetch it and pass it on itself.
    ASSERT_EQ(kit.events->Get(first, Q_NO_BLOCK), KIT_GET_OK);
    dialog->Event(first); // the first colour: 0, 1, 2
    // Focus is set on two levels, the slider group within the dialog and the green slider within
    // the group, so that keys reach that slider.
    dialog->SetCurrent(dialog->sliderGroup);
    static_cast<UIW_WINDOW *>(dialog->sliderGroup)->SetCurrent(dialog->sliderGreen);
    // Green starts at 1. An arrow key moves it by 1 and a page key by 16, so 50 + 16 = 66 stops at
    // the top value of 63.
    struct Step {
        EVENT_TYPE key;
        int green;
    } steps[] = {{KIT_EVENT_RIGHT, 2},    {KIT_EVENT_PAGE_UP, 18}, {KIT_EVENT_PAGE_UP, 34},
                 {KIT_EVENT_PAGE_UP, 50}, {KIT_EVENT_PAGE_UP, 63}, {KIT_EVENT_PAGE_DOWN, 47},
                 {KIT_EVENT_LEFT, 46}};
    for (const Step &s : steps) {
        dialog->Event(UI_EVENT(s.key));
        EXPECT_EQ(Register(0).green, s.green) << s.key;
    }
    // From 46 the four steps give 30, 14, 0 and 0: the third would be -2 and stops at the lower
    // end, and the fourth stays there.
    for (int i = 0; i < 4; i++)
        dialog->Event(UI_EVENT(KIT_EVENT_PAGE_DOWN));
    EXPECT_EQ(Register(0).green, 0);
    EXPECT_EQ(Register(0).red, 0) << "only the focused slider moves";
    // No modal run has closed this dialog, so the test does it.
    kit.windows->Close(dialog);
}

} // namespace
