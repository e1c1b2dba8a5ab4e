// The hardware object: construction from the machine settings file, start, shutdown, saving,
// the unit conversions and the zero-point comparison of drawings.
#include "machine/hw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/answers.h"
#include "document/chunk_table.h"
#include "document/document_ui.h"
#include "document/globals.h"
#include "document/profile.h"
#include "machine/install_settings.h"
#include "machine/port_output.h"
#include "machine/run_block.h"
#include "machine/signal_map.h"
#include "platform/pc/input_pump.h"

namespace {

constexpr char kSettingsFile[] = "D8IVU.POS";
// In POSITIONEN: 1 while a move of the machine is under way, 0 when none is.
constexpr char kMoveUnderWayKey[] = "BEWEGUNG";
// The BIOS delivers a key as scan code in the high byte and ASCII in the low byte: 01 and 1B for
// Esc.
constexpr uint16_t kEscKey = 0x011B;
constexpr int MSG_TAKE_DRAWING_ZERO = 66; // take the drawing's zero point? OK takes it

bool ContinueWithDefaults() {
    std::fprintf(stderr, "%s not found: the machine settings start from their defaults\n",
                 kSettingsFile);
    return true;
}

bool GoOnWithDamagedSettings() {
    std::fprintf(stderr, "%s is damaged: what cannot be read keeps its default\n", kSettingsFile);
    return true;
}

// Rounds halves away from zero; values beyond the step range stay at its ends.
int32_t RoundHalfAway(double v) {
    // The comparisons are negated so that NaN also ends here, as INT32_MIN, and never reaches
    // lround. In range, 2.5 gives 3 and -2.5 gives -3.
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return int32_t(std::lround(v));
}

// Cuts towards zero, 2.9 to 2 and -2.9 to -2. The guards come first because converting a double
// outside the int32_t range is undefined in C++; NaN gives INT32_MIN.
int32_t Truncate(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return int32_t(v);
}

// Takes a PMASK or PPOL value: at most 39 characters are read, the first 16 are used; an empty
// or absent value keeps what the field holds.
void GetSignalString(ProFile &p, char field[17]) {
    char text[40] = {};
    // The width counts the terminating zero, hence 39 characters from a buffer of 40.
    p.SetWidth(sizeof text);
    p.GetString(text);
    p.SetWidth(0);
    if (text[0] == '\0') return;
    size_t n = std::min<size_t>(std::strlen(text), 16);
    // All 17 bytes are cleared first, so a text shorter than 16 leaves nothing of the old value
    // behind it and the last byte stays the terminator.
    std::memset(field, 0, 17);
    std::memcpy(field, text, n);
}

} // namespace

HW *machineObject = nullptr;
// Both handlers are called from inside the constructor, through LoadSettings, so a replacement
// must be installed before the object is built. A null handler counts as consent.
bool (*HW::missingSettingsHandler)() = ContinueWithDefaults;
bool (*HW::damagedSettingsHandler)() = GoOnWithDamagedSettings;

HW::HW() : J8_HW() {
    Construct();
}

HW::HW(const MachineDevices &devices) : J8_HW(devices) {
    Construct();
}

// Shared by both constructors. LoadSettings has to run before the port settings, the signal map
// and the pulse divisor, which work from lptPortNumbers and lptBase, from pinMask and pinPolarity,
// and from pulseWidth.
void HW::Construct() {
    ReadInstallationSettings();
    LoadSettings();
    ApplyPortSettings();
    // Set after the file is read, so these two bits are on whatever SWITCHES said, and
    // SaveSettings writes them back that way.
    sharedData.switchOptions |= 0x0C00;
    DecodeSignalMap();
    simCoalesce = 100;
    cutSharedBlock.speedOverride = 128;
    RunStateSet(RUN_TOWER_A | RUN_TOWER_B);
    FindPciCard(pciCardCount);
    CallCalibrateDelay();
    ComputePulseDivisor();
}

