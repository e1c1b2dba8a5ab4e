// The hardware object: the machine settings file, unit conversions, ports and zero points.
#include "machine/hw.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "../document/settings_temp_dir.h"
#include "document/profile.h"
#include "machine/install_settings.h"
#include "machine/run_block.h"

namespace {

// A bus whose BIOS printer-port table lists 0x378, 0x278 and 0x3BC.
class BiosBus : public NullPortBus {
public:
    uint16_t PrinterPortBase(int n) const override {
        static const uint16_t table[3] = {0x378, 0x278, 0x3BC};
        return n >= 1 && n <= 3 ? table[n - 1] : 0;
    }
};

// The handlers are plain functions and cannot reach the fixture, so what they note lives in
// globals that SetUp resets.
bool missingReported = false;
bool NoteMissing() {
    missingReported = true;
    return true;
}
int damagedReports = 0;
bool NoteDamaged() {
    ++damagedReports;
    return true;
}

// These tests create HW as a local object or delete it in TearDown, so its destructor, which
// writes the settings file, still finds the temporary directory and the bus that devices points
// to.
class HwTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared data is global and outlives a test. It is reset and the handlers are set
        // before a test creates HW, because the constructor already reads the settings file and
        // reports through them.
        ResetSharedData();
        devices = DefaultMachineDevices();
        devices.bus = &bus;
        missingReported = false;
        HW::missingSettingsHandler = NoteMissing;
        damagedReports = 0;
        HW::damagedSettingsHandler = NoteDamaged;
    }
    void TearDown() override { HW::damagedSettingsHandler = nullptr; }
    SettingsTempDir dir;
    BiosBus bus;
    MachineDevices devices;
};

// The machine settings file in the form the program writes it, with values other than the
// defaults wherever a key has a value of its own.
const char kNormalForm[] = "[POSITIONEN]\r\n"
                           "ABS                  = 100,-200,300,-400,17\r\n"
                           "NP                   = 6000,7000,8000,9000,3\r\n"
                           "SIZE                 = 800,600\r\n"
                           "DISTANZ-AB           = 750.500\r\n"
                           "DA                   = 123.250\r\n"
                           "SPANNER              = 1.000,2.000,3.000,4.000,5.000,6.000,1\r\n"
                           "SPANNER_DELAY        = 25\r\n"
                           "SCHALTWEG            = 5.000,6.000\r\n"
                           "REF_STEPS            = 2,3,4,5,6,7\r\n"
                           "SENSOR               = 11.000,12.000,1300\r\n"
                           "AUTO_REF             = 'Y','X'\r\n"
                           "[EINSTELLUNGEN]\r\n"
                           "RW                   = 30\r\n"
                           "BESCHLEUNIGUNG       = 150.000,2500.000\r\n"
                           "HAND                 = 1.500\r\n"
                           "SPINDELTYP           = 00000010b\r\n"
                           "SCHRITTWINKEL        = 1.800,1.800,0.900\r\n"
                           "SPINDELSTEIGUNG      = 4.000,5.000,6.000\r\n"
                           "STEP_MM              = 400.000,250.000,9600.000\r\n"
                           "START_STOP           = 400,450,300\r\n"
                           "MAXFREQUENZ          = 8000\r\n"
                           "POS_SPEED            = 600,1200,1100,12.500,900,450\r\n"
                           "AUFHEIZZEIT          = 15\r\n"
                           "CUR_FACT             = 40.000\r\n"
                           "ELE_MODE             = 01100100b\r\n"
                           "MECH_TYP             = 32\r\n"
                           "[IO_KARTE]\r\n"
                           "LPT                  = 0,0\r\n"
                           "LPT_BASE             = 0x0278,0x03BC\r\n"
                           "SWITCHES             = 0000110100010011b\r\n"
                           "INPUT                = 00000101b\r\n"
                           "[GENERAL]\r\n"
                           "SIMULATION           = 1\r\n"
                           "SIM_SPEED            = 35\r\n"
                           "IH_DELAY             = 2.500\r\n"
                           "PULSE_WIDTH          = 12\r\n"
                           "DEB_MODE             = 0\r\n"
                           "PMASK                = BbAaDdCcEeXXXXXX\r\n"
                           "PPOL                 = 0111111111XXXXXX\r\n";

