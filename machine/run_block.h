// The run block shared with our external cut program: 243 bytes that tell it the machine, the
// block and the view, and that it updates while it runs (positions, speed, heat request).
// A copy is saved as "cut.$$0". The block is filled from a plain set of inputs, CutRunInputs,
// so that its layout does not depend on where the machine settings live.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "machine/cut_program.h"

constexpr size_t kCutSharedBlockSize = 243;
constexpr size_t kCutPortDescriptorSize = 15;
constexpr uint16_t kCutBlockMagic = 0x55AA;
inline constexpr const char *kCutBlockCopyName = "cut.$$0";

// runMode values.
enum : uint16_t {
    RUN_MODE_NEW = 0,
    RUN_MODE_CONTINUE = 1,
    RUN_MODE_RESTART = 2,
};

// One input port the external program watches.
class CutPortDescriptor {
public:
    CutPortDescriptor() { Clear(); }
    // Clears the reserved bytes 3 to 11.
    void Clear() {
        for (auto &b : reserved)
            b = 0;
    }

    uint8_t state = 0;      // bit 0: the heat is on (card descriptor, kept by the callback)
    uint8_t inputMask = 0;  // input bits of the port that are watched
    uint8_t activeBits = 0; // bits of inputMask that count as active when set
    uint8_t reserved[9];    // bytes 3 to 11, always 0
    uint8_t inputMask2 = 0; // second copy of the watched bits
    uint16_t port = 0;      // I/O address of the input port
};

struct BlockCorner {
    float x = 0.0f; // mm
    float y = 0.0f; // mm
};

struct CutSharedBlock {
    uint16_t magic = kCutBlockMagic;
    uint16_t runMode = RUN_MODE_NEW;
    uint16_t controllerPortAddress = 0;
    uint16_t pulseDelayCount = 0;
    float heatValue = 0.0f; // requested by the external program; 0 = heat off
    uint16_t callbackSegment = 0;
    uint16_t callbackOffset = 0;
    uint16_t currentSpeed = 0;      // mm/min
    uint16_t maxSpeedX = 0;         // mm/min
    uint16_t maxSpeedY = 0;         // mm/min
    float faceDistanceA = 0.0f;     // mm
    float blockLength = 0.0f;       // mm
    float wireGuideDistance = 0.0f; // mm
    float viewScale = 0.0f;         // pixels per mm; 0 = no wire marks
    float viewOffsetX = 0.0f;       // mm
    float viewOffsetY = 0.0f;       // mm
    int16_t viewOriginX = 0;        // pixels
    int16_t viewOriginY = 0;        // pixels
    int16_t viewWord3 = 0;
    int16_t viewWord4 = 0;
    uint8_t noWireTrace = 0;
    float acceleration = 0.0f;                  // mm/s²
    uint16_t cornerAngle = 0;                   // degrees
    uint16_t startStopRate[3] = {0, 0, 0};      // steps/s: X, Y, rotary
    float stepsPerUnit[3] = {0.0f, 0.0f, 0.0f}; // steps per mm X, Y; steps per turn
    uint16_t materialWait = 0;                  // tenths of a second
    float currentFactor = 0.0f;
    int32_t positions[4] = {0, 0, 0, 0}; // steps: XA YA XB YB, or XB YB XA YA when abSwapped
    int16_t rotaryPosition = 0;          // steps
    int32_t zeroPoint[4] = {0, 0, 0, 0}; // steps: XA YA XB YB
    BlockCorner blockALowerLeft, blockAUpperRight, blockBLowerLeft, blockBUpperRight;
    uint16_t abSwapped = 0;
    uint16_t outputLatch = 0;
    uint16_t stepPortLow = 0;
    uint16_t stepPortHigh = 0;
    uint16_t linePolarity = 0;
    uint16_t directionLines = 0;
    uint16_t stepLines = 0;
    uint16_t signalLines = 0;
    uint16_t otherLines = 0;
    uint16_t lineMask[12] = {}; // letters A a B b C c D d E e F f
    CutPortDescriptor statusInputs;
    CutPortDescriptor cardInputs;
    uint16_t eventInput = 0;
    uint16_t speedOverride = 128; // feed override 0..255, 128 = 100 %
    uint16_t overrideScaleShown = 0;
};

