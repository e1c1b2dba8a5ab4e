// The general settings file: reading with its checks, the first start without a file, the
// write-back that leaves an unchanged file alone, and the settings password.
#include "app/config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/settings_password.h"
#include "app_fixture.h"
#include "platform/gfx/surface.h"
#include "support/kit_session.h"

namespace {

// Writes settings files as plain text, lets ReadConfigFile and WriteConfigFile work on them, and
// compares the global values, the file's bytes and the messages. ResetConfigValues between a write
// and a read plays the part of a new start: what is found afterwards must come from the file. The
// fixture supplies an empty directory and a fixed clock, which is why whole files can be compared
// with their time stamps. General puts the section line in front of the keys under test, with the
// CR LF line ends that the writer uses too.
std::string General(const std::string &lines) {
    return "[GENERAL]\r\n" + lines;
}

} // namespace

TEST_F(SettingsTest, GeneralKeysAreCheckedAsTheyAreRead) {
    struct Case {
        const char *lines;
        uint16_t unit, pick;
        float stepX, stepY;
        uint16_t flags, repeat, doubleClick;
    };
    // A missing key and a bad value can differ: without FANG the distance is 4, but 0, 1, 21 and
    // 65535 give 3, while 20 passes. REPEAT takes 2 and 29 and falls back to 6 for 1 and 30;
    // DOUBLECLICK takes 6 and 99 and falls back to 25 for 5 and 100. With "RASTER = 5" the items
    // left out keep 1.0 and 0.
    const Case cases[] = {
        {"", 0, 4, 1.0f, 1.0f, 0, 6, 25},
        {"FANG = 0\r\n", 0, 3, 1.0f, 1.0f, 0, 6, 25},
        {"FANG = 1\r\n", 0, 3, 1.0f, 1.0f, 0, 6, 25},
        {"FANG = 21\r\n", 0, 3, 1.0f, 1.0f, 0, 6, 25},
        {"FANG = 65535\r\n", 0, 3, 1.0f, 1.0f, 0, 6, 25},
        {"FANG = 20\r\nEINHEIT = 1\r\n", 1, 20, 1.0f, 1.0f, 0, 6, 25},
        {"EINHEIT = 2\r\n", 0, 4, 1.0f, 1.0f, 0, 6, 25},
        {"RASTER = 0.005, 2.0, 3\r\n", 0, 4, 0.0f, 2.0f, 3, 6, 25},
        {"RASTER = 5\r\n", 0, 4, 5.0f, 1.0f, 0, 6, 25},
        {"REPEAT = 1\r\nDOUBLECLICK = 5\r\n", 0, 4, 1.0f, 1.0f, 0, 6, 25},
        {"REPEAT = 30\r\nDOUBLECLICK = 100\r\n", 0, 4, 1.0f, 1.0f, 0, 6, 25},
        {"REPEAT = 29\r\nDOUBLECLICK = 6\r\n", 0, 4, 1.0f, 1.0f, 0, 29, 6},
        {"REPEAT = 2\r\nDOUBLECLICK = 99\r\n", 0, 4, 1.0f, 1.0f, 0, 2, 99},
    };
    for (const Case &c : cases) {
        // Without the reset, a key missing in this round could show the value of the round before.
        ResetConfigValues();
        WriteText(kConfigFileName, General(c.lines));
        ReadConfigFile();
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(unitMode, c.unit);
        EXPECT_EQ(pickDistance, c.pick);
        EXPECT_FLOAT_EQ(gridStepX, c.stepX);
        EXPECT_FLOAT_EQ(gridStepY, c.stepY);
        EXPECT_EQ(gridFlags, c.flags);
        EXPECT_EQ(keyRepeatRate, c.repeat);
        EXPECT_EQ(doubleClickTime, c.doubleClick);
    }
    // A value outside its range is replaced silently; none of these files counts as damaged.
    EXPECT_TRUE(messageSystem->Transcript().empty());
}

