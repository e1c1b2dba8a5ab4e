// HW: the program's one model of the machine. Geometry, positions, zero points, travel limits,
// speeds, acceleration, reference options and the settings of the electronics, read from the
// machine settings file "D8IVU.POS" when the object is built and written back when it goes.
//
// Positions are signed step counts per axis (XA, YA, XB, YB); the rotary axis counts steps
// within one turn. Lengths in the settings are millimetres, speeds millimetres per minute
// (rotary: turns per minute), waits tenths of a second. The unit conversions below are the one
// place where millimetres become steps.
#pragma once

#include <cstdint>

#include "document/j8stream.h"
#include "machine/j8_hw.h"

class ProFile;

class HW : public J8_HW {
public:
    // Defaults, then the settings file, the installation settings, the port settings, the signal
    // map, the PCI card and the pulse delay.
    HW();
    explicit HW(const MachineDevices &devices);
    // Drives and heat off, controller outputs to their start state, settings file written.
    ~HW() override;

    // Start of the hardware: travel limits, step counters, controller mode commands, drives on.
    void Init();
    // Writes "D8IVU.POS" from the object; false when the file could not be written.
    bool SaveSettings();
    // Keeps the position current on disk: writes the position (ABS) and the mark of a move under
    // way into "D8IVU.POS" at once and leaves its other settings as the file holds them (a file
    // that is not there yet gets them all). Nothing is written in simulation, during the time
    // estimate or while saveSettingsAtExit is cleared. False when the file could not be
    // written. Every write of the file is atomic; the first failure shows message 7, further
    // ones stay quiet until a write succeeds again.
    bool SavePosition();
    // Shows message 7 of a failed write that is still to be told, unless a move holds the
    // keyboard (then the next call after the move tells it: the end of the motion, the poll of
    // the I/O manager).
    void TellWriteFailure();
    bool MotionOk() override;

    // The controller ports from lptPortNumbers (BIOS printer ports 1 to 3) or lptBase; the step
    // output ports follow them. Run after the file is read and after the electronics dialog.
    void ApplyPortSettings();

    // Signal map: pinMask/pinPolarity and the decoded form in sharedData.signalMap.
    void DecodeSignalMap();
    void EncodeSignalMap();
    void SetSignalPolarity(char letter, bool on);
    int GetSignalPolarity(char letter) const;
    void ComputePulseDivisor() { J8_HW::ComputePulseDivisor(pulseWidth); }

    // Unit conversions with the current stepsPerUnit.
    float StepsToMmX(int32_t steps) const;
    float StepsToMmY(int32_t steps) const;
    int32_t MmToStepsX(float mm) const;
    int32_t MmToStepsY(float mm) const;
    int32_t DegreesToSteps(float degrees) const;
    int32_t MmToStepsXTruncated(float mm) const;
    int32_t MmToStepsYTruncated(float mm) const;

    // Debounced heat-sensor state from the card input byte (machine/heat.cpp); the switch
    // inputs themselves are read through machine/switch_inputs.h.
    uint8_t Debounce(uint16_t cardInputs);

    // Heat and wire tensioner (machine/heat.cpp). Heat values run from 0 to 6.
    void HeatOn(float value, int report);
    void HeatOff();
    void TensionerOn();
    void TensionerOff();
    bool IsTensionerOn() const;
    void StartControllerOutputs();
    // Heat off at the controller and through the heat-off output function, whatever the
    // program believed; run at exit before the drives and the I/O manager go.
    void SwitchHeatOffForExit();

    // Told when "D8IVU.POS" does not exist; returns false to end the program (the shell shows
    // text 311 and waits for a key there). Without a handler the defaults are used.
    static bool (*missingSettingsHandler)();
    // Told when "D8IVU.POS" is there but damaged (a line or a value it cannot take, or one of
    // its four sections missing), after its copy was kept as "D8IVUPOS.BAD"; what could be read
    // is taken, the rest keeps its defaults. Returns false to end the program. Without a
    // handler the program goes on.
    static bool (*damagedSettingsHandler)();
    // The name of the kept copy of a damaged settings file.
    static constexpr const char *kDamagedSettingsCopy = "D8IVUPOS.BAD";
    // Cleared while the operator has not yet agreed to go on with defaults: the object then
    // leaves the settings file as it is when it goes.
    bool saveSettingsAtExit = true;
    // Moves of the machine under way (MoveUnderWay); "D8IVU.POS" carries the mark while one is.
    int movesUnderWay = 0;
    // "D8IVU.POS" carried the mark when it was read: the program ended during a move, and where
    // the wire stands is not known.
    bool positionUncertainAtStart = false;

