// The run block shared with the external cut program: layout, preparation and its copy.
#include "machine/run_block.h"

#include <cstdio>
#include <system_error>

#include "machine/cut_bytes.h"

using namespace cutbytes;

// Gathers the settings of a cut run into one block and converts that block to and from a fixed
// image of 243 bytes. For a new run the inputs are copied into the block, an encoded copy is saved
// to disk, and then the cut program file is opened. On the way back, an image is checked and
// decoded, and the axis positions are put back into machine order if the sides were swapped.
// Encoding and decoding share one table of offsets, so a new or moved field must be changed in
// both. The functions here work on the block passed to them and do not touch this global object
// themselves.
CutSharedBlock cutSharedBlock;

namespace {

// Byte offsets of the fields; the gaps between them are never written and hold 0.
enum : size_t {
    AT_MAGIC = 0x00,
    AT_RUN_MODE = 0x02,
    AT_CONTROLLER_PORT = 0x04,
    AT_PULSE_DELAY = 0x08,
    AT_HEAT_VALUE = 0x14,
    AT_CALLBACK_SEGMENT = 0x18,
    AT_CALLBACK_OFFSET = 0x1A,
    AT_CURRENT_SPEED = 0x1C,
    AT_MAX_SPEED_X = 0x1E,
    AT_MAX_SPEED_Y = 0x20,
    AT_FACE_DISTANCE_A = 0x22,
    AT_BLOCK_LENGTH = 0x26,
    AT_WIRE_GUIDE_DISTANCE = 0x2A,
    AT_VIEW_SCALE = 0x2E,
    AT_VIEW_OFFSET_X = 0x32,
    AT_VIEW_OFFSET_Y = 0x36,
    AT_VIEW_ORIGIN_X = 0x3A,
    AT_VIEW_ORIGIN_Y = 0x3C,
    AT_VIEW_WORD3 = 0x3E,
    AT_VIEW_WORD4 = 0x40,
    // A single byte, so every field after it starts at an odd offset. The layout therefore cannot
    // be had by copying a naturally aligned struct; each field is put and fetched on its own.
    AT_NO_WIRE_TRACE = 0x42,
    AT_ACCELERATION = 0x43,
    AT_CORNER_ANGLE = 0x47,
    AT_START_STOP_RATE = 0x49, // 3 words
    AT_STEPS_PER_UNIT = 0x4F,  // 3 floats
    AT_MATERIAL_WAIT = 0x5B,
    AT_CURRENT_FACTOR = 0x5D,
    AT_POSITIONS = 0x61, // 4 longs
    AT_ROTARY_POSITION = 0x71,
    // Four longs from 0x73 end at 0x83, while the next field starts at 0x85, so two bytes stay
    // unused here.
    AT_ZERO_POINT = 0x73, // 4 longs
    AT_A_LOWER_LEFT = 0x85,
    AT_A_UPPER_RIGHT = 0x8D,
    AT_B_LOWER_LEFT = 0x95,
    AT_B_UPPER_RIGHT = 0x9D,
    AT_AB_SWAPPED = 0xA5,
    AT_OUTPUT_LATCH = 0xA7,
    AT_STEP_PORT_LOW = 0xA9,
    AT_STEP_PORT_HIGH = 0xAB,
    AT_LINE_POLARITY = 0xAD,
    AT_DIRECTION_LINES = 0xAF,
    AT_STEP_LINES = 0xB1,
    AT_SIGNAL_LINES = 0xB3,
    AT_OTHER_LINES = 0xB5,
    AT_LINE_MASK = 0xB7, // 12 words
    AT_STATUS_INPUTS = 0xCF,
    AT_CARD_INPUTS = 0xDE,
    AT_EVENT_INPUT = 0xED,
    AT_SPEED_OVERRIDE = 0xEF,
    AT_OVERRIDE_SCALE_SHOWN = 0xF1,
};
// The last field is a word at 0xF1, so the image must be 0xF3 = 243 bytes long. Adding a field at
// the end without changing the size constant stops the build here.
static_assert(AT_OVERRIDE_SCALE_SHOWN + 2 == kCutSharedBlockSize);
// The two descriptors lie back to back: 0xDE - 0xCF = 15 bytes, which is 13 single bytes plus the
// port word.
static_assert(AT_CARD_INPUTS - AT_STATUS_INPUTS == kCutPortDescriptorSize);

// Offsets inside a port descriptor.
enum : size_t {
    PD_STATE = 0,
    PD_INPUT_MASK = 1,
    PD_ACTIVE_BITS = 2,
    PD_RESERVED = 3, // 9 bytes
    // Follows the nine reserved bytes: 3 + 9 = 12.
    PD_INPUT_MASK2 = 12,
    PD_PORT = 13,
};

// Switch-option bits that decide which inputs the external program watches.
enum : uint16_t {
    SW_REFERENCE_INPUTS = 0x0001, // switch inputs 1 and 2 are evaluated
    SW_LIMIT_MONITORED = 0x0002,  // limit switches are watched during moves
    // A negative option: the card's limit switches are watched while this bit is clear.
    SW_NO_CARD_LIMITS = 0x0008,   // the card limit switches are not evaluated
    SW_INPUTS_INVERTED = 0x0010,  // switch inputs 1 and 2 are inverted
    SW_LIMITS_INVERTED = 0x0020,  // limit switches are inverted
};

// Status-register bits of switch inputs 1 and 2 (and of the limit switches in the standard
// electronics), and the card's four limit-switch bits.
constexpr uint8_t kStatusSwitchBits = 0x28;
constexpr uint8_t kCardLimitBits = 0xF0;
// The mechanics whose reference switches are shared by both towers.
constexpr uint16_t kSharedSwitchMechanics = 32;

// A corner takes eight bytes, x first. The lower left corner of A puts x at 0x85 and y at 0x89,
// and the next corner follows at 0x8D.
void PutCorner(uint8_t *p, size_t at, const BlockCorner &c) {
    PutF32(p, at, c.x);
    PutF32(p, at + 4, c.y);
}
BlockCorner GetCorner(const uint8_t *p, size_t at) {
    return {GetF32(p, at), GetF32(p, at + 4)};
}

// The offsets are relative to the descriptor's start, so the same code serves the status and the
// card inputs. The reserved bytes are written too, so they survive a round trip through the image.
void PutDescriptor(uint8_t *p, size_t at, const CutPortDescriptor &d) {
    PutU8(p, at + PD_STATE, d.state);
    PutU8(p, at + PD_INPUT_MASK, d.inputMask);
    PutU8(p, at + PD_ACTIVE_BITS, d.activeBits);
    for (size_t i = 0; i < sizeof d.reserved; ++i)
        PutU8(p, at + PD_RESERVED + i, d.reserved[i]);
    PutU8(p, at + PD_INPUT_MASK2, d.inputMask2);
    PutU16(p, at + PD_PORT, d.port);
}
// Mirrors PutDescriptor field by field; a change to one needs the same change in the other.
CutPortDescriptor GetDescriptor(const uint8_t *p, size_t at) {
    CutPortDescriptor d;
    d.state = GetU8(p, at + PD_STATE);
    d.inputMask = GetU8(p, at + PD_INPUT_MASK);
    d.activeBits = GetU8(p, at + PD_ACTIVE_BITS);
    for (size_t i = 0; i < sizeof d.reserved; ++i)
        d.reserved[i] = GetU8(p, at + PD_RESERVED + i);
    d.inputMask2 = GetU8(p, at + PD_INPUT_MASK2);
    d.port = GetU16(p, at + PD_PORT);
    return d;
}

} // namespace