// Each field holds its default before its key is read, and an item that cannot be read leaves it
// there. The items of a key are taken by position, so the order of the Get calls is the file
// format and must match the Put calls of SaveSettings.
void HW::LoadSettings() {
    std::FILE *probe = std::fopen(kSettingsFile, "rb");
    if (probe) {
        std::fclose(probe);
    } else if (missingSettingsHandler && !missingSettingsHandler()) {
        // Exit does not unwind the stack and the object is not finished yet, so its destructor
        // does not run and no settings file is written.
        std::exit(1);
    }
    ProFile p(kSettingsFile);

    p.SetSection("POSITIONEN");
    p.SetKey("ABS");
    p.GetLong(position[0]).GetLong(position[1]).GetLong(position[2]).GetLong(position[3]);
    p.GetWord(rotaryPosition);
    p.SetKey("NP");
    p.GetLong(zeroPoint[0]).GetLong(zeroPoint[1]).GetLong(zeroPoint[2]).GetLong(zeroPoint[3]);
    p.GetWord(rotaryZero);
    // A session that starts in simulation needs the real axis positions from the beginning:
    // SaveSettings puts these copies back before it writes.
    for (int i = 0; i < 4; ++i)
        positionsBeforeSimulation[i] = position[i];
    rotaryBeforeSimulation = rotaryPosition;
    storedZeroX[0] = zeroPoint[0];
    storedZeroX[1] = zeroPoint[2];
    travel[0] = 500;
    travel[1] = 500;
    p.SetKey("SIZE");
    p.GetLong(travel[0]).GetLong(travel[1]);
    p.SetKey("DISTANZ-AB");
    p.GetFloat(wireGuideDistance);
    // The default for DA depends on the travel, so it is set between reading SIZE and reading DA.
    // The division is in whole millimetres: a travel of 501 gives 250.
    blockDistanceA = float(travel[0] / 2);
    p.SetKey("DA");
    p.GetFloat(blockDistanceA);
    p.SetKey("SPANNER");
    for (float &g : pulleyGeometry)
        p.GetFloat(g);
    p.GetWord(pulleyCorrection);
    p.SetKey("SPANNER_DELAY");
    p.GetWord(tensionerDelay);
    p.SetKey("SCHALTWEG");
    p.GetFloat(switchTravel[0]).GetFloat(switchTravel[1]);
    const uint16_t refDefaults[6] = {1, 0, 0, 1, 0, 0};
    std::memcpy(referenceSteps, refDefaults, sizeof referenceSteps);
    p.SetKey("REF_STEPS");
    for (uint16_t &s : referenceSteps)
        p.GetWord(s);
    p.SetKey("SENSOR");
    p.GetFloat(sensorValues[0]).GetFloat(sensorValues[1]).GetWord(sensorWord);
    p.SetKey("AUTO_REF");
    p.GetByte(referenceOrder[0]).GetByte(referenceOrder[1]);
    // Anything but X or Y, for instance from a damaged line, falls back to Y for the first place
    // and X for the second.
    if (referenceOrder[0] != 'X' && referenceOrder[0] != 'Y') referenceOrder[0] = 'Y';
    if (referenceOrder[1] != 'X' && referenceOrder[1] != 'Y') referenceOrder[1] = 'X';
    // The key is read twice. As text it shows whether the file has the key at all, which
    // SaveSettings needs to know; as a number it shows whether a move was under way when the file
    // was last written.
    p.SetKey(kMoveUnderWayKey);
    std::string underWay;
    p.GetValue(underWay);
    moveMarkInFile = !underWay.empty();
    uint16_t mark = 0;
    p.SetKey(kMoveUnderWayKey);
    p.GetWord(mark);
    positionUncertainAtStart = mark != 0;

    p.SetSection("EINSTELLUNGEN");
    p.SetKey("RW");
    p.GetWord(cornerAngle);
    p.SetKey("BESCHLEUNIGUNG");
    p.GetFloat(acceleration[0]).GetFloat(acceleration[1]);
    p.SetKey("HAND");
    p.GetFloat(handValue);
    p.SetKey("SPINDELTYP");
    p.GetByte(spindleType);
    p.SetKey("SCHRITTWINKEL");
    p.GetFloat(stepAngle[0]).GetFloat(stepAngle[1]).GetFloat(stepAngle[2]);
    p.SetKey("SPINDELSTEIGUNG");
    p.GetFloat(spindlePitch[0]).GetFloat(spindlePitch[1]).GetFloat(spindlePitch[2]);
    p.SetKey("STEP_MM");
    p.GetFloat(stepsPerUnit[0]).GetFloat(stepsPerUnit[1]).GetFloat(stepsPerUnit[2]);
    p.SetKey("START_STOP");
    p.GetWord(startStopRate[0]).GetWord(startStopRate[1]).GetWord(startStopRate[2]);
    p.SetKey("MAXFREQUENZ");
    p.GetWord(maxFrequency);
    p.SetKey("POS_SPEED");
    p.GetWord(maxPathSpeed);
    // Item 6 of POS_SPEED defaults to item 1 as just read, not to the member's initial value: a
    // line that begins with 600 and has fewer than six items gives a reference speed of 600.
    referenceSpeed = maxPathSpeed;
    p.GetWord(maxSpeedX).GetWord(maxSpeedY).GetFloat(rotarySpeed).GetWord(speedItem5);
    p.GetWord(referenceSpeed);
    p.SetKey("AUFHEIZZEIT");
    p.GetWord(heatUpTime);
    p.SetKey("CUR_FACT");
    p.GetFloat(currentFactor);
    p.SetKey("ELE_MODE");
    p.GetByte(sharedData.electronicsOptions);
    p.SetKey("MECH_TYP");
    p.GetWord(mechanicsType);

    p.SetSection("IO_KARTE");
    p.SetKey("LPT");
    p.GetByte(sharedData.lptPortNumbers[0]).GetByte(sharedData.lptPortNumbers[1]);
    p.SetKey("LPT_BASE");
    p.GetWord(lptBase[0]).GetWord(lptBase[1]);
    p.SetKey("SWITCHES");
    p.GetWord(sharedData.switchOptions);
    p.SetKey("INPUT");
    p.GetByte(inputOptions);

    p.SetSection("GENERAL");
    p.SetKey("SIMULATION");
    // The present run state is the default, so a file without the key changes nothing. Only the
    // lowest bit decides: 1 and 3 switch simulation on, 0 and 2 off.
    uint16_t simulation = RunStateHas(RUN_SIMULATION) ? 1 : 0;
    p.GetWord(simulation);
    if (simulation & 1)
        RunStateSet(RUN_SIMULATION);
    else
        RunStateClear(RUN_SIMULATION);
    p.SetKey("SIM_SPEED");
    p.GetLong(simulationSpeed);
    p.SetKey("IH_DELAY");
    p.GetFloat(ihDelay);
    p.SetKey("PULSE_WIDTH");
    p.GetWord(pulseWidth);
    p.SetKey("DEB_MODE");
    p.GetWord(sharedData.debugMode);
    p.SetKey("PMASK");
    GetSignalString(p, pinMask);
    p.SetKey("PPOL");
    GetSignalString(p, pinPolarity);

    // The range test keeps the conversion to 16 bits defined and the modulus above zero; outside
    // it the former modulus stays. A fraction is cut off: 4800.7 gives 4800.
    if (stepsPerUnit[2] >= 1.0f && stepsPerUnit[2] <= 65535.0f)
        sharedData.rotaryModulus = uint16_t(stepsPerUnit[2]);

    // Wrong travel or zero points can run the machine into its ends: a damaged file is never
    // taken silently.
    bool whole = true;
    for (const char *name : {"POSITIONEN", "EINSTELLUNGEN", "IO_KARTE", "GENERAL"})
        whole = whole && p.HasSection(name);
    // A file that does not exist has none of the sections either, but it was dealt with above and
    // must not count as damaged. The copy is made before the handler is asked, so it exists even
    // if the program ends here, and before any later save replaces the file.
    if (p.Exists() && (p.Damaged() || !whole)) {
        p.KeepCopy(kDamagedSettingsCopy);
        if (damagedSettingsHandler && !damagedSettingsHandler()) std::exit(1);
    }
}

