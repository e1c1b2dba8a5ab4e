// Little-endian field access for the cut program's records and the run block.
// Every field is stored byte by byte at its offset, so the layouts never depend on how the
// compiler lays out a struct. The offset form is all these layouts need; the byte order itself
// is the one of every stored file (document/byte_order.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "document/byte_order.h"

static_assert(std::numeric_limits<float>::is_iec559, "the stored floats are IEEE single");

namespace cutbytes {

inline void PutU8(uint8_t *p, size_t at, uint8_t v) {
    p[at] = v;
}
inline void PutU16(uint8_t *p, size_t at, uint16_t v) {
    PutLE16(p + at, v);
}
inline void PutI16(uint8_t *p, size_t at, int16_t v) {
    PutLE16(p + at, static_cast<uint16_t>(v));
}
inline void PutU32(uint8_t *p, size_t at, uint32_t v) {
    PutLE32(p + at, v);
}
inline void PutI32(uint8_t *p, size_t at, int32_t v) {
    PutLE32(p + at, static_cast<uint32_t>(v));
}
inline void PutF32(uint8_t *p, size_t at, float v) {
    PutLE32(p + at, FloatBits(v));
}

inline uint8_t GetU8(const uint8_t *p, size_t at) {
    return p[at];
}
inline uint16_t GetU16(const uint8_t *p, size_t at) {
    return GetLE16(p + at);
}
inline int16_t GetI16(const uint8_t *p, size_t at) {
    return static_cast<int16_t>(GetLE16(p + at));
}
inline uint32_t GetU32(const uint8_t *p, size_t at) {
    return GetLE32(p + at);
}
inline int32_t GetI32(const uint8_t *p, size_t at) {
    return static_cast<int32_t>(GetLE32(p + at));
}
inline float GetF32(const uint8_t *p, size_t at) {
    return FloatFromBits(GetLE32(p + at));
}

} // namespace cutbytes
