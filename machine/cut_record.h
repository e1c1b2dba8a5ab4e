// Records of the cut program "cut.dat": a headerless sequence of 26-byte records in execution
// order, read by our external cut program. This file holds the record layout, its
// field-by-field encoding and decoding, the splitting of long waits and the reader of a whole
// program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kCutRecordSize = 26;

// Record types (byte 0). Type 4 is never written.
enum : uint8_t {
    CUT_MOVE = 0,     // absolute targets of the four axes, rotary value, flags, speed
    CUT_HEAT_ON = 1,  // heat value and a wait in milliseconds
    CUT_WAIT = 2,     // a wait in milliseconds
    CUT_STOP = 3,     // the external program halts until the operator goes on
    CUT_HEAT_OFF = 5, // heat off; the last record of every cut program
};

// Move flags (byte 21 of a move record).
enum : uint8_t {
    MOVE_AT_FACES = 0x01,      // the speed is meant at the block faces
    MOVE_PROJECTED = 0x02,     // targets projected from the block faces onto the towers
    MOVE_POSITIONING = 0x04,   // positioning speed (the speed equals an axis maximum)
    MOVE_ROTARY = 0x08,        // rotary move: the rotary value is the rotary target
    MOVE_ROTARY_SHARE = 0x10,  // the rotary value is this move's share of the layer's turn
    MOVE_LEAD_IN_FIRST = 0x20, // first move of an element's lead-in
    MOVE_RETURN_OUTER = 0x40,  // return to the outer contour after an inner contour
};

// Byte offsets inside a record.
enum : size_t {
    CUT_AT_TYPE = 0,
    CUT_AT_XA = 1,   // move: four i32 targets at 1, 5, 9, 13
    CUT_AT_HEAT = 1, // heat on: f32 heat value; wait: u32 0
    CUT_AT_TIME = 5, // heat on and wait: u16 milliseconds
    CUT_AT_ROTARY = 17,
    CUT_AT_FLAGS = 21,
    CUT_AT_SPEED = 22,
};

// The largest wait one record can hold.
constexpr uint32_t kMaxRecordWaitMs = 0xFFFF;

// One record, decoded. Only the fields of its type carry meaning.
struct CutRecord {
    uint8_t type = CUT_HEAT_OFF;
    int32_t target[4] = {0, 0, 0, 0}; // steps, XA YA XB YB (move)
    float rotaryValue = 0.0f;         // rotary target or share in steps (move)
    uint8_t moveFlags = 0;            // MOVE_* (move)
    float speed = 0.0f;               // mm/min (move)
    float heatValue = 0.0f;           // heat on
    uint16_t timeMs = 0;              // ms (heat on, wait)
};

using CutRecordBytes = std::array<uint8_t, kCutRecordSize>;

// The record with every byte its type leaves unused set to 0.
CutRecordBytes EncodeCutRecord(const CutRecord &record);
// Reads the fields of the record's type; unused bytes are ignored.
CutRecord DecodeCutRecord(const uint8_t *bytes);

// Waits as the cut run hands them over: element waits are hundredths of a second, the block's
// wait is whole seconds.
constexpr uint32_t WaitMsFromHundredths(uint16_t hundredths) {
    return uint32_t{hundredths} * 10;
}
constexpr uint32_t WaitMsFromSeconds(uint16_t seconds) {
    return uint32_t{seconds} * 1000;
}

// A wait split into the 16-bit millisecond fields of successive records: full pieces of
// kMaxRecordWaitMs, then the rest. The pieces add up to the wait; a wait of 0 is one piece 0.
std::vector<uint16_t> SplitWaitMs(uint32_t milliseconds);

// Why a cut program was refused.
enum class CutProgramError {
    None = 0,
    Empty = 1,          // no record at all
    Truncated = 2,      // the length is not a whole number of records
    UnknownType = 3,    // a type byte other than 0, 1, 2, 3, 5
    BadValue = 4,       // a speed or heat value that is not a number or out of range
    NoFinalHeatOff = 5, // the program does not end by switching the heat off
};

struct CutProgramReadResult {
    CutProgramError error = CutProgramError::None;
    size_t recordIndex = 0; // the record the error was found in
    std::vector<CutRecord> records;
};

// Reads a whole cut program from memory. A program that could leave the wire hot (it does not
// end with a heat-off record) or holds a damaged record is refused as a whole.
CutProgramReadResult ReadCutProgram(const uint8_t *data, size_t size);

// A short English text for logs and messages, with the error's number.
std::string CutProgramErrorText(const CutProgramReadResult &result);