// Not a pure write: the object itself is changed first. In simulation the axis positions return to
// those from before it, and the X zero points become the chosen ones in storedZeroX. A caller that
// goes on working with zeroPoint must keep a copy, as SavePosition does.
bool HW::SaveSettings() {
    if (RunStateHas(RUN_SIMULATION))
        for (int i = 0; i < 4; ++i)
            position[i] = positionsBeforeSimulation[i];
    zeroPoint[0] = storedZeroX[0];
    zeroPoint[2] = storedZeroX[1];
    // Changes made in the decoded map reach the file only through the two strings, so they are
    // rebuilt before PMASK and PPOL are written.
    EncodeSignalMap();

    ProFile p(kSettingsFile);
    p.SetSection("POSITIONEN");
    p.SetKey("ABS");
    p.PutLong(position[0]).PutLong(position[1]).PutLong(position[2]).PutLong(position[3]);
    p.PutWord(rotaryPosition);
    p.SetKey("NP");
    p.PutLong(zeroPoint[0]).PutLong(zeroPoint[1]).PutLong(zeroPoint[2]).PutLong(zeroPoint[3]);
    p.PutWord(rotaryZero);
    p.SetKey("SIZE");
    p.PutLong(travel[0]).PutLong(travel[1]);
    p.SetKey("DISTANZ-AB");
    p.PutFloat(wireGuideDistance);
    p.SetKey("DA");
    p.PutFloat(blockDistanceA);
    p.SetKey("SPANNER");
    for (float g : pulleyGeometry)
        p.PutFloat(g);
    p.PutWord(pulleyCorrection);
    p.SetKey("SPANNER_DELAY");
    p.PutWord(tensionerDelay);
    p.SetKey("SCHALTWEG");
    p.PutFloat(switchTravel[0]).PutFloat(switchTravel[1]);
    p.SetKey("REF_STEPS");
    for (uint16_t s : referenceSteps)
        p.PutWord(s);
    p.SetKey("SENSOR");
    p.PutFloat(sensorValues[0]).PutFloat(sensorValues[1]).PutWord(sensorWord);
    p.SetKey("AUTO_REF");
    p.PutByte(uint8_t(referenceOrder[0])).PutByte(uint8_t(referenceOrder[1]));
    // A program that ends during a move (a fatal error) leaves the mark standing. A file that
    // never had the mark gets none while no move is under way.
    if (moveMarkInFile || movesUnderWay > 0) {
        // From now on the key is in the file, so later saves must keep writing it, with 0 when no
        // move is under way; otherwise an old 1 would stand.
        moveMarkInFile = true;
        p.SetKey(kMoveUnderWayKey);
        p.PutWord(movesUnderWay > 0 ? 1 : 0);
    }

    p.SetSection("EINSTELLUNGEN");
    p.SetKey("RW");
    p.PutWord(cornerAngle);
    p.SetKey("BESCHLEUNIGUNG");
    p.PutFloat(acceleration[0]).PutFloat(acceleration[1]);
    p.SetKey("HAND");
    p.PutFloat(handValue);
    p.SetKey("SPINDELTYP");
    p.Binary().PutByte(spindleType);
    p.SetKey("SCHRITTWINKEL");
    p.PutFloat(stepAngle[0]).PutFloat(stepAngle[1]).PutFloat(stepAngle[2]);
    p.SetKey("SPINDELSTEIGUNG");
    p.PutFloat(spindlePitch[0]).PutFloat(spindlePitch[1]).PutFloat(spindlePitch[2]);
    p.SetKey("STEP_MM");
    p.PutFloat(stepsPerUnit[0]).PutFloat(stepsPerUnit[1]).PutFloat(stepsPerUnit[2]);
    p.SetKey("START_STOP");
    p.PutWord(startStopRate[0]).PutWord(startStopRate[1]).PutWord(startStopRate[2]);
    p.SetKey("MAXFREQUENZ");
    p.PutWord(maxFrequency);
    p.SetKey("POS_SPEED");
    p.PutWord(maxPathSpeed).PutWord(maxSpeedX).PutWord(maxSpeedY).PutFloat(rotarySpeed);
    p.PutWord(speedItem5).PutWord(referenceSpeed);
    p.SetKey("AUFHEIZZEIT");
    p.PutWord(heatUpTime);
    p.SetKey("CUR_FACT");
    p.PutFloat(currentFactor);
    p.SetKey("ELE_MODE");
    p.Binary().PutByte(sharedData.electronicsOptions);
    p.SetKey("MECH_TYP");
    p.PutWord(mechanicsType);

    p.SetSection("IO_KARTE");
    p.SetKey("LPT");
    // Port numbers are written in decimal, port addresses in hex and option bits in binary; the
    // base is chosen anew before each item.
    p.Decimal().PutByte(sharedData.lptPortNumbers[0]);
    p.Decimal().PutByte(sharedData.lptPortNumbers[1]);
    p.SetKey("LPT_BASE");
    p.Hex().PutWord(lptBase[0]);
    p.Hex().PutWord(lptBase[1]);
    p.SetKey("SWITCHES");
    p.Binary().PutWord(sharedData.switchOptions);
    p.SetKey("INPUT");
    p.Binary().PutByte(inputOptions);

    p.SetSection("GENERAL");
    p.SetKey("SIMULATION");
    p.PutWord(RunStateHas(RUN_SIMULATION) ? 1 : 0);
    p.SetKey("SIM_SPEED");
    p.PutLong(simulationSpeed);
    p.SetKey("IH_DELAY");
    p.PutFloat(ihDelay);
    p.SetKey("PULSE_WIDTH");
    p.PutWord(pulseWidth);
    p.SetKey("DEB_MODE");
    p.PutWord(sharedData.debugMode);
    p.SetKey("PMASK");
    p.PutItem(pinMask);
    p.SetKey("PPOL");
    p.PutItem(pinPolarity);
    return Write(p);
}