CutSharedBlockBytes EncodeCutSharedBlock(const CutSharedBlock &k) {
    // The braces zero the whole array, which is what makes the gaps between the fields read 0.
    CutSharedBlockBytes bytes{};
    uint8_t *p = bytes.data();
    PutU16(p, AT_MAGIC, k.magic);
    PutU16(p, AT_RUN_MODE, k.runMode);
    PutU16(p, AT_CONTROLLER_PORT, k.controllerPortAddress);
    PutU16(p, AT_PULSE_DELAY, k.pulseDelayCount);
    PutF32(p, AT_HEAT_VALUE, k.heatValue);
    PutU16(p, AT_CALLBACK_SEGMENT, k.callbackSegment);
    PutU16(p, AT_CALLBACK_OFFSET, k.callbackOffset);
    PutU16(p, AT_CURRENT_SPEED, k.currentSpeed);
    PutU16(p, AT_MAX_SPEED_X, k.maxSpeedX);
    PutU16(p, AT_MAX_SPEED_Y, k.maxSpeedY);
    PutF32(p, AT_FACE_DISTANCE_A, k.faceDistanceA);
    PutF32(p, AT_BLOCK_LENGTH, k.blockLength);
    PutF32(p, AT_WIRE_GUIDE_DISTANCE, k.wireGuideDistance);
    PutF32(p, AT_VIEW_SCALE, k.viewScale);
    PutF32(p, AT_VIEW_OFFSET_X, k.viewOffsetX);
    PutF32(p, AT_VIEW_OFFSET_Y, k.viewOffsetY);
    PutI16(p, AT_VIEW_ORIGIN_X, k.viewOriginX);
    PutI16(p, AT_VIEW_ORIGIN_Y, k.viewOriginY);
    PutI16(p, AT_VIEW_WORD3, k.viewWord3);
    PutI16(p, AT_VIEW_WORD4, k.viewWord4);
    PutU8(p, AT_NO_WIRE_TRACE, k.noWireTrace);
    PutF32(p, AT_ACCELERATION, k.acceleration);
    PutU16(p, AT_CORNER_ANGLE, k.cornerAngle);
    // Two arrays with different strides are filled in one loop: for i = 2 the rate goes to 0x49 +
    // 4 = 0x4D and the steps per unit to 0x4F + 8 = 0x57.
    for (int i = 0; i < 3; ++i) {
        PutU16(p, AT_START_STOP_RATE + 2 * i, k.startStopRate[i]);
        PutF32(p, AT_STEPS_PER_UNIT + 4 * i, k.stepsPerUnit[i]);
    }
    PutU16(p, AT_MATERIAL_WAIT, k.materialWait);
    PutF32(p, AT_CURRENT_FACTOR, k.currentFactor);
    for (int i = 0; i < 4; ++i) {
        PutI32(p, AT_POSITIONS + 4 * i, k.positions[i]);
        PutI32(p, AT_ZERO_POINT + 4 * i, k.zeroPoint[i]);
    }
    PutI16(p, AT_ROTARY_POSITION, k.rotaryPosition);
    PutCorner(p, AT_A_LOWER_LEFT, k.blockALowerLeft);
    PutCorner(p, AT_A_UPPER_RIGHT, k.blockAUpperRight);
    PutCorner(p, AT_B_LOWER_LEFT, k.blockBLowerLeft);
    PutCorner(p, AT_B_UPPER_RIGHT, k.blockBUpperRight);
    PutU16(p, AT_AB_SWAPPED, k.abSwapped);
    PutU16(p, AT_OUTPUT_LATCH, k.outputLatch);
    PutU16(p, AT_STEP_PORT_LOW, k.stepPortLow);
    PutU16(p, AT_STEP_PORT_HIGH, k.stepPortHigh);
    PutU16(p, AT_LINE_POLARITY, k.linePolarity);
    PutU16(p, AT_DIRECTION_LINES, k.directionLines);
    PutU16(p, AT_STEP_LINES, k.stepLines);
    PutU16(p, AT_SIGNAL_LINES, k.signalLines);
    PutU16(p, AT_OTHER_LINES, k.otherLines);
    // Twelve words from 0xB7 end at 0xCF, exactly where the status descriptor begins.
    for (int i = 0; i < 12; ++i)
        PutU16(p, AT_LINE_MASK + 2 * i, k.lineMask[i]);
    PutDescriptor(p, AT_STATUS_INPUTS, k.statusInputs);
    PutDescriptor(p, AT_CARD_INPUTS, k.cardInputs);
    PutU16(p, AT_EVENT_INPUT, k.eventInput);
    PutU16(p, AT_SPEED_OVERRIDE, k.speedOverride);
    PutU16(p, AT_OVERRIDE_SCALE_SHOWN, k.overrideScaleShown);
    return bytes;
}