TEST_F(SettingsTest, EveryReadKeyReachesItsValue) {
    WriteText(kConfigFileName, General("GRUNDEINSTELLUNGEN = 0000000000000101b, 0x8001\r\n"
                                       "GEO = 1.5, -2.5, 1, 2, 3, 4.5, 5.5, 0, 6, 7, 90.0\r\n"
                                       "AUFLOESUNG = 0.002, 0.2, 2.0, 20.0\r\n"
                                       "AUTOASSIGN = 9, 1.0, 2.0, 3.0\r\n"
                                       "EDGE = 7, 2.5\r\n") +
                                   "[CUTPRG]\r\nCMD = C:\\CUT\\CUTEXEC.EXE\r\nPAR = -x\r\n");
    // All bits are set first, so that the 5 below shows the value being replaced and not merged
    // into the old one.
    basicOptions = 0xFFFF;
    ReadConfigFile();
    // The trailing b marks binary digits: 101b is 4 + 1 = 5. The second item is given in hex, so
    // both forms are read.
    EXPECT_EQ(basicOptions, 5);
    EXPECT_EQ(menuLockMask, 0x8001);
    const GeoDialogValues &g = geoValues;
    EXPECT_FLOAT_EQ(g.moveDx, 1.5f);
    EXPECT_FLOAT_EQ(g.moveDy, -2.5f);
    EXPECT_EQ(g.moveReference, 1);
    EXPECT_EQ(g.moveOptions, 2);
    EXPECT_EQ(g.moveMode, 3);
    EXPECT_FLOAT_EQ(g.duplicateDx, 4.5f);
    EXPECT_FLOAT_EQ(g.duplicateDy, 5.5f);
    // The order changes within the key: the move part gives reference, options, mode, the
    // duplicate part gives mode, reference, options. Hence 0, 6, 7 here after 1, 2, 3 above.
    EXPECT_EQ(g.duplicateMode, 0);
    EXPECT_EQ(g.duplicateReference, 6);
    EXPECT_EQ(g.duplicateOptions, 7);
    EXPECT_FLOAT_EQ(g.rotateAngle, 90.0f);
    EXPECT_FLOAT_EQ(reservedResolution, 0.002f);
    EXPECT_FLOAT_EQ(nudgeStepShift, 0.2f);
    EXPECT_FLOAT_EQ(nudgeStepCtrl, 2.0f);
    // The plain step comes last in AUFLOESUNG, after the steps for Shift and Ctrl.
    EXPECT_FLOAT_EQ(nudgeStep, 20.0f);
    EXPECT_EQ(autoAssignFlags, 9);
    // The first item of AUTOASSIGN is the flags, so its fourth item lands at index 2.
    EXPECT_FLOAT_EQ(autoAssignValues[2], 3.0f);
    EXPECT_EQ(edgeCount, 7);
    EXPECT_FLOAT_EQ(edgeLimit, 2.5f);
    EXPECT_STREQ(cutProgramCommand, "C:\\CUT\\CUTEXEC.EXE");
    EXPECT_STREQ(cutProgramParams, "-x");
}

