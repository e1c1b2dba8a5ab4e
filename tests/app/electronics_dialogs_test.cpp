// The electronics settings and the I/O test on the simulated machine: the port address follows
// the port choice, the switch boxes grey their fields at once, the variants show their own
// fields and lamps, OK takes every value and writes "IOCONFIG.DAT" (byte for byte), cancel
// puts the output functions back; the I/O test keeps the I/O manager off while it is open,
// shows the inputs, switches single outputs, and leaves heat, outputs and relays off on every
// way out.
#include "app/electronics_dialogs.h"

#include <filesystem>
#include <fstream>

#include "app/machine_settings_dialogs.h"
#include "machine/switch_inputs.h"
#include "platform/kit/combo_box.h"
#include "settings_test_support.h"
#include "ui/machine_output_list.h"

namespace {

// Adds the I/O manager to the common settings fixture and clears the variant, which is shared data
// that one test leaves at 1.
class Electronics : public SettingsDialogTest {
protected:
    // Set in the constructor because GoogleTest calls SetUp only afterwards, so the flag is there
    // before any set-up code runs.
    Electronics() { withIoManager = true; }
    void TearDown() override {
        sharedData.electronicsVariant = 0;
        SettingsDialogTest::TearDown();
    }
    static std::string FileText(const char *name) {
        // Binary mode keeps the CR LF pairs, which the byte for byte comparison needs. A file that
        // cannot be opened gives an empty string.
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Electronics, ThePortAddressFollowsThePortChoice) {
    // Port number 0 stands for the own address in lptBase; 1 to 3 are the fixed ports. The choice
    // fields 380 to 383 follow the same numbering.
    machineObject->lptBase[0] = 0x2A0;
    sharedData.lptPortNumbers[0] = 0;
    auto *d = Show(new ELEKTRONIK_DEFINITION);
    UI_WINDOW_OBJECT *address = d->Field(801, 242);
    EXPECT_EQ(address->text, "2A0");
    EXPECT_FALSE(Greyed(address));
    // The order passes through the own address between fixed ports, so 2A0 has to come back after
    // 278 and 378 were shown. It ends on 383, which OK stores as port number 3.
    struct Step {
        uint16_t choice;
        const char *shown;
        bool greyed;
    } steps[] = {{382, "278", true}, {381, "378", true}, {380, "2A0", false}, {383, "3BC", true}};
    for (const Step &s : steps) {
        Click(d->Field(801, s.choice));
        EXPECT_EQ(address->text, s.shown) << s.choice;
        EXPECT_EQ(Greyed(address), s.greyed) << s.choice;
    }
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(sharedData.lptPortNumbers[0], 3);
    EXPECT_EQ(machineObject->lptBase[0], 0x2A0) << "a BIOS port's address is not taken";

    // The own address, typed.
    d = Show(new ELEKTRONIK_DEFINITION);
    EXPECT_TRUE(Greyed(d->Field(801, 242))) << "a BIOS port opens greyed";
    Click(d->Field(801, 380));
    // The field is greyed until the own address is chosen. The text is read as hexadecimal without
    // a prefix, in small letters too.
    Type(d->Field(801, 242), "3e8");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(sharedData.lptPortNumbers[0], 0);
    EXPECT_EQ(machineObject->lptBase[0], 0x3E8);

    // A typed text that is no address is reported and changes nothing.
    d = Show(new ELEKTRONIK_DEFINITION);
    // G is no hex digit. OK still closes the dialog with 1, but the address from the step before
    // stays at 0x3E8.
    Type(d->Field(801, 242), "3G8");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(messageSystem->Count(MSG_BAD_PORT_ADDRESS), 1);
    EXPECT_EQ(machineObject->lptBase[0], 0x3E8);
}

TEST_F(Electronics, TheSwitchBoxesGreyTheirFieldsAtOnce) {
    sharedData.switchOptions = SW_REFERENCE | SW_LIMITS;
    auto *d = Show(new ELEKTRONIK_DEFINITION);
    UI_WINDOW_OBJECT *x = d->Field(801, 559), *y = d->Field(801, 560);
    // Each pass checks first and clicks X at its end. The box starts set, so the passes see it on,
    // off and on, and the third click leaves it clear. With the later click on Y both boxes are
    // clear at OK.
    for (bool on : {true, false, true}) {
        for (uint16_t f : {21, 29, 30})
            EXPECT_EQ(Greyed(d->Field(801, f)), !on) << f << " " << on;
        EXPECT_EQ(Greyed(d->Field(801, 555)), !on) << "the choices inside too";
        EXPECT_FALSE(Greyed(d->Field(801, 22))) << "the Y box alone decides for 22";
        Click(x);
    }
    Click(y);
    EXPECT_TRUE(Greyed(d->Field(801, 22)));
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(sharedData.switchOptions & (SW_REFERENCE | SW_LIMITS), 0) << "both boxes clear";
}

TEST_F(Electronics, TheVariantsShowTheirOwnFields) {
    for (uint8_t variant : {0, 1}) {
        // Set before the dialogs are made, so that each is built with the fields of this variant.
        sharedData.electronicsVariant = variant;
        auto *d = Show(new ELEKTRONIK_DEFINITION);
        EXPECT_EQ(d->Field(804, 556) != nullptr, variant == 1) << "limit-switch box";
        Finish(d, CMD_CANCEL);
        auto *test = Show(new IO_TEST);
        // Counts which of the six lamp fields exist: all six in variant 0, three in variant 1,
        // which has field 388 besides.
        int lamps = 0;
        for (uint16_t f = 380; f <= 385; ++f)
            lamps += test->statusGroup->Get(f) != nullptr;
        EXPECT_EQ(lamps, variant ? 3 : 6) << int(variant);
        EXPECT_EQ(test->statusGroup->Get(388) != nullptr, variant == 1);
        Finish(test, CMD_OK);
    }
}

TEST_F(Electronics, OkTakesTheSignalsAndSwitchesAndWritesTheOutputFile) {
    HW &hw = *machineObject;
    sharedData.switchOptions = SW_REFERENCE;
    sharedData.electronicsOptions = 0;
    hw.referenceOrder[0] = 'X';
    hw.referenceOrder[1] = 'Y';
    // The file as the installer left it; only the changed function's line is rewritten.
    std::string fixture = "[GENERAL]\r\n";
    // Keys stand in a column of 21 characters, as the settings files are written.
    auto line = [](int n, const char *value) {
        // The padding brings every key to 21 characters whatever its number: O5 gets 19 spaces,
        // O10 gets 18. Without it the comparison with the written file would fail.
        std::string key = "O" + std::to_string(n);
        return key + std::string(21 - key.size(), ' ') + "= " + value + "\r\n";
    };
    for (int n = 1; n <= kOutputFunctions; ++n)
        fixture += line(n, "0x0000,0x0000,0x00,0,0,0,0");
    {
        std::ofstream out("IOCONFIG.DAT", std::ios::binary);
        out << fixture;
    }
    // The running mark is live state, not a setting: it must outlast OK, and it does not show up
    // in the written line.
    ioManager->descriptors[OUT_HEAT_ON].active = 1; // running while the dialog is open
    auto *d = Show(new ELEKTRONIK_DEFINITION);
    Click(d->Field(801, 550)); // inverted inputs
    Click(d->Field(801, 555)); // X reference at the positive end
    static_cast<UIW_COMBO_BOX *>(d->Field(801, 558))->Choose(1);
    Type(d->Field(804, 600), "1.8");
    Click(d->Field(804, 532)); // polarity of c flips
    // The test does not set the polarity of c beforehand, so it reads the box after the click and
    // later compares the controller value with what was shown.
    bool cShown = GetCheck(d->Field(804, 532));
    Click(d->Field(804, 551)); // output B on at start
    Type(d->Field(804, 553), "20");
    Click(d->Field(804, 555)); // step and direction active low
    Click(d->Field(803, 553));
    // What the output list's pop-ups do to a row: relay 1 on, 0.5 s before.
    ioManager->descriptors[OUT_HEAT_ON].relayActions = IO_ON;
    // The delay counts in tenths of a second, so 0.5 s is 5, the fourth value of the line.
    ioManager->descriptors[OUT_HEAT_ON].delayBefore = 5;
    EXPECT_EQ(Finish(d, CMD_OK), 1);

    EXPECT_EQ(sharedData.switchOptions, SW_REFERENCE | SW_INVERT_INPUTS | SW_X_POSITIVE);
    // Entry 1 of the combo box stands for Y before X, the reverse of the order set at the start.
    EXPECT_EQ(hw.referenceOrder[0], 'Y');
    EXPECT_EQ(hw.referenceOrder[1], 'X');
    EXPECT_FLOAT_EQ(hw.stepAngle[0], 1.8f);
    EXPECT_EQ(hw.GetSignalPolarity('c') == 1, cShown);
    for (char letter : {'A', 'B', 'C', 'D', 'E'})
        EXPECT_EQ(hw.GetSignalPolarity(letter), 0) << letter;
    EXPECT_EQ(hw.pulseWidth, 20);
    EXPECT_EQ(sharedData.electronicsOptions, ELE_OUTPUT_B_START | ELE_SHOW_IO_LAMPS);
    EXPECT_TRUE(sim.Controller(1).outputB) << "output B switched at once";
    // Masked, so that other lamp flags do not matter; all three of these must be set.
    EXPECT_EQ(sharedData.controllerLampFlags & (LAMP_OUTPUT_B | LAMP_B_CHANGED | LAMP_REFRESH_2),
              LAMP_OUTPUT_B | LAMP_B_CHANGED | LAMP_REFRESH_2);
    EXPECT_EQ(ioManager->descriptors[OUT_HEAT_ON].active, 1) << "the running function keeps it";

    std::string expected = fixture;
    // Functions count from 0 in the descriptors but from 1 in the file, so the heat function at
    // index 4 is line O5. All other lines must come through unchanged.
    std::string old = line(5, "0x0000,0x0000,0x00,0,0,0,0");
    expected.replace(expected.find(old), old.size(), line(5, "0x0000,0x0000,0x01,5,0,0,0"));
    EXPECT_EQ(FileText("IOCONFIG.DAT"), expected);
    // For the file itself the name has to begin with IOCONFIG; no other entry may contain it
    // anywhere, so a leftover under a similar name fails the test.
    for (const auto &entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find("IOCONFIG"),
                  entry.path().filename().string() == "IOCONFIG.DAT" ? 0u : std::string::npos)
            << "no temporary file left: " << entry.path();
}

TEST_F(Electronics, CancelPutsTheOutputFunctionsBackAndWritesNothing) {
    // Both values are set before the dialog opens, since that is the state cancel has to return
    // to.
    ioManager->descriptors[2].outputActions = 0x11;
    ioManager->descriptors[2].active = 1;
    auto *d = Show(new ELEKTRONIK_DEFINITION);
    // The edit goes straight into the live descriptor, so cancel cannot merely drop the field
    // contents: it has to put the earlier values back.
    ioManager->descriptors[2].outputActions = 0x22; // as the list edits them
    Type(d->Field(804, 553), "30");
    EXPECT_EQ(Finish(d, KIT_EVENT_CANCEL), 0);
    EXPECT_EQ(ioManager->descriptors[2].outputActions, 0x11u);
    EXPECT_EQ(ioManager->descriptors[2].active, 1) << "the running function keeps its mark";
    EXPECT_NE(machineObject->pulseWidth, 30);
    EXPECT_FALSE(std::filesystem::exists("IOCONFIG.DAT"));
}

TEST_F(Electronics, ADamagedOutputFileGivesEmptyFunctionsAndOkWritesItWhole) {
    {
        std::ofstream out("IOCONFIG.DAT", std::ios::binary);
        // O5 has a value that is no hex number, empty places and a stray byte; O7 breaks off
        // before its equals sign. Loading must get past both and leave the function of O5 empty.
        out << "[GENERAL]\r\nO5 = 0xZZZZ,,\xff\r\nO7";
    }
    auto *d = Show(new ELEKTRONIK_DEFINITION);
    EXPECT_EQ(ioManager->descriptors[4].outputActions, 0u);
    EXPECT_EQ(ioManager->descriptors[4].relayActions, 0);
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    std::string text = FileText("IOCONFIG.DAT");
    // The space after the number matters: without it O1 would also be found in O10.
    for (int n = 1; n <= kOutputFunctions; ++n)
        EXPECT_NE(text.find("O" + std::to_string(n) + " "), std::string::npos) << n;
}

TEST_F(Electronics, ClearingASignalBoxWarnsAndTheSwitchTravelsOpen) {
    auto *d = Show(new ELEKTRONIK_DEFINITION);
    UI_WINDOW_OBJECT *box = d->Field(804, 530);
    // Brings the box to a known clear state. This click may itself raise the warning, so the count
    // is taken only afterwards.
    if (GetCheck(box)) Click(box);
    int before = messageSystem->Count(MSG_POLARITY_WARNING);
    Click(box); // now set: no warning
    EXPECT_EQ(messageSystem->Count(MSG_POLARITY_WARNING), before);
    Click(box); // now clear
    EXPECT_EQ(messageSystem->Count(MSG_POLARITY_WARNING), before + 1);

    // Cleared first, so that the flag found below can only come from leaving the travel dialog.
    RunStateClear(RUN_STOP);
    // The switch travel dialog is modal: it ends with Esc, which raises the stop request.
    Script("key 0x011B\n");
    // The event opens a modal dialog inside Settle, and the test gets no turn until it ends. The
    // key that closes it therefore has to be scripted beforehand.
    events->Put(UI_EVENT(12023));
    Settle();
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    Finish(d, CMD_CANCEL);
}

TEST_F(Electronics, TheIoTestKeepsTheManagerOffAndShowsTheInputs) {
    // Without a running manager at the start, the checks for off and on again would prove nothing.
    ASSERT_EQ(ioManager->state, EV_DEVICE_ON);
    auto *test = Show(new IO_TEST);
    EXPECT_EQ(ioManager->state, EV_DEVICE_OFF);
    bus.SetCardInputs(0xA4);
    Drain();
    // The expected bits come from ReadCardInputs rather than from 0xA4, so the test holds whatever
    // the read does with the raw levels. Bit i belongs to field 380 + i.
    uint8_t inputs = uint8_t(ReadCardInputs());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetCheck(test->inputGroup->Get(uint16_t(380 + i))), (inputs >> i) & 1) << i;
    sim.SetStatusInputs(1, 0x38);
    Drain();
    uint16_t status = ReadStatusPort();
    // The lamp is compared with the machine code's own reading of the status, so the test need not
    // know which raw level means active.
    EXPECT_EQ(GetCheck(test->statusGroup->Get(381)), IsSwitchInput1Active(status, 1) != 0);
    Finish(test, CMD_CANCEL);
    EXPECT_EQ(ioManager->state, EV_DEVICE_ON);
}

TEST_F(Electronics, AnOutputBoxSwitchesOnlyItsBit) {
    // Bits 0 and 6 are set, so boxes 380 and 386 must open checked. Box 383 then adds bit 3,
    // giving 0x49, and box 380 takes bit 0 away, leaving 0x48.
    sharedData.outputImage[0] = 0x41;
    auto *test = Show(new IO_TEST);
    EXPECT_TRUE(GetCheck(test->outputGroup->Get(380)));
    EXPECT_TRUE(GetCheck(test->outputGroup->Get(386)));
    Click(test->outputGroup->Get(383));
    EXPECT_EQ(sharedData.outputImage[0], 0x49);
    EXPECT_EQ(sim.CardOutputs(), 0x49);
    Click(test->outputGroup->Get(380));
    EXPECT_EQ(sim.CardOutputs(), 0x48);
    EXPECT_FALSE(sim.Controller(1).heatOn) << "box 3 of the outputs is not the heat";
    Finish(test, CMD_OK);
}

TEST_F(Electronics, EveryWayOutLeavesHeatOutputsAndRelaysOff) {
    struct Case {
        const char *name;
        EVENT_TYPE command; // 0: the window is closed by the window manager
    } cases[] = {
        {"ok", CMD_OK}, {"cancel", CMD_CANCEL}, {"escape", KIT_EVENT_CANCEL}, {"closed", 0}};
    for (const Case &c : cases) {
        // Each way out leaves the stop request set, so it is cleared for every pass; otherwise the
        // check at the end would pass on the old flag.
        RunStateClear(RUN_STOP);
        auto *test = Show(new IO_TEST);
        UIW_WINDOW *switched = test->Group(21);
        ASSERT_NE(switched, nullptr);
        Click(switched->Get(394)); // heat
        Click(switched->Get(390)); // relay 1
        Click(switched->Get(392)); // controller output A
        Click(test->outputGroup->Get(385));
        // These make sure that heat and output A really are on, as the checks after closing would
        // otherwise hold without any switching off.
        ASSERT_TRUE(sim.Controller(1).heatOn) << c.name;
        ASSERT_TRUE(RunStateHas(RUN_HEAT_ON)) << c.name;
        ASSERT_TRUE(sim.Controller(1).outputA) << c.name;
        EXPECT_EQ(ioManager->RelayImage(), 1) << c.name;
        // The lamps are refreshed as events are worked off, so the queue is drained before they
        // are read.
        Drain();
        EXPECT_TRUE(GetCheck(test->statusGroup->Get(383))) << "relay lamp " << c.name;
        EXPECT_TRUE(GetCheck(test->statusGroup->Get(385))) << "output A lamp " << c.name;
        // With command 0 the window manager closes the window and the dialog sees no command.
        // Switching off therefore cannot hang on OK or cancel alone.
        if (c.command)
            Finish(test, c.command);
        else
            windows->Close(test);
        EXPECT_FALSE(sim.Controller(1).heatOn) << c.name;
        EXPECT_FALSE(RunStateHas(RUN_HEAT_ON)) << c.name;
        EXPECT_EQ(sim.CardOutputs(), 0) << c.name;
        EXPECT_EQ(sharedData.outputImage[0], 0) << c.name;
        EXPECT_EQ(ioManager->RelayImage(), 0) << c.name;
        EXPECT_FALSE(sim.Controller(1).outputA) << "back as it was " << c.name;
        EXPECT_TRUE(RunStateHas(RUN_STOP)) << c.name;
        // The manager has to be on again as well, or the next pass would start from another state.
        EXPECT_EQ(ioManager->state, EV_DEVICE_ON) << c.name;
    }
}

TEST_F(Electronics, TheStartSequenceGoesToTheController) {
    auto *test = Show(new IO_TEST);
    // Cleared after opening, so that only the characters sent by the button are compared, and in
    // their order.
    sim.Controller(1).commands.clear();
    Click(test->Get(12024));
    EXPECT_EQ(sim.Controller(1).commands, "CDEFG");
    Finish(test, CMD_OK);
}

} // namespace