// Returns the reason for a refusal, or None. The caller's block changes only on success, since
// everything is first read into a local block.
RunBlockError DecodeCutSharedBlock(const uint8_t *p, size_t size, CutSharedBlock &block) {
    // The size has to be checked before the first read, because the offsets below assume a full
    // image.
    if (size != kCutSharedBlockSize) return RunBlockError::WrongSize;
    if (GetU16(p, AT_MAGIC) != kCutBlockMagic) return RunBlockError::BadMagic;
    CutSharedBlock k;
    k.magic = GetU16(p, AT_MAGIC);
    k.runMode = GetU16(p, AT_RUN_MODE);
    k.controllerPortAddress = GetU16(p, AT_CONTROLLER_PORT);
    k.pulseDelayCount = GetU16(p, AT_PULSE_DELAY);
    k.heatValue = GetF32(p, AT_HEAT_VALUE);
    k.callbackSegment = GetU16(p, AT_CALLBACK_SEGMENT);
    k.callbackOffset = GetU16(p, AT_CALLBACK_OFFSET);
    k.currentSpeed = GetU16(p, AT_CURRENT_SPEED);
    k.maxSpeedX = GetU16(p, AT_MAX_SPEED_X);
    k.maxSpeedY = GetU16(p, AT_MAX_SPEED_Y);
    k.faceDistanceA = GetF32(p, AT_FACE_DISTANCE_A);
    k.blockLength = GetF32(p, AT_BLOCK_LENGTH);
    k.wireGuideDistance = GetF32(p, AT_WIRE_GUIDE_DISTANCE);
    k.viewScale = GetF32(p, AT_VIEW_SCALE);
    k.viewOffsetX = GetF32(p, AT_VIEW_OFFSET_X);
    k.viewOffsetY = GetF32(p, AT_VIEW_OFFSET_Y);
    k.viewOriginX = GetI16(p, AT_VIEW_ORIGIN_X);
    k.viewOriginY = GetI16(p, AT_VIEW_ORIGIN_Y);
    k.viewWord3 = GetI16(p, AT_VIEW_WORD3);
    k.viewWord4 = GetI16(p, AT_VIEW_WORD4);
    k.noWireTrace = GetU8(p, AT_NO_WIRE_TRACE);
    k.acceleration = GetF32(p, AT_ACCELERATION);
    k.cornerAngle = GetU16(p, AT_CORNER_ANGLE);
    for (int i = 0; i < 3; ++i) {
        k.startStopRate[i] = GetU16(p, AT_START_STOP_RATE + 2 * i);
        k.stepsPerUnit[i] = GetF32(p, AT_STEPS_PER_UNIT + 4 * i);
    }
    k.materialWait = GetU16(p, AT_MATERIAL_WAIT);
    k.currentFactor = GetF32(p, AT_CURRENT_FACTOR);
    for (int i = 0; i < 4; ++i) {
        k.positions[i] = GetI32(p, AT_POSITIONS + 4 * i);
        k.zeroPoint[i] = GetI32(p, AT_ZERO_POINT + 4 * i);
    }
    k.rotaryPosition = GetI16(p, AT_ROTARY_POSITION);
    k.blockALowerLeft = GetCorner(p, AT_A_LOWER_LEFT);
    k.blockAUpperRight = GetCorner(p, AT_A_UPPER_RIGHT);
    k.blockBLowerLeft = GetCorner(p, AT_B_LOWER_LEFT);
    k.blockBUpperRight = GetCorner(p, AT_B_UPPER_RIGHT);
    k.abSwapped = GetU16(p, AT_AB_SWAPPED);
    k.outputLatch = GetU16(p, AT_OUTPUT_LATCH);
    k.stepPortLow = GetU16(p, AT_STEP_PORT_LOW);
    k.stepPortHigh = GetU16(p, AT_STEP_PORT_HIGH);
    k.linePolarity = GetU16(p, AT_LINE_POLARITY);
    k.directionLines = GetU16(p, AT_DIRECTION_LINES);
    k.stepLines = GetU16(p, AT_STEP_LINES);
    k.signalLines = GetU16(p, AT_SIGNAL_LINES);
    k.otherLines = GetU16(p, AT_OTHER_LINES);
    for (int i = 0; i < 12; ++i)
        k.lineMask[i] = GetU16(p, AT_LINE_MASK + 2 * i);
    k.statusInputs = GetDescriptor(p, AT_STATUS_INPUTS);
    k.cardInputs = GetDescriptor(p, AT_CARD_INPUTS);
    k.eventInput = GetU16(p, AT_EVENT_INPUT);
    k.speedOverride = GetU16(p, AT_SPEED_OVERRIDE);
    k.overrideScaleShown = GetU16(p, AT_OVERRIDE_SCALE_SHOWN);
    // These three fields select a mode or act as yes/no flags, so a value outside their range
    // rejects the whole image. A swap flag of 2, for example, would otherwise be treated as not
    // swapped by MachinePositionsFromBlock.
    if (k.runMode > RUN_MODE_RESTART || k.abSwapped > 1 || k.noWireTrace > 1)
        return RunBlockError::BadValue;
    block = k;
    return RunBlockError::None;
}