// Returns true when there is nothing to write, so a caller takes false for a real write failure
// only.
bool HW::SavePosition() {
    if (!saveSettingsAtExit || RunStateHas(RUN_SIMULATION) || sharedData.runTimeEstimate)
        return true;
    std::FILE *probe = std::fopen(kSettingsFile, "rb");
    // A file holding only the position would lack three of the four sections and count as damaged
    // at the next start, so a missing file is written in full.
    if (!probe) {
        // The whole file, without taking the X zero points the user chose into the machine's
        // as the write at the end does.
        int32_t zero[4];
        std::memcpy(zero, zeroPoint, sizeof zero);
        bool written = SaveSettings();
        std::memcpy(zeroPoint, zero, sizeof zero);
        return written;
    }
    std::fclose(probe);
    ProFile p(kSettingsFile);
    p.SetSection("POSITIONEN");
    p.SetKey("ABS");
    p.PutLong(position[0]).PutLong(position[1]).PutLong(position[2]).PutLong(position[3]);
    p.PutWord(rotaryPosition);
    p.SetKey(kMoveUnderWayKey);
    p.PutWord(movesUnderWay > 0 ? 1 : 0);
    // The key now exists even if the file never had it, so SaveSettings has to keep it up to date.
    moveMarkInFile = true;
    return Write(p);
}

