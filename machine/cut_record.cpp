// Records of the cut program "cut.dat": encoding, decoding, wait splitting and the reader.
#include "machine/cut_record.h"

#include <cmath>

#include "machine/cut_bytes.h"

using namespace cutbytes;

namespace {

// The heat values the controller accepts.
constexpr float kMaxHeatValue = 6.0f;

bool IsKnownType(uint8_t type) {
    return type == CUT_MOVE || type == CUT_HEAT_ON || type == CUT_WAIT || type == CUT_STOP ||
           type == CUT_HEAT_OFF;
}

// Checks only the values that have limits: targets, move flags and wait times pass in any state. A
// move needs a speed above zero, so 0 is refused as well as infinity and NaN.
bool HasSaneValues(const CutRecord &r) {
    if (r.type == CUT_MOVE)
        return std::isfinite(r.rotaryValue) && std::isfinite(r.speed) && r.speed > 0.0f;
    if (r.type == CUT_HEAT_ON)
        return r.heatValue >= 0.0f && r.heatValue <= kMaxHeatValue; // false for NaN
    return true;
}

} // namespace

// The buffer starts out zeroed, so stop and heat-off records need nothing beyond their type byte
// and fall to the default branch.
CutRecordBytes EncodeCutRecord(const CutRecord &r) {
    CutRecordBytes b{};
    PutU8(b.data(), CUT_AT_TYPE, r.type);
    switch (r.type) {
    case CUT_MOVE:
        for (int i = 0; i < 4; ++i)
            PutI32(b.data(), CUT_AT_XA + 4 * i, r.target[i]);
        PutF32(b.data(), CUT_AT_ROTARY, r.rotaryValue);
        PutU8(b.data(), CUT_AT_FLAGS, r.moveFlags);
        PutF32(b.data(), CUT_AT_SPEED, r.speed);
        break;
    case CUT_HEAT_ON:
        PutF32(b.data(), CUT_AT_HEAT, r.heatValue);
        PutU16(b.data(), CUT_AT_TIME, r.timeMs);
        break;
    case CUT_WAIT:
        PutU32(b.data(), CUT_AT_HEAT, 0);
        PutU16(b.data(), CUT_AT_TIME, r.timeMs);
        break;
    default:
        break;
    }
    return b;
}

// The caller must supply a full 26 bytes. An unknown type is returned with its fields at their
// defaults and no error, which is why ReadCutProgram tests the type byte before calling this.
CutRecord DecodeCutRecord(const uint8_t *b) {
    CutRecord r;
    r.type = GetU8(b, CUT_AT_TYPE);
    switch (r.type) {
    case CUT_MOVE:
        for (int i = 0; i < 4; ++i)
            r.target[i] = GetI32(b, CUT_AT_XA + 4 * i);
        r.rotaryValue = GetF32(b, CUT_AT_ROTARY);
        r.moveFlags = GetU8(b, CUT_AT_FLAGS);
        r.speed = GetF32(b, CUT_AT_SPEED);
        break;
    case CUT_HEAT_ON:
        r.heatValue = GetF32(b, CUT_AT_HEAT);
        r.timeMs = GetU16(b, CUT_AT_TIME);
        break;
    case CUT_WAIT:
        r.timeMs = GetU16(b, CUT_AT_TIME);
        break;
    default:
        break;
    }
    return r;
}

// Cuts off full pieces while more than one record's worth remains: 200000 ms becomes 65535 three
// times and then 3395. The comparison is strict, so exactly 65535 stays one piece and no trailing
// 0 follows it.
std::vector<uint16_t> SplitWaitMs(uint32_t milliseconds) {
    std::vector<uint16_t> pieces;
    while (milliseconds > kMaxRecordWaitMs) {
        pieces.push_back(static_cast<uint16_t>(kMaxRecordWaitMs));
        milliseconds -= kMaxRecordWaitMs;
    }
    // After the loop the rest is 0 only if the wait was 0 from the start; the empty test then
    // still yields one piece, which WriteHeatRecord relies on.
    if (milliseconds != 0 || pieces.empty()) pieces.push_back(static_cast<uint16_t>(milliseconds));
    return pieces;
}

CutProgramReadResult ReadCutProgram(const uint8_t *data, size_t size) {
    CutProgramReadResult result;
    // Each refusal goes through here, dropping the records decoded so far so that a caller never
    // receives part of a program.
    auto fail = [&](CutProgramError error, size_t index) {
        result.error = error;
        result.recordIndex = index;
        result.records.clear();
        return result;
    };
    if (size == 0) return fail(CutProgramError::Empty, 0);
    // The whole records before the break give the zero-based index of the incomplete one: 60 bytes
    // hold two records and 8 bytes more, so index 2 is reported.
    if (size % kCutRecordSize != 0) return fail(CutProgramError::Truncated, size / kCutRecordSize);
    const size_t count = size / kCutRecordSize;
    result.records.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *b = data + i * kCutRecordSize;
        if (!IsKnownType(b[CUT_AT_TYPE])) return fail(CutProgramError::UnknownType, i);
        CutRecord r = DecodeCutRecord(b);
        if (!HasSaneValues(r)) return fail(CutProgramError::BadValue, i);
        result.records.push_back(r);
    }
    // The size check above guarantees at least one record, so back() is valid. Heat-off records
    // may also occur earlier; only the last one is required.
    if (result.records.back().type != CUT_HEAT_OFF)
        return fail(CutProgramError::NoFinalHeatOff, count - 1);
    return result;
}

// Success gives a plain text without number or record. A failure gives, for example, "error 2: the
// cut program ends inside a record (record 2)", where the record index counts from 0.
std::string CutProgramErrorText(const CutProgramReadResult &result) {
    const char *what = "";
    switch (result.error) {
    case CutProgramError::None:
        return "cut program read";
    case CutProgramError::Empty:
        what = "the cut program is empty";
        break;
    case CutProgramError::Truncated:
        what = "the cut program ends inside a record";
        break;
    case CutProgramError::UnknownType:
        what = "unknown record type";
        break;
    case CutProgramError::BadValue:
        what = "impossible speed or heat value";
        break;
    case CutProgramError::NoFinalHeatOff:
        what = "the cut program does not end with heat off";
        break;
    }
    return "error " + std::to_string(static_cast<int>(result.error)) + ": " + what + " (record " +
           std::to_string(result.recordIndex) + ")";
}