// Undoes the exchange of sides made in FillCutSharedBlock. With the swap flag set, reading starts
// at index 2 and wraps around: counters 10, 20, 30, 40 are stored as 30, 40, 10, 20 and come back
// as 10, 20, 30, 40. The output must not be the block's own positions array, as the first two
// entries would be overwritten before they are read.
void MachinePositionsFromBlock(const CutSharedBlock &block, int32_t positions[4]) {
    const int first = block.abSwapped == 1 ? 2 : 0;
    for (int i = 0; i < 4; ++i)
        positions[i] = block.positions[(first + i) % 4];
}

// Declares which input bits are to be watched and which level counts as active, from the
// electronics, the mechanics and the switch options. A mask left at 0 declares no inputs for that
// port.
void FillInputDescriptors(const CutRunInputs &in, CutSharedBlock &k) {
    CutPortDescriptor &status = k.statusInputs;
    CutPortDescriptor &card = k.cardInputs;
    status.port = static_cast<uint16_t>(in.controllerPort + 1); // the printer port's status
    card.port = in.ioCardBase;
    // Both descriptors are cleared first because the block may still hold the masks of an earlier
    // run, and the branches below set bits only for the inputs in use. The reserved bytes are left
    // as they are.
    for (CutPortDescriptor *d : {&status, &card}) {
        d->state = 0;
        d->inputMask = 0;
        d->activeBits = 0;
        d->inputMask2 = 0;
    }
    const uint16_t sw = in.switchOptions;
    if (in.electronicsVariant) {
        // The card's limit switches pull their bits low when they close.
        if ((sw & SW_NO_CARD_LIMITS) == 0) {
            card.inputMask = card.inputMask2 = kCardLimitBits;
            card.activeBits = 0;
        }
        // Switch inputs 1 and 2 of this electronics are active when their bits are clear,
        // unless the options invert them.
        if (sw & SW_REFERENCE_INPUTS) {
            status.inputMask = status.inputMask2 = kStatusSwitchBits;
            // Active bits of 0 mean that a clear bit is the active one. Options 0x0001 thus give
            // mask 0x28 with active bits 0, and options 0x0011 give 0x28 for both.
            if (sw & SW_INPUTS_INVERTED) status.activeBits = kStatusSwitchBits;
        }
    } else if (in.mechanicsType != kSharedSwitchMechanics) {
        // The standard electronics sets the bits of an active switch, unless inverted. The
        // reference and the limit switches share the two bits, so either may declare them.
        if (sw & SW_REFERENCE_INPUTS) {
            status.inputMask = status.inputMask2 = kStatusSwitchBits;
            // The polarity is the reverse of the other electronics: options 0x0001 give active
            // bits 0x28 here, and 0x0011 leave them at 0.
            if ((sw & SW_INPUTS_INVERTED) == 0) status.activeBits = kStatusSwitchBits;
        }
        if (sw & SW_LIMIT_MONITORED) {
            // The bits are combined with OR, so the masks come out as 0x28 whether or not the
            // reference switches have already declared them.
            status.inputMask |= kStatusSwitchBits;
            status.inputMask2 |= kStatusSwitchBits;
            if ((sw & SW_LIMITS_INVERTED) == 0) status.activeBits = kStatusSwitchBits;
        }
    }
}