TEST_F(HwTest, NormalFormIsReadWholeAndWrittenBackUnchanged) {
    SettingsTempDir::Write("D8IVU.POS", kNormalForm);
    // A value other than 128, so that the check below proves that the constructor sets it.
    cutSharedBlock.speedOverride = 7;
    {
        HW hw(devices);
        EXPECT_FALSE(missingReported);
        EXPECT_EQ(damagedReports, 0);
        EXPECT_EQ(hw.position[0], 100);
        EXPECT_EQ(hw.position[3], -400);
        EXPECT_EQ(hw.rotaryPosition, 17);
        EXPECT_EQ(hw.zeroPoint[1], 7000);
        EXPECT_EQ(hw.rotaryZero, 3);
        // NP has only one set of X values, so loading also fills the stored X zeros from its first
        // and third numbers.
        EXPECT_EQ(hw.storedZeroX[0], 6000);
        EXPECT_EQ(hw.storedZeroX[1], 8000);
        // Loading also copies ABS here. Saving in simulation mode, which this file switches on,
        // takes the positions from this copy.
        EXPECT_EQ(hw.positionsBeforeSimulation[2], 300);
        EXPECT_EQ(hw.travel[1], 600);
        EXPECT_EQ(hw.wireGuideDistance, 750.5f);
        EXPECT_EQ(hw.blockDistanceA, 123.25f);
        EXPECT_EQ(hw.pulleyGeometry[5], 6.0f);
        EXPECT_EQ(hw.pulleyCorrection, 1);
        EXPECT_EQ(hw.tensionerDelay, 25);
        EXPECT_EQ(hw.switchTravel[1], 6.0f);
        EXPECT_EQ(hw.referenceSteps[5], 7);
        EXPECT_EQ(hw.sensorWord, 1300);
        EXPECT_EQ(hw.referenceOrder[0], 'Y');
        EXPECT_EQ(hw.referenceOrder[1], 'X');
        EXPECT_EQ(hw.cornerAngle, 30);
        EXPECT_EQ(hw.acceleration[1], 2500.0f);
        EXPECT_EQ(hw.handValue, 1.5f);
        EXPECT_EQ(hw.spindleType, 2);
        EXPECT_EQ(hw.stepAngle[0], 1.8f);
        EXPECT_EQ(hw.spindlePitch[2], 6.0f);
        EXPECT_EQ(hw.stepsPerUnit[2], 9600.0f);
        EXPECT_EQ(hw.startStopRate[1], 450);
        EXPECT_EQ(hw.maxFrequency, 8000);
        EXPECT_EQ(hw.maxPathSpeed, 600);
        EXPECT_EQ(hw.maxSpeedX, 1200);
        EXPECT_EQ(hw.maxSpeedY, 1100);
        EXPECT_EQ(hw.rotarySpeed, 12.5f);
        EXPECT_EQ(hw.speedItem5, 900);
        EXPECT_EQ(hw.referenceSpeed, 450);
        EXPECT_EQ(hw.heatUpTime, 15);
        EXPECT_EQ(hw.currentFactor, 40.0f);
        EXPECT_EQ(sharedData.electronicsOptions, 0x64);
        EXPECT_EQ(hw.mechanicsType, 32);
        // LPT is 0 for both ports, so the addresses come from LPT_BASE and not from the BIOS
        // table, and the step output ports follow them.
        EXPECT_EQ(sharedData.controllerPort[0], 0x278);
        EXPECT_EQ(sharedData.controllerPort[1], 0x3BC);
        EXPECT_EQ(sharedData.stepOutputPort[1], 0x3BC);
        EXPECT_EQ(sharedData.switchOptions, 0x0D13);
        EXPECT_EQ(hw.inputOptions, 5);
        EXPECT_TRUE(RunStateHas(RUN_SIMULATION));
        EXPECT_EQ(hw.simulationSpeed, 35);
        EXPECT_EQ(hw.ihDelay, 2.5f);
        EXPECT_EQ(hw.pulseWidth, 12);
        EXPECT_STREQ(hw.pinMask, "BbAaDdCcEeXXXXXX");
        // Place 0 in PMASK is bit 0. In BbAaDdCcEeXXXXXX the A stands at place 2, which gives 1 <<
        // 2 = 0x0004.
        EXPECT_EQ(sharedData.signalMap.lineMask[0], 0x0004) << "A on bit 2";
        // In PPOL a 1 clears the bit, and a 0 or an X sets it. 0111111111XXXXXX sets bit 0 for the
        // 0 and bits 10 to 15 for the six X, which makes 0xFC01.
        EXPECT_EQ(sharedData.signalMap.linePolarity, 0xFC01) << "X counts as inverted";
        EXPECT_TRUE(RunStateHas(RUN_TOWER_A | RUN_TOWER_B));
        EXPECT_EQ(cutSharedBlock.speedOverride, 128);
        EXPECT_EQ(hw.simCoalesce, 100);
        EXPECT_TRUE(hw.SaveSettings());
    }
    // By now SaveSettings and the destructor have both written the file. The comparison covers key
    // order, column padding, number of decimals and line ends, so a change in the output format
    // has to be made in kNormalForm too.
    EXPECT_EQ(SettingsTempDir::Read("D8IVU.POS"), kNormalForm);
}