bool HW::Write(ProFile &p) {
    // The file is written after every move: a disk that refuses it is told once, not after
    // every move again, until it takes the file again.
    void (*told)(const char *) = ProFile::writeFailureHandler;
    // With the handler taken away, Save cannot report the failure itself; whether and when it is
    // told is decided below by the two flags.
    ProFile::writeFailureHandler = nullptr;
    bool written = p.Save();
    ProFile::writeFailureHandler = told;
    if (written) {
        // Only the memory of having told is cleared. A message still pending from a failure during
        // a move stays pending and is shown although a later write succeeded.
        writeFailureTold = false;
        return true;
    }
    // Only the first failure of a series makes a message pending. The call below runs for later
    // failures too, because the first may still be waiting for the keyboard.
    if (!writeFailureTold) writeFailureTold = writeFailurePending = true;
    TellWriteFailure();
    return false;
}

void HW::TellWriteFailure() {
    // During a move the keys belong to the move: a message could not be answered.
    if (!writeFailurePending || IsKeyboardHooked()) return;
    // Cleared before the handler runs, so that a call arriving while the message is on the screen
    // does not show it again.
    writeFailurePending = false;
    if (ProFile::writeFailureHandler) ProFile::writeFailureHandler(kSettingsFile);
}

// Whether this move counts is decided once, here. The destructor goes by the same answer, so the
// counter stays balanced even if simulation is switched during the move.
MoveUnderWay::MoveUnderWay(HW &hw)
    : hw(hw), counted(!RunStateHas(RUN_SIMULATION) && !sharedData.runTimeEstimate) {
    // The counter is already 1 when SavePosition runs, which makes it write the mark. A move
    // inside another takes the counter from 1 to 2 and back and writes nothing.
    if (counted && hw.movesUnderWay++ == 0) hw.SavePosition();
}

MoveUnderWay::~MoveUnderWay() {
    // The counter is back at 0 before the save, so the mark is written as 0 together with the
    // position reached.
    if (counted && --hw.movesUnderWay == 0) hw.SavePosition();
}