TEST_F(SettingsTest, MissingFileRefusedEndsTheProgramWithExitCode1) {
    for (int16_t answer : {ANSWER_CANCEL, ANSWER_NO}) {
        // EXPECT_EXIT runs the block in a child process, so the exit does not end the test run.
        // The exit(0) after the read gives a read that returns a code other than 1 and so fails
        // the case.
        EXPECT_EXIT(
            {
                messageSystem->Script({answer});
                ReadConfigFile();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "")
            << answer;
    }
    // The child worked in the same directory, so a file it had written would be found here.
    EXPECT_FALSE(std::filesystem::exists(kConfigFileName));
}

// The file a first start writes: every rewritten key in its written form, most of them at
// their values at start, as soon as the operator has taken the defaults; the recent drawings
// follow at its end.
TEST_F(SettingsTest, MissingFileAcceptedGivesDefaultsAndTheFirstWriteMakesTheFile) {
    // The answer has to wait before the read, because the question is asked during it.
    messageSystem->Script({ANSWER_OK});
    ReadConfigFile();
    ASSERT_EQ(messageSystem->Count(MSG_NO_CONFIG_FILE), 1);
    EXPECT_EQ(pickDistance, 4);
    // The date is that of the fixture's fixed clock; with the real time the comparison of the
    // whole file could not hold.
    const std::string stamp = "   //***** generated at 01-01-26 00:00:00";
    const std::string rule = "\r\n//" + std::string(70, '*') + "\r\n";
    // Keys are filled up to 20 characters before the equals sign. EINHEIT, REPEAT and DOUBLECLICK
    // are read but are not among the written keys.
    const std::string general =
        rule + "[GENERAL]" + stamp + "\r\n\r\n" +
        "RASTER               = 1.000,1.000,0\r\n"
        "FANG                 = 4\r\n"
        "GRUNDEINSTELLUNGEN   = 0000000000000000b,0000000000000000b\r\n"
        "GEO                  = 0.000,0.000,0,0,0,0.000,0.000,1,0,0,0.000\r\n"
        "AUFLOESUNG           = 0.001,0.100,1.000,10.000\r\n"
        "AUTOASSIGN           = 0,45.000,60.000,50.000\r\n"
        "EDGE                 = 5,5.000\r\n";
    EXPECT_EQ(ReadText(kConfigFileName), general) << "the defaults are written at once";
    recentFiles->Add(new FileName("C:\\ZEICH\\FLUEGEL.TKX"));
    WriteConfigFile();
    // The first part must come out unchanged with the recent drawings behind it, so a key added,
    // lost or moved by the writer fails here.
    EXPECT_EQ(ReadText(kConfigFileName), general + rule + "[LastUsed]" + stamp + "\r\n\r\n" +
                                             "1                    = C:\\ZEICH\\FLUEGEL.TKX\r\n");
}

// A run that ends after the defaults were taken, before its shutdown writes anything, leaves a
// file that the next start reads as sound.
TEST_F(SettingsTest, TheDefaultsTakenAndNoShutdownLeaveASoundFile) {
    messageSystem->Script({ANSWER_OK});
    ReadConfigFile();
    ASSERT_TRUE(std::filesystem::exists(kConfigFileName));
    std::string written = ReadText(kConfigFileName);
    // Values and messages are reset as for a new start, and no answer is scripted, since this read
    // must not ask anything.
    ResetConfigValues();
    messageSystem->Reset();
    ReadConfigFile();
    EXPECT_EQ(messageSystem->Count(MSG_NO_CONFIG_FILE), 0);
    EXPECT_EQ(messageSystem->Count(MSG_SETTINGS_FILE_DAMAGED), 0);
    EXPECT_FALSE(std::filesystem::exists(kDamagedConfigCopy));
    // Reading a sound file must not touch it.
    EXPECT_EQ(ReadText(kConfigFileName), written);
}

// What saves that were cut off left beside the recent drawings and the settings files goes at
// start-up; the files themselves and other files stay.
TEST_F(SettingsTest, TheTemporariesOfCutOffSavesAreRemoved) {
    std::filesystem::create_directory("ZEICH");
    for (const char *name :
         {"ZEICH/FLUEGEL.TKX", "ZEICH/FLUEGEL.TKX.$$$", "D8IVU.CFG", "D8IVU.CFG.$$$",
          "D8IVU.POS.$$$", "IOCONFIG.DAT.$$$", "ebenen.set.$$$", "OTHER.TKX.$$$", "FLUEGEL.$$$"})
        WriteText(name, std::string(1000, 'x'));
    // This entry is what makes the temporary beside FLUEGEL.TKX removable; OTHER.TKX is not in the
    // list, so its temporary stays. FLUEGEL.$$$ stays too, because a temporary's name is the full
    // file name with .$$$ added, not the extension replaced.
    recentFiles->Add(new FileName("ZEICH/FLUEGEL.TKX"));
    // An entry whose drawing no longer exists and has no temporary must not stop the clean-up.
    recentFiles->Add(new FileName("GONE.TKX"));
    RemoveStaleTemporaries();
    for (const char *gone : {"ZEICH/FLUEGEL.TKX.$$$", "D8IVU.CFG.$$$", "D8IVU.POS.$$$",
                             "IOCONFIG.DAT.$$$", "ebenen.set.$$$"})
        EXPECT_FALSE(std::filesystem::exists(gone)) << gone;
    for (const char *kept : {"ZEICH/FLUEGEL.TKX", "D8IVU.CFG", "OTHER.TKX.$$$", "FLUEGEL.$$$"})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}

TEST_F(SettingsTest, AnUnchangedRunLeavesTheFileByteForByte) {
    messageSystem->Script({ANSWER_OK});
    ReadConfigFile();
    recentFiles->Add(new FileName("A.TKX"));
    nudgeStep = 2500.25f;
    ASSERT_TRUE(settingsPassword.Set("geheim"));
    WriteConfigFile();
    std::string before = ReadText(kConfigFileName);
    // Equal bytes would not show a rewrite. A save that puts a new file in the old one's place
    // changes the inode, even with the same text.
    ino_t inode = Inode(kConfigFileName);

    // A second run reads everything and writes it back: nothing may move.
    ResetConfigValues();
    // The list is emptied too, or the entry of the first run could stand in for one that was not
    // read.
    recentFiles->Destroy();
    ReadConfigFile();
    EXPECT_FLOAT_EQ(nudgeStep, 2500.25f); // values above 1000 keep their fractions
    // Reading a hash does not count as a change. If it were hashed again, the new salt alone would
    // alter the file.
    EXPECT_FALSE(settingsPassword.Changed());
    WriteConfigFile();
    EXPECT_EQ(ReadText(kConfigFileName), before);
    EXPECT_EQ(Inode(kConfigFileName), inode) << "the file was rewritten";
    EXPECT_NE(before.find("2500.250"), std::string::npos);

    // A changed value rewrites it.
    pickDistance = 9;
    // Shows that the write-back can still happen, so the equal inode above does not come from a
    // writer that does nothing.
    WriteConfigFile();
    EXPECT_NE(ReadText(kConfigFileName), before);
}

TEST_F(SettingsTest, RecentFilesStopAtTheFirstMissingKeyAndSkipBareDirectories) {
    struct Case {
        const char *section;
        std::vector<std::string> expected;
    };
    // Reading goes by the numbers: with 1 and 3 present it stops at the missing 2. A path ending
    // in a backslash is skipped, but the count goes on. A path met again moves to the end, so A,
    // B, A gives B, A; a.tkx differs in case and counts as another file.
    const Case cases[] = {
        {"1 = A.TKX\r\n3 = C.TKX\r\n", {"A.TKX"}},
        {"1 = C:\\ZEICH\\\r\n2 = B.TKX\r\n3 = C:\\D.TKX\r\n4 = E.TKX\r\n",
         {"B.TKX", "C:\\D.TKX", "E.TKX"}},
        {"1 = A.TKX\r\n2 = B.TKX\r\n3 = A.TKX\r\n4 = a.tkx\r\n", {"B.TKX", "A.TKX", "a.tkx"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        // The read adds to the list, so the entries of the round before have to go first.
        recentFiles->Destroy();
        WriteText(kConfigFileName, std::string("[LastUsed]\r\n") + c.section);
        ReadConfigFile();
        std::vector<std::string> got;
        for (FileName *f = recentFiles->First(); f; f = f->Next())
            got.push_back(f->path);
        EXPECT_EQ(got, c.expected) << c.section;
    }
}

TEST_F(SettingsTest, ColoursTakeWhatIsThereAndKeepTheDisplaysOtherwise) {
    // The mode is set before anything else, so that the display has colours to read back and to
    // keep.
    GfxSetVideoMode(4);
    uint8_t before[3];
    GfxGetDacRegisters(20, 1, before); // colour 6 shows DAC register 20
    WriteText(kConfigFileName, "[COLORS]\r\nC0 = 1,2,3\r\nC57 = 10\r\n");
    // Colour 9 belongs to register 57, the C57 of the file. The file gives only its red, so 8 and
    // 9 must survive as green and blue while 7 becomes 10.
    paletteRgb[9] = GfxRgb{7, 8, 9};
    ReadConfigFile();
    uint8_t rgb[3];
    GfxGetDacRegisters(0, 1, rgb);
    // Packs the three parts into one number to compare: 1, 2, 3 gives 10000 + 200 + 3 = 10203.
    EXPECT_EQ(rgb[0] * 10000 + rgb[1] * 100 + rgb[2], 10203);
    // Fewer than three items: the missing ones keep the triple's previous values.
    EXPECT_EQ(paletteRgb[9].red, 10);
    EXPECT_EQ(paletteRgb[9].green, 8);
    EXPECT_EQ(paletteRgb[9].blue, 9);
    GfxGetDacRegisters(57, 1, rgb);
    EXPECT_EQ(rgb[0], 10);
    // A missing key: the triple takes the colour the display shows.
    EXPECT_EQ(paletteRgb[6].red, before[0]);
    EXPECT_EQ(paletteRgb[6].green, before[1]);
    EXPECT_EQ(paletteRgb[6].blue, before[2]);
}

TEST_F(SettingsTest, PasswordIsStoredAsASaltedHashAndChecked) {
    WriteText(kConfigFileName, General("FANG = 5\r\n"));
    ReadConfigFile();
    ASSERT_TRUE(settingsPassword.Set("Heisser Draht 2026"));
    WriteConfigFile();
    std::string text = ReadText(kConfigFileName);
    EXPECT_EQ(text.find("Heisser"), std::string::npos);
    // The scrambled form can be turned back into the password, so it must not appear in the file
    // any more than the plain text.
    EXPECT_EQ(text.find(ScramblePassword("Heisser Draht 2026")), std::string::npos);
    size_t at = text.find("PWD");
    ASSERT_NE(at, std::string::npos);

    // Drops the password held in memory, so that the checks below run against the hash read from
    // the file.
    ResetConfigValues();
    ReadConfigFile();
    EXPECT_TRUE(settingsPassword.Check("Heisser Draht 2026"));
    EXPECT_FALSE(settingsPassword.Check("Heisser Draht 2025"));
    EXPECT_FALSE(settingsPassword.Check(""));

    // The same password twice gives two different hashes: the salt is fresh.
    std::string first = settingsPassword.Stored();
    ASSERT_TRUE(settingsPassword.Set("Heisser Draht 2026"));
    EXPECT_NE(settingsPassword.Stored(), first);
    EXPECT_TRUE(settingsPassword.Check("Heisser Draht 2026"));
}

TEST_F(SettingsTest, AnOldScrambledPasswordIsReplacedByItsHash) {
    // Longer than 31 characters: the old form gave back only 31 of them.
    std::string old(40, 'x');
    WriteText(kConfigFileName, General("PWD = " + ScramblePassword(old) + "\r\n"));
    ReadConfigFile();
    // Marks the password as changed, so that the next write replaces the scrambled text by the
    // hash.
    EXPECT_TRUE(settingsPassword.Changed());
    // Of the 40 characters the first 31 are what the old form gives back, so these 31 are what the
    // operator has to type from now on.
    EXPECT_TRUE(settingsPassword.Check(old.substr(0, 31)));
    WriteConfigFile();
    EXPECT_EQ(ReadText(kConfigFileName).find(ScramblePassword(old)), std::string::npos);
    ResetConfigValues();
    ReadConfigFile();
    // The file now holds a hash, which is taken as it stands and needs no further conversion.
    EXPECT_FALSE(settingsPassword.Changed());
    EXPECT_TRUE(settingsPassword.Check(old.substr(0, 31)));
}

TEST_F(SettingsTest, TheDefaultPasswordComesFromTheInstallation) {
    struct Case {
        const char *installed; // null: no installation file
        const char *tried;
        bool protectedSettings;
        bool accepted;
    };
    // "47110" against 4711 shows that the whole text is compared and not just its beginning. As a
    // plain default, the five characters of 47110 are not taken: IsSet is false, and with no
    // password set Check accepts the attempt.
    const Case cases[] = {
        {"[GRUNDEINSTELLUNGEN]\r\nPWD_DEFAULT = 4711\r\n", "4711", true, true},
        {"[GRUNDEINSTELLUNGEN]\r\nPWD_DEFAULT = 4711\r\n", "4712", true, false},
        {"[GRUNDEINSTELLUNGEN]\r\nPWD_DEFAULT = 4711\r\n", "47110", true, false},
        {"[GRUNDEINSTELLUNGEN]\r\nPWD_DEFAULT = 47110\r\n", "47110", false, true},
        {nullptr, "", false, true},
    };
    for (const Case &c : cases) {
        // Removes the file of the round before, or the case without an installation file would
        // still find a default.
        std::filesystem::remove("D8IVU.INS");
        if (c.installed) WriteText("D8IVU.INS", c.installed);
        // The empty PWD means no password of the operator's own, so the installation's default
        // decides.
        WriteText(kConfigFileName, General("PWD = \r\n"));
        ResetConfigValues();
        ReadConfigFile();
        SCOPED_TRACE(c.installed ? c.installed : "none");
        EXPECT_EQ(settingsPassword.IsSet(), c.protectedSettings);
        EXPECT_EQ(settingsPassword.Check(c.tried), c.accepted) << c.tried;
        // The default is not copied into the settings file.
        WriteConfigFile();
        EXPECT_EQ(ReadText(kConfigFileName).find('$'), std::string::npos);
    }
    // The installer may give the default already hashed.
    SettingsPassword hashed;
    ASSERT_TRUE(hashed.Set("0815"));
    WriteText("D8IVU.INS", "[GRUNDEINSTELLUNGEN]\r\nPWD_DEFAULT = " + hashed.Stored() + "\r\n");
    ResetConfigValues();
    ReadConfigFile();
    EXPECT_TRUE(settingsPassword.Check("0815"));
    EXPECT_FALSE(settingsPassword.Check("0816"));
}

// With the kit and the resource file, so that the messages are the program's own.
class SettingsWithMessages : public SettingsTest {
protected:
    // Built after the members of SettingsTest, so the temporary directory is already the current
    // one when the kit starts, and destroyed before them, so it ends there too.
    KitSession kit;
};

TEST_F(SettingsWithMessages, ADamagedFileIsToldOnceAndKeptBeforeItIsRewritten) {
    struct Case {
        std::string text;
        bool damaged;
        uint16_t options; // what GRUNDEINSTELLUNGEN gives
    };
    // A comment line is no damage. Stray bytes in front are damage, yet the section after them is
    // still read and gives 1. An unclosed section line, a value that is no number and a missing
    // [GENERAL] are damage too and leave the options at 0.
    const Case cases[] = {
        {General("GRUNDEINSTELLUNGEN = 1,0\r\n// note\r\n"), false, 1},
        {"\x8f\x02\xe1garbage\r\n" + General("GRUNDEINSTELLUNGEN = 1,0\r\n"), true, 1},
        {"[GENERAL\r\nGRUNDEINSTELLUNGEN = 1,0\r\n", true, 0},
        {General("GRUNDEINSTELLUNGEN = q1,0\r\n"), true, 0},
        {"[LastUsed]\r\n1 = a.tkx\r\n", true, 0},
    };
    for (const Case &c : cases) {
        // A copy left by an earlier round would make the check for a copy succeed or fail wrongly.
        std::filesystem::remove(kDamagedConfigCopy);
        WriteText(kConfigFileName, c.text);
        ResetConfigValues();
        messageSystem->Reset();
        ReadConfigFile();
        SCOPED_TRACE(c.text);
        EXPECT_EQ(basicOptions, c.options);
        EXPECT_EQ(messageSystem->Count(MSG_SETTINGS_FILE_DAMAGED), c.damaged ? 1 : 0);
        // Checked before the write: the copy is made while reading, when the damaged text is still
        // in place.
        EXPECT_EQ(std::filesystem::exists(kDamagedConfigCopy), c.damaged);
        // Rewrites the settings file; the copy must still hold the damaged text afterwards.
        WriteConfigFile();
        if (c.damaged) {
            EXPECT_EQ(ReadText(kDamagedConfigCopy), c.text) << "the copy is the file as it was";
            EXPECT_NE(messageSystem->Transcript()[0].message.find(kConfigFileName),
                      std::string::npos);
        }
    }
    messageSystem->Reset();
}

// A grid step that no grid can have counts as damage and gives the step of a missing key;
// steps below 0.01 mm switch the grid off on their axis, as ever.
TEST_F(SettingsWithMessages, GridStepsNoGridCanHaveAreRefused) {
    struct Case {
        const char *raster;
        float x, y;
        bool damaged;
    };
    // Each axis is judged by itself: nan gives the first axis 1.0 while the second keeps its 2.5.
    // The upper limit lies at 1000, which is taken, while 1000.5 is refused. Small and negative
    // steps such as 1e-9 and -4 become 0 without counting as damage, and 0.01 is the smallest step
    // shown to stay.
    const Case cases[] = {
        {"RASTER = 1e20,1.000,1\r\n", 1.0f, 1.0f, true},
        {"RASTER = nan,2.5,1\r\n", 1.0f, 2.5f, true},
        {"RASTER = 99999999999999999999,1.000,1\r\n", 1.0f, 1.0f, true},
        {"RASTER = 2,inf,1\r\n", 2.0f, 1.0f, true},
        {"RASTER = 1000.5,3,1\r\n", 1.0f, 3.0f, true},
        {"RASTER = 1e-9,1000,1\r\n", 0.0f, 1000.0f, false},
        {"RASTER = -4,0.01,1\r\n", 0.0f, 0.01f, false},
    };
    for (const Case &c : cases) {
        WriteText(kConfigFileName, General(c.raster));
        ResetConfigValues();
        messageSystem->Reset();
        ReadConfigFile();
        SCOPED_TRACE(c.raster);
        EXPECT_EQ(gridStepX, c.x);
        EXPECT_EQ(gridStepY, c.y);
        EXPECT_EQ(messageSystem->Count(MSG_SETTINGS_FILE_DAMAGED), c.damaged ? 1 : 0);
    }
    messageSystem->Reset();
}

TEST_F(SettingsWithMessages, AnUnreadablePasswordKeepsTheSettingsLocked) {
    const std::string unreadable = "$zz12";
    WriteText(kConfigFileName, General("PWD = " + unreadable + "\r\n"));
    messageSystem->Reset();
    ResetConfigValues();
    ReadConfigFile();
    EXPECT_EQ(messageSystem->Count(MSG_SETTINGS_PASSWORD_UNREADABLE), 1);
    // A value that cannot be read still counts as a password, so damage to the PWD line does not
    // open the settings.
    EXPECT_TRUE(settingsPassword.IsSet());
    // Tries the empty text, the stored text without its first character, and the stored text
    // itself; none may pass as the password.
    for (const char *tried : {"", "zz12", unreadable.c_str()})
        EXPECT_FALSE(settingsPassword.Check(tried)) << tried;
    WriteConfigFile();
    EXPECT_NE(ReadText(kConfigFileName).find("PWD                  = " + unreadable),
              std::string::npos)
        << "the value goes back as it stood";

    // The installation's default opens them.
    WriteText("D8IVU.INS", "[GRUNDEINSTELLUNGEN]\r\nPWD_DEFAULT = 4711\r\n");
    // The settings file still holds the unreadable value from the write above, so the default has
    // to work in spite of it.
    ResetConfigValues();
    ReadConfigFile();
    EXPECT_TRUE(settingsPassword.Check("4711"));
    EXPECT_FALSE(settingsPassword.Check(""));
    // The last part has to run without a default, or IsSet would stay true.
    std::filesystem::remove("D8IVU.INS");

    // Without the key the settings are open again, and nothing is told.
    WriteText(kConfigFileName, General("FANG = 4\r\n"));
    messageSystem->Reset();
    ResetConfigValues();
    ReadConfigFile();
    EXPECT_FALSE(settingsPassword.IsSet());
    EXPECT_TRUE(settingsPassword.Check(""));
    // A missing key is an ordinary state, unlike an unreadable one, so neither the password
    // message nor the damage message appears.
    EXPECT_TRUE(messageSystem->Transcript().empty());
}
