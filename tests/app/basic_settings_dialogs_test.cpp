// The basic settings with the settings password, and the cut definition, run on the headless
// screen: the fields show the settings, OK takes them, the locked part stays locked (and its
// boxes untaken) until the right password was given, a wrong one beeps, the password is never
// shown, an emptied password field takes the password away for good, and the cut definition's
// stop box follows its "back to the zero point" box.
#include "app/basic_settings_dialogs.h"

#include "app/config_file.h"
#include "app/settings_password.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "document/profile.h"
#include "settings_test_support.h"

namespace {

// Runs the basic settings and the cut definition the way an operator would and compares the
// program's global values with what the fields showed and took. A test sets the globals and the
// password first, because the dialog shows what they hold when it opens, then clicks and types,
// and Finish closes it with a command. Unlocking takes a detour: the places in the password
// question are measured on a trial dialog, then a script of clicks and keys answers the real one.
// Password, callback and locks are global, so both set-up and tear-down reset them.
class BasicSettings : public SettingsDialogTest {
protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        ResetConfigValues();
        settingsPassword.Clear();
        settingsPassword.SetDefault("");
        // The lambda captures nothing and can only reach a static counter. That counter outlives a
        // test, which is why it is zeroed here.
        basicSettingsChanged = [] { ++changedCalls; };
        changedCalls = 0;
    }
    void TearDown() override {
        // The callback goes first, so that nothing in the rest of the tear-down is counted.
        basicSettingsChanged = nullptr;
        settingsPassword.Clear();
        settingsPassword.SetDefault("");
        // The locks and options a test set stay its own.
        ResetConfigValues();
        SettingsDialogTest::TearDown();
    }

    // The places of the password dialog's field and OK button, from a dialog shown and closed.
    void ProbePasswordDialog() {
        int16_t ignored = 0;
        auto *probe = new PASSWORT_DIALOG(&settingsPassword, &ignored);
        windows->AddCentred(probe);
        // The regions are copied out before Close, and the probe is not used after it. The script
        // relies on the real question opening at the same place as this centred probe.
        passwordField = probe->Get(380)->region;
        passwordOk = probe->Get(CMD_OK)->region;
        windows->Close(probe);
        Drain();
    }
    static std::string At(const UI_REGION &r) {
        // The middle in whole numbers, as the script's click command takes it: left 10 and right
        // 21 give 15.
        return std::to_string((r.left + r.right) / 2) + " " +
               std::to_string((r.top + r.bottom) / 2);
    }
    // Presses the unlock button and answers the password question with the text.
    void Unlock(GRUND_EINSTELLUNGEN *d, const std::string &answer) {
        ProbePasswordDialog();
        UI_WINDOW_OBJECT *button = d->Field(807, CMD_UNLOCK_SETTINGS);
        // A failed ASSERT leaves only this helper, not the test that called it; the callers
        // therefore check Unlocked() afterwards.
        ASSERT_NE(button, nullptr);
        std::string keys = "click " + At(button->region) + "\n";
        keys += "click " + At(passwordField) + "\n";
        // An empty answer gets no type line, so OK is pressed on a field nobody typed in.
        if (!answer.empty()) keys += "type " + answer + "\n";
        keys += "click " + At(passwordOk) + "\n";
        // The whole script is handed over before Settle runs it, because the first click opens the
        // question and the remaining steps have to answer it while it is open.
        Script(keys);
        Settle();
    }

    // Zero until ProbePasswordDialog has measured them.
    UI_REGION passwordField{}, passwordOk{};
    static int changedCalls;
};
int BasicSettings::changedCalls = 0;