    float wireGuideDistance = 500.0f;                  // DISTANZ-AB: mm between the wire guides
    uint8_t spindleType = 0;                           // SPINDELTYP
    float stepAngle[4] = {0.9f, 0.9f, 0.9f, 0.9f};     // SCHRITTWINKEL: degrees; X, Y, rotary
    float spindlePitch[4] = {2.0f, 2.0f, 2.0f, 2.0f};  // SPINDELSTEIGUNG: mm; X, Y, rotary
    float stepsPerUnit[3] = {200.0f, 200.0f, 4800.0f}; // STEP_MM: steps/mm X, Y; steps/turn
    uint16_t startStopRate[4] = {500, 500, 500, 500};  // START_STOP: steps/s; X, Y, rotary
    uint16_t maxFrequency = 5000;                      // MAXFREQUENZ: steps/s
    char referenceOrder[2] = {'X', 'Y'};               // AUTO_REF
    uint16_t maxPathSpeed = 500;                       // POS_SPEED 1: mm/min at the faces
    float rotarySpeed = 20.0f;                         // POS_SPEED 4: turns/min
    uint16_t maxSpeedX = 1000;                         // POS_SPEED 2: mm/min
    uint16_t maxSpeedY = 1000;                         // POS_SPEED 3: mm/min
    uint16_t speedItem5 = 1000;                        // POS_SPEED 5: kept and written back
    uint16_t cutSpeed = 100;                           // mm/min of the current material
    uint16_t referenceSpeed = 500;                     // POS_SPEED 6: mm/min; default item 1
    float heatValue = 4.0f;                            // current heat value, 0.1 to 6.0
    float handValue = 0.5f;                            // HAND: jog button value
    float currentFactor = 42.5f;                       // CUR_FACT: heat value to heat byte
    uint16_t heatUpTime = 0;                           // AUFHEIZZEIT: tenths of a second
    uint16_t blockLowerMargin = 3;                     // mm below the block the trim cut goes
    int32_t simulationSpeed = 20;                      // SIM_SPEED: factor, steps of 5
    uint16_t materialWait = 0;                         // tenths of a second
    float ihDelay = 4.0f;                              // IH_DELAY: kept and written back
    uint16_t pulseWidth = 10;                          // PULSE_WIDTH: microseconds
    uint16_t simCoalesce = 100;                        // ticks
    uint16_t pciCardCount = 0;                         // machine I/O cards found
    uint16_t rampSpeed = 0;                            // ramp table last built for: mm/min
    float rampAcceleration = 0;                        // mm/s²
    uint16_t rampStartStop = 0;                        // steps/s
    int32_t positionsBeforeSimulation[4] = {};         // steps
    uint16_t rotaryBeforeSimulation = 0;               // steps
    int32_t position[4] = {};                          // ABS: steps XA, YA, XB, YB
    uint16_t rotaryPosition = 0;                       // ABS 5: 0 to steps per turn - 1
    int32_t zeroPoint[4] = {5000, 5000, 5000, 5000};   // NP: steps
    uint16_t rotaryZero = 0;                           // NP 5: steps
    int32_t travelLimit[4] = {};                       // steps, set by Init
    int32_t travel[2] = {500, 500};                    // SIZE: mm, X and Y axes
    int32_t storedZeroX[2] = {5000, 5000};             // steps: X zero of A and B
    uint16_t lastSideAngles[4] = {};                   // of the last path move
    float heatValueOn = 0;                             // sent at the last heat-on, 0 = off
    float lastHeatValue = 0;                           // last heat value switched on
    uint16_t liveSpeed = 0;                            // mm/min of the move, 0 = idle
    uint16_t referenceSteps[6] = {1, 0, 0, 1, 0, 0};   // REF_STEPS: X, XA, XB, Y, YA, YB
    uint8_t referencedAxes = 0;                        // bits 1 XA, 2 YA, 4 XB, 8 YB: switch found
    float blockDistanceA = 250.0f;                     // DA: mm; default half the X travel
    float switchTravel[2] = {4.0f, 4.0f};              // SCHALTWEG: mm, X and Y
    float sensorValues[2] = {10.0f, 10.0f};            // SENSOR 1, 2: kept and written back
    uint16_t sensorWord = 1000;                        // SENSOR 3
    uint8_t debounceCount = 0;                         // heat-sensor debouncer
    uint8_t debounceState = 0;                         //
    uint16_t pulleyCorrection = 0;                     // SPANNER 7: 1 = on
    float pulleyGeometry[6] = {35.5f, 40.0f, 10.0f,    // SPANNER 1-6: mm, tower A
                               35.5f, 40.0f, 10.0f};   // and tower B
    uint16_t tensionerDelay = 10;                      // SPANNER_DELAY: tenths of a second
    char pinMask[17] = "AaBbCcDdEeXXXXXX";             // PMASK
    char pinPolarity[17] = "1111111111XXXXXX";         // PPOL
    uint16_t lptBase[2] = {0x3BC, 0x378};              // LPT_BASE: own port addresses

private:
    void Construct();
    void LoadSettings();
    bool Write(ProFile &profile);
    bool writeFailureTold = false;
    bool writeFailurePending = false;
    bool moveMarkInFile = false; // the file has the key of the mark
};

// A move of the machine: the outermost one writes the position with the mark of a move under way
// into "D8IVU.POS" when it begins, and the position it reached without the mark when it ends, so
// that a program that is killed or loses its power during the move leaves the last position it
// knew and the mark behind. Moves in simulation and in the time estimate write nothing.
class MoveUnderWay {
public:
    explicit MoveUnderWay(HW &hw);
    ~MoveUnderWay();
    MoveUnderWay(const MoveUnderWay &) = delete;
    MoveUnderWay &operator=(const MoveUnderWay &) = delete;

private:
    HW &hw;
    bool counted;
};

// The program's machine object; null until the shell has built it.
extern HW *machineObject;

// The four X/Y zero points of a drawing as the "\nMIF" chunk stores them: A X, A Y, B X, B Y.
struct MifZeroPoint {
    int32_t zeroXA, zeroYA, zeroXB, zeroYB; // steps
};
// True when a drawing's zero point differs from the machine's: a Y value differs from NP, or an
// X value equals neither NP nor the X zero the user chose.
bool MifDiffers(const HW &hw, const MifZeroPoint &mif);
// Takes a drawing's zero point into the machine.
void MifApply(HW &hw, const MifZeroPoint &mif);
MifZeroPoint MifFromMachine(const HW &hw);

// The drawing file's chunk "\nMIF": the machine's zero point (the program installs both in the
// drawing's chunk table).
int ReadMifSection(j8ifstream &stream);
void WriteMifSection(j8ofstream &stream);