void HW::ApplyPortSettings() {
    // The own addresses stay in lptBase, so that choosing a BIOS printer port does not lose
    // them from the settings file.
    for (int i = 0; i < 2; ++i) {
        uint8_t n = sharedData.lptPortNumbers[i];
        // The second controller may not take the BIOS port the first one has: with the numbers 1
        // and 1 it uses its own address lptBase[1] instead. Numbers outside 1 to 3 mean the own
        // address for either.
        bool bios = n >= 1 && n <= 3 && (i == 0 || n != sharedData.lptPortNumbers[0]);
        sharedData.controllerPort[i] = bios ? BiosPrinterPort(n) : lptBase[i];
        sharedData.stepOutputPort[i] = sharedData.controllerPort[i];
    }
}

void HW::Init() {
    // Both towers share the travel of an axis: 500 mm at 200 steps/mm gives a limit of 100000
    // steps for XA and XB.
    travelLimit[0] = travelLimit[2] = Truncate(double(float(travel[0]) * stepsPerUnit[0]));
    travelLimit[1] = travelLimit[3] = Truncate(double(float(travel[1]) * stepsPerUnit[1]));
    // The step counters continue from the stored position.
    for (int i = 0; i < 4; ++i)
        sharedData.axisStepCounters[i].store(position[i]);
    sharedData.rotaryStepCounter.store(rotaryPosition);
    DecodeSignalMap();
    // Controllers below revision 20 get none of these commands, so the revision must be known
    // before Init runs.
    if (sharedData.controllerRevision[0] >= 20) {
        // Both outputs are marked as changed whichever way they are switched; the flags are
        // collected first and stored in one go.
        uint16_t flags = LAMP_A_CHANGED | LAMP_B_CHANGED;
        if (sharedData.electronicsOptions & ELE_OUTPUT_B_START) {
            flags |= LAMP_OUTPUT_B;
            SendCommandA(CONTROLLER_1);
        } else {
            SendCommandB(CONTROLLER_1);
        }
        if (sharedData.electronicsOptions & ELE_OUTPUT_A_START) {
            flags |= LAMP_OUTPUT_A;
            SendCommand8(CONTROLLER_1);
        } else {
            SendCommand9(CONTROLLER_1);
        }
        sharedData.controllerLampFlags.store(flags);
    }
    EnableDrives();
}

HW::~HW() {
    // Heat first, checked at the controller and through the heat-off outputs, then the drives:
    // disabling the drives forgets that the heat was on.
    SwitchHeatOffForExit();
    DisableDrives();
    for (int c = 0; c < 2; ++c) {
        if (sharedData.controllerRevision[c] < 20) continue;
        int controller = c == 0 ? CONTROLLER_1 : CONTROLLER_2;
        if (sharedData.electronicsOptions & ELE_OUTPUT_B_START) SendCommandA(controller);
        if (sharedData.electronicsOptions & ELE_OUTPUT_A_START) SendCommand8(controller);
    }
    SyncDosTimeFromRtc();
    // The shell saves the settings while the screen still shows the failure; this is the last
    // chance on the ways out that do not pass there.
    if (saveSettingsAtExit && !SaveSettings())
        std::fprintf(stderr, "%s could not be written\n", kSettingsFile);
    // Another HW object going away must not clear the pointer to the registered one; the drawing
    // chunk functions test it for null.
    if (machineObject == this) machineObject = nullptr;
}

// In debug mode, while no motion has the keyboard hooked, this also polls for Esc. The waiting key
// is taken out of the buffer, so any other key pressed then is lost.
bool HW::MotionOk() {
    if (sharedData.debugMode != 0 && !IsKeyboardHooked() && BiosKeyWaiting()) {
        if (BiosReadKey() == kEscKey) RunStateSet(RUN_STOP);
    }
    return !RunStateHas(RUN_STOP | RUN_LIMIT_ERROR | RUN_INPUT_ERROR);
}

// Has to run after each change of the two strings; sharedData.signalMap does not follow them by
// itself.
void HW::DecodeSignalMap() {
    ::DecodeSignalMap(pinMask, pinPolarity, sharedData.signalMap);
}

void HW::EncodeSignalMap() {
    ::EncodeSignalMap(sharedData.signalMap, pinMask, pinPolarity);
}

// The strings are changed first and decoded at once, so both forms agree afterwards.
// GetSignalPolarity reads the strings, so it sees a change made directly in the map only after
// EncodeSignalMap.
void HW::SetSignalPolarity(char letter, bool on) {
    SetSignalPolarityString(pinMask, pinPolarity, letter, on);
    DecodeSignalMap();
}

int HW::GetSignalPolarity(char letter) const {
    return GetSignalPolarityString(pinMask, pinPolarity, letter);
}