TEST_F(BasicSettings, FieldsShowTheSettingsAndOkTakesThem) {
    // The 7 differs from the 4 that a reset gives, so a field that showed the default would fail.
    pickDistance = 7;
    basicOptions = uint16_t(OPT_OPEN_LAST_DRAWING) | uint16_t(OPT_RESTORE_DRAWING_VIEW);
    menuLockMask = 0x0008;
    nudgeStep = 5.0f;
    machineObject->handValue = 1.5f;
    machineObject->simulationSpeed = 40;
    auto *d = Show(new GRUND_EINSTELLUNGEN);
    EXPECT_EQ(GetInteger(d->Field(802, 258), 0), 7);
    EXPECT_TRUE(GetCheck(d->Field(802, 383)));
    EXPECT_FALSE(GetCheck(d->Field(802, 385)));
    EXPECT_TRUE(GetCheck(d->Field(806, 553)));
    EXPECT_FALSE(GetCheck(d->Field(806, 554)));
    EXPECT_TRUE(GetCheck(d->Field(806, 555)));
    EXPECT_FLOAT_EQ(GetReal(d->Field(804, 327), 0), 1.5f);
    EXPECT_EQ(GetInteger(d->Field(805, 550), 0), 40);
    EXPECT_FLOAT_EQ(GetReal(d->Field(806, 552), 0), 5.0f);

    Type(d->Field(802, 258), "12");
    // Box 553 was set and the other two were clear, so the three clicks drop
    // OPT_RESTORE_DRAWING_VIEW and add OPT_TAKE_DRAWING_ZERO and the lock 0x0004: 0x0008 | 0x0004
    // = 0x000C.
    Click(d->Field(802, 385));
    Click(d->Field(806, 553));
    Click(d->Field(806, 554));
    Type(d->Field(804, 327), "2.25");
    // Number 550 occurs in groups 805 and 806, so a field is only found by group and number
    // together. Here it is the simulation speed, on the next line the nudge step with Shift.
    Type(d->Field(805, 550), "65");
    Type(d->Field(806, 550), "0.5");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(pickDistance, 12);
    EXPECT_EQ(basicOptions, uint16_t(OPT_OPEN_LAST_DRAWING) | uint16_t(OPT_TAKE_DRAWING_ZERO));
    EXPECT_EQ(menuLockMask, 0x000C);
    EXPECT_FLOAT_EQ(machineObject->handValue, 2.25f);
    EXPECT_EQ(machineObject->simulationSpeed, 65);
    EXPECT_FLOAT_EQ(nudgeStepShift, 0.5f);
    EXPECT_EQ(changedCalls, 1) << "the main window follows the new locks";

    d = Show(new GRUND_EINSTELLUNGEN);
    Type(d->Field(802, 258), "3");
    // The counter keeps the 1 of the first OK: cancel does not call basicSettingsChanged either.
    Finish(d, KIT_EVENT_CANCEL);
    EXPECT_EQ(pickDistance, 12) << "cancel takes nothing";
    EXPECT_EQ(changedCalls, 1);
}

TEST_F(BasicSettings, WithoutUnlockingTheLockedPartIsGreyedAndNotTaken) {
    ASSERT_TRUE(settingsPassword.Set("geheim"));
    const std::string stored = settingsPassword.Stored();
    // Box 552 stands for 0x0020 and box 557 for 0x0400. The tests also tie 553 to 0x0040 and 559
    // to 0x1000, which is 0x0020 shifted left by the box number less 552.
    menuLockMask = 0x0020 | 0x0400;
    auto *d = Show(new GRUND_EINSTELLUNGEN);
    for (uint16_t f = 552; f <= 559; ++f)
        EXPECT_TRUE(Greyed(d->Field(807, f))) << f;
    EXPECT_TRUE(GetCheck(d->Field(807, 552)));
    EXPECT_TRUE(GetCheck(d->Field(807, 557)));
    UI_WINDOW_OBJECT *password = d->Field(807, 551);
    EXPECT_TRUE(Greyed(password));
    EXPECT_EQ(password->text, "") << "nothing of the password is shown";
    // A greyed box does not answer the mouse; even a state changed behind its back is not taken.
    Click(d->Field(807, 552));
    EXPECT_TRUE(GetCheck(d->Field(807, 552)));
    // SetCheck goes past the mouse and the greying. If OK took these two boxes, the mask would
    // come out as 0x0020 | 0x1000 = 0x1020.
    SetCheck(d->Field(807, 557), false);
    SetCheck(d->Field(807, 559), true);
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(menuLockMask, 0x0020 | 0x0400);
    // Comparing the stored text is strict: setting even the same password again would give another
    // hash, because the salt is fresh.
    EXPECT_EQ(settingsPassword.Stored(), stored);
}

