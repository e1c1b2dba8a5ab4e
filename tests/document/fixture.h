// Hand-built byte fixtures for the stored records: each value appended little-endian, so a test
// spells out a record field by field as the layout gives it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class Fixture {
public:
    Fixture &u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Fixture &u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Fixture &i16(int16_t v) { return u16(uint16_t(v)); }
    Fixture &u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Fixture &i32(int32_t v) { return u32(uint32_t(v)); }
    Fixture &f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    // A counted string: length + 1, the text, its NUL; a null text is the single byte 0.
    Fixture &cstr(const char *text) {
        if (!text) return u8(0);
        size_t n = std::strlen(text);
        u8(uint8_t(n + 1));
        for (size_t i = 0; i <= n; i++)
            u8(uint8_t(text[i]));
        return *this;
    }
    Fixture &raw(const std::string &s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Fixture &append(const Fixture &other) {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    size_t size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

// A drawing-file header announcing the version (two digits), terminated as the program writes.
inline Fixture HeaderOfVersion(int version) {
    Fixture f;
    std::string text =
        "J8TKX V" + std::to_string(version / 10) + "." + std::to_string(version % 10) + "/V4R6\x1A";
    f.raw(text).u8(0);
    return f;
}
