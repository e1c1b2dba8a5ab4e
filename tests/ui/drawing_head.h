// A drawing file's head built by hand, for the tests of the file dialog and its preview.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/image.h"

// A drawing file's head as the program writes it: the header text, then the chunks "PIC" (an
// image of 4 x 2 pixels), "SFH" (the description) and "TXT" (the comment).
inline std::vector<uint8_t> DrawingHead(const char *header, const std::string &description,
                                        const std::string &comment, bool picture = true) {
    std::vector<uint8_t> out(header, header + std::strlen(header) + 1);
    auto u32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = uint8_t(v >> (8 * i));
    };
    auto chunk = [&](const char *tag) {
        out.push_back('\n');
        out.insert(out.end(), tag, tag + 3);
        out.push_back(1);
        out.insert(out.end(), 4, 0);
        return out.size() - 4; // where the next chunk's position goes
    };
    size_t next = chunk("PIC");
    GfxImage image;
    image.width = 4;
    image.height = 2;
    image.data.assign(image.DataSize(), 0x9C);
    uint8_t head[GFX_IMAGE_HEADER_SIZE];
    GfxEncodeImageHeader(image, head);
    if (!picture) head[20] = head[21] = 0;
    out.insert(out.end(), head, head + sizeof head);
    out.insert(out.end(), image.data.begin(), image.data.end());
    u32(next, uint32_t(out.size()));
    next = chunk("SFH");
    out.push_back(uint8_t(description.size() + 1));
    out.insert(out.end(), description.begin(), description.end());
    out.push_back(0);
    u32(next, uint32_t(out.size()));
    next = chunk("TXT");
    out.push_back(uint8_t(comment.size()));
    out.push_back(uint8_t(comment.size() >> 8));
    out.insert(out.end(), comment.begin(), comment.end());
    u32(next, uint32_t(out.size()));
    out.insert(out.end(), {'\n', 'E', 'N', 'D'});
    return out;
}