TEST_F(BasicSettings, AWrongPasswordBeepsAndLeavesTheDialogLocked) {
    ASSERT_TRUE(settingsPassword.Set("geheim"));
    auto *d = Show(new GRUND_EINSTELLUNGEN);
    // "Geheim" differs from the password only in its capital, so case counts. An empty answer is
    // refused as well, but without a beep.
    struct Case {
        const char *answer;
        size_t beeps;
    } cases[] = {{"Geheim", 1}, {"", 0}};
    for (const Case &c : cases) {
        // Beeps add up on the screen object, so each round starts its own count.
        screen.beeps.clear();
        Unlock(d, c.answer);
        EXPECT_FALSE(d->Unlocked()) << c.answer;
        ASSERT_EQ(screen.beeps.size(), c.beeps) << c.answer;
        // The empty answer leaves no beep at index 0 to look at.
        if (c.beeps) {
            EXPECT_EQ(screen.beeps[0], std::make_pair(200, 100));
        }
        EXPECT_TRUE(Greyed(d->Field(807, 553))) << c.answer;
    }
    Finish(d, CMD_CANCEL);
}

TEST_F(BasicSettings, TheRightPasswordUnlocksTheLocksAndANewPassword) {
    ASSERT_TRUE(settingsPassword.Set("geheim"));
    const std::string stored = settingsPassword.Stored();
    menuLockMask = 0;
    auto *d = Show(new GRUND_EINSTELLUNGEN);
    Unlock(d, "geheim");
    ASSERT_TRUE(d->Unlocked());
    UI_WINDOW_OBJECT *password = d->Field(807, 551);
    EXPECT_FALSE(Greyed(password));
    EXPECT_EQ(password->text, kPasswordPlaceholder) << "stars, never the password";
    EXPECT_FALSE(Greyed(d->Field(807, 559)));
    Click(d->Field(807, 553));
    Click(d->Field(807, 559));
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(menuLockMask, 0x0040 | 0x1000);
    EXPECT_EQ(settingsPassword.Stored(), stored) << "the untouched stars keep the password";

    // The next opening starts locked again; typing replaces the stars with a new password.
    d = Show(new GRUND_EINSTELLUNGEN);
    // The password was given to the previous dialog, so being unlocked belongs to one dialog and
    // not to settingsPassword.
    EXPECT_TRUE(Greyed(d->Field(807, 553)));
    Unlock(d, "geheim");
    Type(d->Field(807, 551), "neu7");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_NE(settingsPassword.Stored(), stored);
    EXPECT_EQ(settingsPassword.Stored().find("neu7"), std::string::npos) << "only its hash";
    // A new salt alone would change the stored text, so only these two checks prove that the
    // password itself changed.
    EXPECT_TRUE(settingsPassword.Check("neu7"));
    EXPECT_FALSE(settingsPassword.Check("geheim"));
}

TEST_F(BasicSettings, AnEmptiedPasswordFieldLeavesTheDefaultAlsoAfterTheNextStart) {
    ASSERT_TRUE(settingsPassword.SetDefault("1234"));
    ASSERT_TRUE(settingsPassword.Set("geheim"));
    // Puts the hash of "geheim" into the file, so that the later write has an old hash to remove.
    WriteConfigFile();
    auto *d = Show(new GRUND_EINSTELLUNGEN);
    Unlock(d, "geheim");
    ASSERT_TRUE(d->Unlocked());
    Type(d->Field(807, 551), "");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_TRUE(settingsPassword.Stored().empty());
    EXPECT_TRUE(settingsPassword.Check("1234")) << "the installation's default applies";

    WriteConfigFile();
    // Clears the object before the read, so that what Stored gives afterwards comes from the file.
    settingsPassword.Clear();
    ReadConfigFile();
    EXPECT_TRUE(settingsPassword.Stored().empty()) << "the old hash did not stay in the file";
}