TEST_F(HwTest, MissingFileGivesDefaultsAndIsWrittenAtShutdown) {
    {
        // No settings file exists yet, so the constructor calls the missing-file handler and goes
        // on with the defaults.
        HW hw(devices);
        EXPECT_TRUE(missingReported);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(hw.zeroPoint[i], 5000) << i;
        EXPECT_EQ(hw.storedZeroX[0], 5000);
        EXPECT_EQ(hw.storedZeroX[1], 5000);
        EXPECT_EQ(hw.blockDistanceA, 250.0f);
        EXPECT_EQ(hw.referenceSpeed, 500);
        EXPECT_EQ(sharedData.switchOptions, 0x0C00);
        // LPT 1 and 2 by default: both ports from the BIOS table.
        EXPECT_EQ(sharedData.controllerPort[0], 0x378);
        EXPECT_EQ(sharedData.controllerPort[1], 0x278);
    }
    std::string text = SettingsTempDir::Read("D8IVU.POS");
    for (const char *line :
         {"AUTO_REF             = 'X','Y'", "LPT                  = 1,2",
          "LPT_BASE             = 0x03BC,0x0378", "SWITCHES             = 0000110000000000b",
          "SPINDELTYP           = 00000000b", "STEP_MM              = 200.000,200.000,4800.000",
          "PMASK                = AaBbCcDdEeXXXXXX", "SIMULATION           = 0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Read back, the written defaults give the same object and no rewrite.
    missingReported = false;
    {
        HW again(devices);
        EXPECT_FALSE(missingReported);
        EXPECT_EQ(damagedReports, 0) << "the program's own file is not damaged";
        EXPECT_EQ(again.zeroPoint[0], 5000);
        EXPECT_EQ(again.travel[0], 500);
    }
    EXPECT_EQ(SettingsTempDir::Read("D8IVU.POS"), text);
}

// A damaged file is reported, kept as a copy, and what can be read is still taken; a run that
// does not go on leaves the file as it was.
TEST_F(HwTest, ADamagedFileIsReportedAndKept) {
    std::string normal = kNormalForm;
    // travelX shows how much of the file survived. Without a valid [POSITIONEN] header the keys
    // below it do not count, and x00 is no number, so SIZE falls back to 500. Garbage at the end
    // or a lost second half leaves the SIZE line near the top whole, and 800 is still taken.
    struct Case {
        const char *name;
        std::string text;
        int32_t travelX; // what SIZE gives
    } cases[] = {
        {"header", "[POSITIONEN" + normal.substr(normal.find(']') + 1), 500},
        {"value", std::string(normal).replace(normal.find("800,600"), 3, "x00"), 500},
        {"line", normal + "\x01\x02\xff\r\n", 800},
        {"section", normal.substr(normal.find("[EINSTELLUNGEN]")), 500},
        {"halved", normal.substr(0, normal.size() / 2), 800},
    };
    for (const Case &c : cases) {
        SettingsTempDir::Write("D8IVU.POS", c.text);
        std::filesystem::remove(HW::kDamagedSettingsCopy);
        damagedReports = 0;
        {
            HW hw(devices);
            EXPECT_FALSE(missingReported);
            EXPECT_EQ(damagedReports, 1) << c.name;
            EXPECT_EQ(hw.travel[0], c.travelX) << c.name;
            // Keeps the destructor from writing, which would replace the damaged text with the
            // values now in the object.
            hw.saveSettingsAtExit = false;
        }
        EXPECT_EQ(SettingsTempDir::Read(HW::kDamagedSettingsCopy), c.text) << c.name;
        EXPECT_EQ(SettingsTempDir::Read("D8IVU.POS"), c.text) << c.name;
    }
}

// An unknown first letter becomes 'Y' and an unknown second one 'X'; a lower-case x counts as
// unknown. A second letter that is missing altogether keeps its default 'Y', so 'Q' alone gives Y,
// Y. A doubled 'Y','Y' is left as it is.
TEST_F(HwTest, ReadFixesSwitchesAndReferenceLetters) {
    struct Case {
        const char *autoRef;
        char first, second;
    } cases[] = {
        {"'X','Y'", 'X', 'Y'}, {"'Y','Y'", 'Y', 'Y'}, {"'x','Q'", 'Y', 'X'}, {"'Q'", 'Y', 'Y'}};
    for (const Case &c : cases) {
        ResetSharedData();
        // SWITCHES is given as 0 and still ends up as 0x0C00, because bits 10 and 11 are set on
        // reading.
        SettingsTempDir::Write("D8IVU.POS", std::string("[POSITIONEN]\nAUTO_REF = ") + c.autoRef +
                                                "\n[IO_KARTE]\nSWITCHES = 0b\n");
        HW hw(devices);
        EXPECT_EQ(hw.referenceOrder[0], c.first) << c.autoRef;
        EXPECT_EQ(hw.referenceOrder[1], c.second) << c.autoRef;
        EXPECT_EQ(sharedData.switchOptions, 0x0C00) << c.autoRef;
    }
}

// Both entries ask for BIOS port 2. The first gets its address 0x278; the second must not use the
// same port and falls back to its own LPT_BASE entry, 0x2BC.
TEST_F(HwTest, SameBiosPortTwiceKeepsOwnAddressForTheSecond) {
    SettingsTempDir::Write("D8IVU.POS", "[IO_KARTE]\nLPT = 2,2\nLPT_BASE = 0x3BC,0x2BC\n");
    HW hw(devices);
    EXPECT_EQ(sharedData.controllerPort[0], 0x278);
    EXPECT_EQ(sharedData.controllerPort[1], 0x2BC);
    EXPECT_EQ(sharedData.stepOutputPort[0], 0x278);
    EXPECT_EQ(hw.lptBase[0], 0x3BC) << "the own address is kept for the file";
}

TEST_F(HwTest, SavingWhileSimulatingWritesPositionsBeforeSimulation) {
    SettingsTempDir::Write("D8IVU.POS",
                           "[POSITIONEN]\nABS = 10,20,30,40,0\n[GENERAL]\nSIMULATION = 1\n");
    {
        HW hw(devices);
        // These stand for positions moved during the simulation. They must not reach the file,
        // since the real machine has not moved; the stored X zero for side B, changed below, is
        // saved all the same and becomes the third number of NP.
        hw.position[0] = 999;
        hw.position[3] = -5;
        hw.storedZeroX[1] = 4321;
    }
    // Opened only after the block, when the destructor has written the file. The section stays set
    // while the key changes from ABS to NP.
    ProFile p("D8IVU.POS");
    p.SetSection("POSITIONEN");
    p.SetKey("ABS");
    std::string abs, np;
    p.GetValue(abs);
    p.SetKey("NP");
    p.GetValue(np);
    EXPECT_EQ(abs, "10,20,30,40,0");
    EXPECT_EQ(np, "5000,5000,4321,5000,0");
}

TEST_F(HwTest, UnitConversions) {
    ProFile::clock = [] { return std::time_t(0); };
    HW hw(devices);
    // With 2 steps per mm in Y the halves are exact in float: 0.75 mm is 1.5 steps and -0.25 mm is
    // -0.5. The rotary factor counts steps per turn, so 90 degrees are 4800 / 4 = 1200.
    hw.stepsPerUnit[0] = 200.0f;
    hw.stepsPerUnit[1] = 2.0f;
    hw.stepsPerUnit[2] = 4800.0f;
    // The truncating forms push the length a little away from zero before cutting off the
    // fraction, so float error does not cost a step. In Y, 0.4999 mm is 0.9998 steps and still
    // gives 1, while 0.4998 mm is 0.9996 and gives 0. MmToStepsX holds a result too large for
    // int32_t at INT32_MAX: 3.0e30 mm would be 6.0e32 steps.
    struct Case {
        const char *what;
        int32_t got;
        int32_t expected;
    } cases[] = {
        {"X 1.0025 mm", hw.MmToStepsX(1.0025f), 201}, // 200.5 rounds away from zero
        {"X -1.0025 mm", hw.MmToStepsX(-1.0025f), -201},
        {"X 0.0024 mm", hw.MmToStepsX(0.0024f), 0},
        {"Y 0.75 mm", hw.MmToStepsY(0.75f), 2},
        {"Y -0.25 mm", hw.MmToStepsY(-0.25f), -1}, // -0.5 rounds away from zero
        {"Y -0.2 mm", hw.MmToStepsY(-0.2f), 0},
        {"90 degrees", hw.DegreesToSteps(90.0f), 1200},
        {"-0.0375 degrees", hw.DegreesToSteps(-0.0375f), -1},
        {"X trunc 0.99999 mm", hw.MmToStepsXTruncated(0.99999f), 200},
        {"X trunc 0.9951 mm", hw.MmToStepsXTruncated(0.9951f), 199},
        {"X trunc -0.99999 mm", hw.MmToStepsXTruncated(-0.99999f), -200},
        {"Y trunc 0.4999 mm", hw.MmToStepsYTruncated(0.4999f), 1}, // nudged over the step
        {"Y trunc 0.4998 mm", hw.MmToStepsYTruncated(0.4998f), 0},
        {"Y trunc -0.4999 mm", hw.MmToStepsYTruncated(-0.4999f), -1},
        {"X huge", hw.MmToStepsX(3.0e30f), INT32_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_FLOAT_EQ(hw.StepsToMmX(201), 1.005f);
    EXPECT_FLOAT_EQ(hw.StepsToMmY(-40), -20.0f);
}

// The X zero exists twice, in zeroPoint and in storedZeroX, and a drawing agrees if its X equals
// either of them, separately for each side. Y is compared with zeroPoint alone and has to match
// exactly.
TEST_F(HwTest, MifComparison) {
    HW hw(devices);
    hw.zeroPoint[0] = 1000; // NP XA
    hw.zeroPoint[1] = 2000;
    hw.zeroPoint[2] = 3000; // NP XB
    hw.zeroPoint[3] = 4000;
    hw.storedZeroX[0] = 1100;
    hw.storedZeroX[1] = 3300;
    struct Case {
        const char *what;
        MifZeroPoint mif;
        bool differs;
    } cases[] = {
        {"all equal to NP", {1000, 2000, 3000, 4000}, false},
        {"X A equals the chosen X only", {1100, 2000, 3000, 4000}, false},
        {"X B equals the chosen X only", {1000, 2000, 3300, 4000}, false},
        {"X A equals neither", {1200, 2000, 3000, 4000}, true},
        {"X B equals neither", {1000, 2000, 3100, 4000}, true},
        {"Y A differs", {1000, 2001, 3000, 4000}, true},
        {"Y B differs", {1000, 2000, 3000, 3999}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MifDiffers(hw, c.mif), c.differs) << c.what;
    // The drawing gets X from storedZeroX and Y from zeroPoint, so a zero point just written
    // compares as equal when it is read back on the same machine.
    MifZeroPoint m = MifFromMachine(hw);
    EXPECT_EQ(m.zeroXA, 1100);
    EXPECT_EQ(m.zeroYA, 2000);
    EXPECT_EQ(m.zeroXB, 3300);
    // Applying sets both copies of X. If only one changed, the other would still count as a match
    // in MifDiffers.
    MifApply(hw, {1, 2, 3, 4});
    EXPECT_EQ(hw.zeroPoint[0], 1);
    EXPECT_EQ(hw.storedZeroX[0], 1);
    EXPECT_EQ(hw.zeroPoint[2], 3);
    EXPECT_EQ(hw.storedZeroX[1], 3);
    EXPECT_EQ(hw.zeroPoint[3], 4);
}

TEST_F(HwTest, InitSetsTravelLimitsAndCounters) {
    SettingsTempDir::Write("D8IVU.POS", "[POSITIONEN]\nABS = 1,2,3,4,5\nSIZE = 800,600\n"
                                        "[EINSTELLUNGEN]\nSTEP_MM = 200.5,100,4800\n"
                                        "[GENERAL]\nSIMULATION = 1\n");
    HW hw(devices);
    // Init turns SIZE into steps: 800 mm at 200.5 steps per mm is 160400 for both X axes, and 600
    // mm at 100 is 60000. The step counters start from the loaded positions, not from 0.
    hw.Init();
    EXPECT_EQ(hw.travelLimit[0], 160400);
    EXPECT_EQ(hw.travelLimit[2], 160400);
    EXPECT_EQ(hw.travelLimit[1], 60000);
    EXPECT_EQ(sharedData.axisStepCounters[3].load(), 4);
    EXPECT_EQ(sharedData.rotaryStepCounter.load(), 5);
    EXPECT_TRUE(RunStateHas(RUN_DRIVES_ON));
}

TEST_F(HwTest, InstallationSettingsLiveOutsideTheMachineFile) {
    SettingsTempDir::Write("D8IVU.INS",
                           "[ELEKTRONIK]\nCONTROLLER_REV = 12,21\nPROTOCOL_VARIANT = 1\n"
                           "IO_CARD_VARIANT = 1\n");
    {
        HW hw(devices);
        EXPECT_EQ(sharedData.controllerRevision[0], 12);
        EXPECT_EQ(sharedData.controllerRevision[1], 21);
        EXPECT_EQ(sharedData.controllerProtocolVariant, 1);
        EXPECT_EQ(sharedData.electronicsVariant, 1);
    }
    EXPECT_EQ(SettingsTempDir::Read("D8IVU.POS").find("CONTROLLER"), std::string::npos);
    ResetSharedData();
    EXPECT_FALSE(ReadInstallationSettings("NONE.INS"));
    EXPECT_EQ(sharedData.controllerRevision[0], 20);
    EXPECT_EQ(sharedData.controllerProtocolVariant, 0);
    EXPECT_EQ(sharedData.electronicsVariant, 0);
    sharedData.controllerRevision[1] = 19;
    ASSERT_TRUE(WriteInstallationSettings("OUT.INS"));
    // The reset takes revision 19 out of memory, so the last check can only pass on the value from
    // the file.
    ResetSharedData();
    ASSERT_TRUE(ReadInstallationSettings("OUT.INS"));
    EXPECT_EQ(sharedData.controllerRevision[1], 19);
}

} // namespace

#include "document/chunk_table.h"
#include "document/globals.h"
#include "support/message_log.h"

namespace {

// Writes each value as four bytes, low byte first, whatever the byte order of the host. The cast
// to uint32_t makes the shifts work on the plain bit pattern, so -7 becomes F9 FF FF FF. Four
// values make 16 bytes.
std::string MifBytes(int32_t a, int32_t b, int32_t c, int32_t d) {
    std::string s;
    for (int32_t v : {a, b, c, d})
        for (int i = 0; i < 4; ++i)
            s += char((uint32_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// The section functions get only a stream and reach the machine through the global machineObject,
// which the fixture therefore sets. The stored X values differ from zeroPoint, so a test can tell
// which of them was used.
class MifChunkTest : public HwTest {
protected:
    MessageLog messages;
    void SetUp() override {
        // Must come first: it fills devices, which the HW constructor needs.
        HwTest::SetUp();
        hw = new HW(devices);
        machineObject = hw;
        hw->zeroPoint[0] = 1000;
        hw->zeroPoint[1] = 2000;
        hw->zeroPoint[2] = 3000;
        hw->zeroPoint[3] = 4000;
        hw->storedZeroX[0] = 1100;
        hw->storedZeroX[1] = 3300;
        messages.Reset();
        basicOptions = OPT_TAKE_DRAWING_ZERO;
    }
    void TearDown() override {
        delete hw;
        machineObject = nullptr;
        basicOptions = 0;
        messages.Reset();
    }
    void Read(const std::string &payload) {
        // The explicit length of 16 takes the header text up to and including 0x1A. With the zero
        // byte after it, the payload starts at offset 17.
        std::string file = std::string("J8TKX V3.1/V4R6\x1a", 16) + '\0' + payload;
        j8ifstream in(file.data(), file.size());
        EXPECT_EQ(ReadMifSection(in), 0);
    }
    HW *hw = nullptr;
};

TEST_F(MifChunkTest, WritesTheChosenXZeroAndTheYZero) {
    j8ofstream out;
    WriteMifSection(out);
    EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().end()),
              MifBytes(1100, 2000, 3300, 4000));
}

TEST_F(MifChunkTest, EqualZeroPointAsksNothing) {
    Read(MifBytes(1100, 2000, 3000, 4000));
    EXPECT_EQ(messages.Count(66), 0);
}

TEST_F(MifChunkTest, DifferentZeroPointIsTakenOnlyOnOk) {
    // The answers are used up in order: the first Read is cancelled and changes nothing, the
    // second gets OK. The message count runs on across both, hence 1 and then 2.
    messages.Script({ANSWER_CANCEL, ANSWER_OK});
    Read(MifBytes(-7, 8, 9, 10));
    EXPECT_EQ(messages.Count(66), 1);
    EXPECT_EQ(hw->zeroPoint[0], 1000);
    Read(MifBytes(-7, 8, 9, 10));
    EXPECT_EQ(messages.Count(66), 2);
    EXPECT_EQ(hw->zeroPoint[0], -7);
    EXPECT_EQ(hw->storedZeroX[0], -7);
    EXPECT_EQ(hw->zeroPoint[1], 8);
    EXPECT_EQ(hw->zeroPoint[2], 9);
    EXPECT_EQ(hw->storedZeroX[1], 9);
    EXPECT_EQ(hw->zeroPoint[3], 10);
}

TEST_F(MifChunkTest, IgnoredWithoutTheOptionAndWhenDamaged) {
    basicOptions = 0;
    Read(MifBytes(-7, 8, 9, 10));
    EXPECT_EQ(messages.Count(66), 0);
    basicOptions = OPT_TAKE_DRAWING_ZERO;
    // Twelve bytes hold only three of the four values. The first three must not be applied on
    // their own, so Y of side A stays at 2000.
    Read(MifBytes(-7, 8, 9, 10).substr(0, 12));
    EXPECT_EQ(messages.Count(66), 0);
    EXPECT_EQ(hw->zeroPoint[1], 2000);
}

} // namespace

#include "machine_fixture.h"

namespace {

TEST_F(HwMachineTest, StartSendsTheControllerStartStateAndShutdownSwitchesOff) {
    sharedData.electronicsOptions = ELE_OUTPUT_B_START;
    hw->Init();
    EXPECT_TRUE(sim.DrivesEnabled(0));
    EXPECT_EQ(sim.Controller(1).commands, "A9");
    EXPECT_TRUE(sim.Controller(1).outputB);
    EXPECT_EQ(sharedData.controllerLampFlags.load(),
              LAMP_A_CHANGED | LAMP_B_CHANGED | LAMP_OUTPUT_B);
    // The heat is switched on directly in the simulated controller, so the check after hw.reset()
    // proves that shutdown turns it off. Clearing the logs leaves only the shutdown commands in
    // them.
    sim.Controller(1).heatOn = true;
    sim.Controller(1).commands.clear();
    sim.Controller(2).commands.clear();
    hw.reset();
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(sim.DrivesEnabled(0));
    EXPECT_EQ(sim.Controller(1).commands, "0A");
    EXPECT_EQ(sim.Controller(2).commands, "A") << "both controllers get their start outputs";
    EXPECT_TRUE(SettingsTempDir::Exists("D8IVU.POS"));
}

TEST_F(HwMachineTest, OldControllerGetsNoModeCommands) {
    sharedData.controllerRevision[0] = 19;
    sim.Controller(1).revision = 19;
    hw->Init();
    EXPECT_EQ(sim.Controller(1).commands, "");
    EXPECT_TRUE(sim.DrivesEnabled(0));
}

} // namespace

#include "platform/pc/input_pump.h"

namespace {

TEST_F(HwTest, MotionOkWatchesStopBitsAndEscInDebugMode) {
    HW hw(devices);
    BiosClearKeys();
    EXPECT_TRUE(hw.MotionOk());
    for (uint16_t bit : {RUN_STOP, RUN_LIMIT_ERROR, RUN_INPUT_ERROR}) {
        RunStateSet(bit);
        EXPECT_FALSE(hw.MotionOk()) << bit;
        RunStateClear(bit);
    }
    PumpKey(0x01, 0x1B);
    EXPECT_TRUE(hw.MotionOk()) << "outside debug mode the key is left for others";
    sharedData.debugMode = 1;
    PumpKey(0x1E, 'a');
    // Also removes the Esc still waiting from above. In debug mode MotionOk would read that one
    // first and stop.
    BiosClearKeys();
    PumpKey(0x1E, 'a');
    EXPECT_TRUE(hw.MotionOk()) << "another key is read and dropped";
    EXPECT_EQ(BiosKeyWaiting(), 0);
    PumpKey(0x01, 0x1B);
    EXPECT_FALSE(hw.MotionOk());
    // Esc sets the stop bit, so MotionOk stays false on later calls without another key.
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    BiosClearKeys();
}

} // namespace