// Copies the inputs into the block for a fresh run. Fields not assigned here, such as the heat
// value, the callback words, the event input and the speed override, keep what the block held
// before the call.
void FillCutSharedBlock(const CutRunInputs &in, CutSharedBlock &k) {
    k.magic = kCutBlockMagic;
    k.runMode = RUN_MODE_NEW;
    k.controllerPortAddress = in.controllerPort;
    k.pulseDelayCount = in.pulseDelayCount;
    k.maxSpeedX = in.maxSpeedX;
    k.maxSpeedY = in.maxSpeedY;

    const int32_t *c = in.axisStepCounters;
    if (in.viewSwapAB) {
        // The pairs change places as a whole, while the order inside each pair stays. The flag set
        // below records this, and MachinePositionsFromBlock depends on it to return the positions
        // to the right axes.
        const int32_t swapped[4] = {c[2], c[3], c[0], c[1]};
        for (int i = 0; i < 4; ++i)
            k.positions[i] = swapped[i];
        k.abSwapped = 1;
    } else {
        for (int i = 0; i < 4; ++i)
            k.positions[i] = c[i];
        k.abSwapped = 0;
    }
    // The block holds the rotary position as one signed word, unlike the four axis positions,
    // which are longs.
    k.rotaryPosition = static_cast<int16_t>(in.rotaryStepCounter);

    k.acceleration = in.acceleration;
    k.cornerAngle = in.cornerAngle;
    for (int i = 0; i < 3; ++i)
        k.startStopRate[i] = in.startStopRate[i];
    k.materialWait = in.materialWait;
    k.currentFactor = in.currentFactor;

    // Without the real-mode wire marks the external program draws none; it learns that from
    // a scale of 0, the rest of the view is still passed on.
    k.viewScale = in.markersEnabled ? in.viewScale : 0.0f;
    k.viewOffsetX = in.viewOffsetX;
    k.viewOffsetY = in.viewOffsetY;
    k.viewOriginX = in.viewOriginX;
    k.viewOriginY = in.viewOriginY;
    k.viewWord3 = in.viewWord3;
    k.viewWord4 = in.viewWord4;

    k.blockALowerLeft = in.aLowerLeft;
    k.blockAUpperRight = in.aUpperRight;
    k.blockBLowerLeft = in.bLowerLeft;
    k.blockBUpperRight = in.bUpperRight;

    // The block stores the opposite sense: tracing on gives 0, tracing off gives 1. Decoding
    // accepts no other values.
    k.noWireTrace = in.traceWire ? 0 : 1;
    for (int i = 0; i < 3; ++i)
        k.stepsPerUnit[i] = in.stepsPerUnit[i];
    k.faceDistanceA = in.faceDistanceA;
    k.blockLength = in.blockLength;
    k.wireGuideDistance = in.wireGuideDistance;
    k.currentSpeed = in.maxPathSpeed;
    for (int i = 0; i < 4; ++i)
        k.zeroPoint[i] = in.zeroPoint[i];

    k.outputLatch = in.outputLatch;
    k.stepPortLow = in.stepOutputPort[0];
    k.stepPortHigh = in.stepOutputPort[1];
    k.linePolarity = in.linePolarity;
    k.directionLines = in.directionLines;
    k.stepLines = in.stepLines;
    k.signalLines = in.signalLines;
    k.otherLines = in.otherLines;
    for (int i = 0; i < 12; ++i)
        k.lineMask[i] = in.lineMask[i];

    FillInputDescriptors(in, k);
}