TEST_F(BasicSettings, WithoutAnyPasswordTheUnlockNeedsNoQuestion) {
    ASSERT_FALSE(settingsPassword.IsSet());
    auto *d = Show(new GRUND_EINSTELLUNGEN);
    // A plain click and no script: a question that opened here would find no answer waiting.
    Click(d->Field(807, CMD_UNLOCK_SETTINGS));
    EXPECT_TRUE(d->Unlocked());
    // Stars would suggest a password where none is set, so the unlocked field stays empty.
    EXPECT_EQ(d->Field(807, 551)->text, "");
    Finish(d, CMD_CANCEL);
}

using CutDefinition = SettingsDialogTest;

TEST_F(CutDefinition, TheStopBoxFollowsTheZeroPointBoxAndOkMarksTheDrawing) {
    struct Case {
        const char *name;
        uint32_t before;
        bool clickEndToZero;
        EVENT_TYPE command;
        uint32_t after;
        int16_t modified;
    } cases[] = {
        {"0x0200 clear: stop greyed, kept as shown", 0x10000 | 0x0400, false, CMD_OK,
         0x10000 | 0x0400, 1},
        {"switching 0x0200 on frees the stop box", 0x0001, true, CMD_OK, 0x0201, 1},
        {"switching it off keeps the stop bit", 0x0200 | 0x0400, true, CMD_OK, 0x0400, 1},
        {"cancel changes nothing", 0x0004, true, CMD_CANCEL, 0x0004, 0},
    };
    for (const Case &c : cases) {
        drawingHeader.flags = c.before;
        documentModified = 0;
        auto *d = Show(new SCHNITT_DEFINITION);
        // The dialog holds only the low 16 bits: 0x10000 | 0x0400 shows as 0x0400, yet OK leaves
        // 0x10000 standing in the header.
        EXPECT_EQ(d->options, c.before & 0xFFFF) << c.name;
        EXPECT_EQ(Greyed(d->Get(384)), !(c.before & 0x0200)) << c.name;
        if (c.clickEndToZero) {
            Click(d->Get(383));
            // The click flips box 383, so the expectation is the reverse of the one before it:
            // from 0x0001 the stop box becomes free, from 0x0600 it becomes greyed but keeps its
            // 0x0400.
            EXPECT_EQ(Greyed(d->Get(384)), (c.before & 0x0200) != 0) << c.name;
        }
        Finish(d, c.command);
        EXPECT_EQ(drawingHeader.flags, c.after) << c.name;
        EXPECT_EQ(documentModified, c.modified) << c.name;
    }
    // CutDefinition is just another name for SettingsDialogTest and has no tear-down of its own,
    // so the test puts these globals back.
    drawingHeader.flags = 0;
    documentModified = 0;
}

TEST_F(CutDefinition, DrawingInfoFieldsAnnounceAnEnteredValue) {
    UIW_STRING field(0, 0, 10, "x");
    UI_EVENT event;
    // Empties the queue, so that what Get finds below can only come from the callback.
    Drain();
    EXPECT_EQ(DrawingInfoCallback(&field, event, KIT_EVENT_NON_CURRENT), KIT_EVENT_NON_CURRENT);
    EXPECT_NE(events->Get(event, Q_NO_BLOCK), KIT_GET_OK) << "only an entered value counts";
    EXPECT_EQ(DrawingInfoCallback(&field, event, KIT_EVENT_SELECT), KIT_EVENT_SELECT);
    ASSERT_EQ(events->Get(event, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(event.type, EV_DRAWING_INFO_ENTERED);
    // The event carries the field's address, so the receiver can tell which field was entered.
    EXPECT_EQ(event.data, &field);
}

} // namespace