using CutSharedBlockBytes = std::array<uint8_t, kCutSharedBlockSize>;

CutSharedBlockBytes EncodeCutSharedBlock(const CutSharedBlock &block);

// Why a run block was refused.
enum class RunBlockError {
    None = 0,
    WrongSize = 1, // not exactly 243 bytes
    BadMagic = 2,  // the first word is not 0x55AA
    BadValue = 3,  // runMode, abSwapped or noWireTrace out of range
};

// Reads a run block; on an error `block` is left unchanged.
RunBlockError DecodeCutSharedBlock(const uint8_t *data, size_t size, CutSharedBlock &block);

// The axis positions XA, YA, XB, YB as the block holds them, undoing the A/B exchange.
void MachinePositionsFromBlock(const CutSharedBlock &block, int32_t positions[4]);

// Everything the preparation of a run reads, gathered from the machine object, the
// interrupt-level data, the workpiece block and the drawing view.
struct CutRunInputs {
    // Step generator counters (taken over as the machine positions before the run).
    int32_t axisStepCounters[4] = {0, 0, 0, 0}; // steps XA YA XB YB
    uint16_t rotaryStepCounter = 0;             // steps
    // Machine settings.
    uint16_t controllerPort = 0; // first controller's printer-port base
    uint16_t pulseDelayCount = 0;
    uint16_t maxPathSpeed = 0;             // mm/min
    uint16_t maxSpeedX = 0;                // mm/min
    uint16_t maxSpeedY = 0;                // mm/min
    float acceleration = 0.0f;             // linear, mm/s²
    uint16_t cornerAngle = 0;              // degrees
    uint16_t startStopRate[3] = {0, 0, 0}; // steps/s
    float stepsPerUnit[3] = {0.0f, 0.0f, 0.0f};
    uint16_t materialWait = 0; // tenths of a second
    float currentFactor = 0.0f;
    float wireGuideDistance = 0.0f;      // mm
    int32_t zeroPoint[4] = {0, 0, 0, 0}; // steps
    uint16_t mechanicsType = 0;
    bool electronicsVariant = false; // the I/O-card electronics
    uint16_t switchOptions = 0;
    uint16_t ioCardBase = 0; // 0 = no card
    // Signal map and output latch as they stand now.
    uint16_t outputLatch = 0;
    uint16_t stepOutputPort[2] = {0, 0}; // low byte, high byte (0 = none)
    uint16_t linePolarity = 0;
    uint16_t directionLines = 0;
    uint16_t stepLines = 0;
    uint16_t signalLines = 0;
    uint16_t otherLines = 0;
    uint16_t lineMask[12] = {};
    // Workpiece block.
    float faceDistanceA = 0.0f; // mm
    float blockLength = 0.0f;   // mm
    BlockCorner aLowerLeft, aUpperRight, bLowerLeft, bUpperRight;
    // Drawing view and options.
    bool markersEnabled = false; // the view runs in the 640x480 16-colour mode
    float viewScale = 0.0f;
    float viewOffsetX = 0.0f;
    float viewOffsetY = 0.0f;
    int16_t viewOriginX = 0;
    int16_t viewOriginY = 0;
    int16_t viewWord3 = 0;
    int16_t viewWord4 = 0;
    bool viewSwapAB = false;
    bool traceWire = false; // the basic option to trace the wire
};

// Fills the fields the preparation owns; what the external program, the link and the drawing
// window write (heat request, callback, event input, override) is left as it is.
void FillCutSharedBlock(const CutRunInputs &inputs, CutSharedBlock &block);

// The input descriptors of the run block, so that each watched bit counts as active exactly
// when the switch input behind it is active.
void FillInputDescriptors(const CutRunInputs &inputs, CutSharedBlock &block);

// Writes the block to "cut.$$0" in `directory` through a temporary file; false when it could
// not be written (the run goes on without the copy).
bool WriteCutBlockCopy(const CutSharedBlock &block, const std::filesystem::path &directory);

// Prepares a real run: fills the block, saves its copy and opens the cut program.
CutFileError PrepareCutFiles(const CutRunInputs &inputs, CutSharedBlock &block,
                             CutProgramFile &program);

// The program-wide run block.
extern CutSharedBlock cutSharedBlock;
