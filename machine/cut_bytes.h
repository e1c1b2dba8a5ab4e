// Little-endian field access for the cut program's records and the run block.
// Every field is stored byte by byte at its offset, so the layouts never depend on how the
// compiler lays out a struct.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559, "the stored floats are IEEE single");

namespace cutbytes {

inline void PutU8(uint8_t *p, size_t at, uint8_t v) {
    p[at] = v;
}
inline void PutU16(uint8_t *p, size_t at, uint16_t v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI16(uint8_t *p, size_t at, int16_t v) {
    PutU16(p, at, static_cast<uint16_t>(v));
}
inline void PutU32(uint8_t *p, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutI32(uint8_t *p, size_t at, int32_t v) {
    PutU32(p, at, static_cast<uint32_t>(v));
}
inline void PutF32(uint8_t *p, size_t at, float v) {
    PutU32(p, at, std::bit_cast<uint32_t>(v));
}

inline uint8_t GetU8(const uint8_t *p, size_t at) {
    return p[at];
}
inline uint16_t GetU16(const uint8_t *p, size_t at) {
    return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}
inline int16_t GetI16(const uint8_t *p, size_t at) {
    return static_cast<int16_t>(GetU16(p, at));
}
inline uint32_t GetU32(const uint8_t *p, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[at + i];
    return v;
}
inline int32_t GetI32(const uint8_t *p, size_t at) {
    return static_cast<int32_t>(GetU32(p, at));
}
inline float GetF32(const uint8_t *p, size_t at) {
    return std::bit_cast<float>(GetU32(p, at));
}

} // namespace cutbytes