// Writes the encoded image to a temporary file and renames it to the final name only when it is
// complete. A failed write therefore leaves an earlier copy in place, and false is returned.
bool WriteCutBlockCopy(const CutSharedBlock &block, const std::filesystem::path &directory) {
    const std::filesystem::path target = directory / kCutBlockCopyName;
    // Lies in the same directory as the target, so the rename does not have to cross file systems.
    const std::filesystem::path temp = directory / "cut.$$t";
    const CutSharedBlockBytes bytes = EncodeCutSharedBlock(block);
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a full count from fwrite is not enough
    // to call the file written. The file is also closed before it is renamed or removed.
    const bool closed = std::fclose(f) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(temp, target, error);
    if (!written || !closed || error) {
        // The error variable is reused, but the result is already settled: whatever the removal
        // reports, the function returns false.
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

// Fills the block before saving its copy, so the copy shows the state at the start of the run.
// Only the result of opening the program file is returned; if that fails, the block has still been
// filled.
CutFileError PrepareCutFiles(const CutRunInputs &inputs, CutSharedBlock &block,
                             CutProgramFile &program) {
    FillCutSharedBlock(inputs, block);
    // The copy is only a record of the run; the run does not depend on it.
    WriteCutBlockCopy(block, program.Directory());
    return program.Open();
}