// At 200 steps/mm, 1000 steps are 5 mm. A float holds whole steps exactly up to 16777216.
float HW::StepsToMmX(int32_t steps) const {
    return float(steps) / stepsPerUnit[0];
}

float HW::StepsToMmY(int32_t steps) const {
    return float(steps) / stepsPerUnit[1];
}

// Goes to the nearest step: 10.004 mm at 200 steps/mm is 2000.8 and gives 2001, where the
// truncated conversion gives 2000.
int32_t HW::MmToStepsX(float mm) const {
    return RoundHalfAway(double(stepsPerUnit[0] * mm));
}

int32_t HW::MmToStepsY(float mm) const {
    return RoundHalfAway(double(stepsPerUnit[1] * mm));
}

// At 4800 steps per turn 90 degrees give 1200 steps. The result is not reduced to one turn: 450
// degrees give 6000, and negative angles stay negative.
int32_t HW::DegreesToSteps(float degrees) const {
    return RoundHalfAway(double(stepsPerUnit[2] * degrees / 360.0f));
}

// The value is moved 0.0001 mm away from zero before it is cut, so that float error does not cost
// a step: 0.015 mm is stored slightly too small and at 200 steps/mm would give 2 instead of 3. The
// shift itself is only 0.02 steps there.
int32_t HW::MmToStepsXTruncated(float mm) const {
    double moved = mm < 0 ? double(mm) - 0.0001 : double(mm) + 0.0001;
    return Truncate(moved * double(stepsPerUnit[0]));
}

int32_t HW::MmToStepsYTruncated(float mm) const {
    double moved = mm < 0 ? double(mm) - 0.0001 : double(mm) + 0.0001;
    return Truncate(moved * double(stepsPerUnit[1]));
}

// X may match either value because zeroPoint and storedZeroX can differ until SaveSettings joins
// them. MifFromMachine stores the latter, so a drawing just saved here does not count as
// different.
bool MifDiffers(const HW &hw, const MifZeroPoint &mif) {
    return mif.zeroYA != hw.zeroPoint[1] || mif.zeroYB != hw.zeroPoint[3] ||
           (mif.zeroXA != hw.zeroPoint[0] && mif.zeroXA != hw.storedZeroX[0]) ||
           (mif.zeroXB != hw.zeroPoint[2] && mif.zeroXB != hw.storedZeroX[1]);
}

// The X values go to both places: with zeroPoint alone, the next SaveSettings would overwrite them
// with the old storedZeroX.
void MifApply(HW &hw, const MifZeroPoint &mif) {
    hw.zeroPoint[0] = hw.storedZeroX[0] = mif.zeroXA;
    hw.zeroPoint[1] = mif.zeroYA;
    hw.zeroPoint[2] = hw.storedZeroX[1] = mif.zeroXB;
    hw.zeroPoint[3] = mif.zeroYB;
}

MifZeroPoint MifFromMachine(const HW &hw) {
    return {hw.storedZeroX[0], hw.zeroPoint[1], hw.storedZeroX[1], hw.zeroPoint[3]};
}

int ReadMifSection(j8ifstream &stream) {
    HW *hw = machineObject;
    // Without a machine or with the option off, the function returns before it reads from the
    // stream.
    if (!hw || !(basicOptions & OPT_TAKE_DRAWING_ZERO)) return 0;
    MifZeroPoint mif{};
    stream.ReadLong(mif.zeroXA).ReadLong(mif.zeroYA).ReadLong(mif.zeroXB).ReadLong(mif.zeroYB);
    if (!stream.Good()) return 0; // a damaged chunk offers nothing
    // The question comes only when the values differ; any answer but OK leaves the machine's zero
    // point as it is.
    if (MifDiffers(*hw, mif) && ReportMessage(MSG_TAKE_DRAWING_ZERO) == ANSWER_OK)
        MifApply(*hw, mif);
    return 0;
}

void WriteMifSection(j8ofstream &stream) {
    // Without a machine object four zeros are written, so the chunk has the same length and order
    // that ReadMifSection expects.
    MifZeroPoint mif = machineObject ? MifFromMachine(*machineObject) : MifZeroPoint{};
    stream.WriteLong(mif.zeroXA).WriteLong(mif.zeroYA).WriteLong(mif.zeroXB).WriteLong(mif.zeroYB);
}
