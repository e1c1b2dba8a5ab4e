// PCX picture files.
#include "platform/gfx/pcx.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Converts PCX bytes to a packed 4-bit image and back. Decoding checks the header, expands one row
// at a time into a line buffer and turns it into colour indices according to the depth; encoding
// splits each row into four bit planes and run-length codes each plane. The file functions wrap
// this pair with reading, writing and drawing. Decoding 8-bit files and encoding without a palette
// depend on the colours shown at that moment.
constexpr size_t HEADER = 128;

uint16_t Get16(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Put16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

int Nearest(const GfxRgb shown[16], int r, int g, int b) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        long dr = shown[i].red - r, dg = shown[i].green - g, db = shown[i].blue - b;
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several shown colours are equally
        // near; -1 means that nothing has been compared yet.
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

} // namespace

int GfxDecodePcx(const uint8_t *bytes, size_t size, GfxImage &image, GfxRgb *palette16) {
    if (!bytes || size < HEADER || bytes[0] != 0x0A || bytes[1] > 5 || bytes[2] != 1)
        return GFX_PCX_BAD_HEADER;
    int bpp = bytes[3], planes = bytes[65];
    int bytesPerLine = Get16(bytes + 66);
    bool supported = (bpp == 1 && (planes == 1 || planes == 4)) || (bpp == 4 && planes == 1) ||
                     (bpp == 8 && planes == 1);
    if (!supported) return GFX_PCX_BAD_HEADER;
    int xmin = int16_t(Get16(bytes + 4)), ymin = int16_t(Get16(bytes + 6));
    int xmax = int16_t(Get16(bytes + 8)), ymax = int16_t(Get16(bytes + 10));
    int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (width <= 0 || height <= 0 || width > GFX_IMAGE_MAX_SIDE || height > GFX_IMAGE_MAX_SIDE)
        return GFX_PCX_BAD_SIZE;
    // The pixel loop indexes the line buffer by x without further checks and relies on this test.
    // A width of 10 at 1 bit needs 10 bits, so 2 bytes per line pass and 1 fails.
    if (bytesPerLine * 8 < width * bpp) return GFX_PCX_BAD_HEADER;
    // Filled before the pixel data is read, so these colours may have changed even when the call
    // then returns GFX_PCX_TRUNCATED.
    if (palette16)
        for (int i = 0; i < 16; ++i)
            palette16[i] = GfxRgb{uint8_t(bytes[16 + 3 * i] >> 2), uint8_t(bytes[17 + 3 * i] >> 2),
                                  uint8_t(bytes[18 + 3 * i] >> 2)};

    // 8-bit files carry their 256 colours at the end, after the byte 0x0C.
    int map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = i & 0x0F;
    if (bpp == 8) {
        // The 769 bytes are the marker and 256 * 3 colour bytes; counting from the end finds them
        // without decoding the pixels.
        if (size < HEADER + 769 || bytes[size - 769] != 0x0C) return GFX_PCX_TRUNCATED;
        GfxRgb shown[16];
        GfxGetVisibleColours(shown);
        const uint8_t *pal = bytes + size - 768;
        // File colours have 8 bits and shown ones 6, so the shift puts both on the same scale
        // before distances are taken.
        for (int i = 0; i < 256; ++i)
            map[i] = Nearest(shown, pal[3 * i] >> 2, pal[3 * i + 1] >> 2, pal[3 * i + 2] >> 2);
        // Shortening size stops the run decoder from taking the colour table for pixel data.
        size -= 769;
    }

    // Built aside and moved to the caller at the end, so a truncated file leaves the caller's
    // image as it was.
    GfxImage out;
    out.width = int16_t(width);
    out.height = int16_t(height);
    out.data.assign(out.DataSize(), 0);
    size_t pos = HEADER;
    // The planes of a row follow each other in one buffer: with 80 bytes per line and 4 planes,
    // plane 2 starts at byte 160.
    size_t lineBytes = size_t(bytesPerLine) * planes;
    std::vector<uint8_t> line(lineBytes);
    for (int y = 0; y < height; ++y) {
        size_t n = 0;
        while (n < lineBytes) {
            if (pos >= size) return GFX_PCX_TRUNCATED;
            uint8_t c = bytes[pos++];
            int count = 1;
            // Two set top bits mark a run: 0xC5 0x07 stands for five bytes of 0x07, while a plain
            // 0x3F stands for itself. A count of 0 adds nothing but still uses up two input bytes,
            // so the loop cannot hang.
            if ((c & 0xC0) == 0xC0) {
                count = c & 0x3F;
                if (pos >= size) return GFX_PCX_TRUNCATED;
                c = bytes[pos++];
            }
            // A run that passes the end of the row is cut there.
            for (int k = 0; k < count && n < lineBytes; ++k)
                line[n++] = c;
        }
        for (int x = 0; x < width; ++x) {
            int colour = 0;
            if (bpp == 1) {
                // Plane p supplies bit p of the colour, and the leftmost pixel is the top bit: x =
                // 10 is tested in byte 1 with 0x80 >> 2 = 0x20.
                for (int p = 0; p < planes; ++p)
                    if (line[size_t(p) * bytesPerLine + x / 8] & (0x80 >> (x % 8)))
                        colour |= 1 << p;
                // With one plane a set bit means white, which is colour 15 here and not 1.
                if (planes == 1) colour = colour ? 15 : 0;
            } else if (bpp == 4) {
                uint8_t b = line[x / 2];
                colour = x % 2 ? b & 0x0F : b >> 4;
            } else {
                colour = map[line[x]];
            }
            out.SetPixel(x, y, uint8_t(colour));
        }
    }
    image = std::move(out);
    return GFX_PCX_OK;
}

int GfxReadPcx(const std::string &path, GfxImage &image, GfxRgb *palette16) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return GFX_PCX_NOT_FOUND;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // An empty file arrives with size 0 and fails the header check.
    return GfxDecodePcx(bytes.data(), bytes.size(), image, palette16);
}

std::vector<uint8_t> GfxEncodePcx(const GfxImage &image, const GfxRgb *palette16) {
    GfxRgb shown[16];
    if (!palette16) {
        GfxGetVisibleColours(shown);
        palette16 = shown;
    }
    // Rounds up to whole 16-bit words: width 17 gives 32 / 16 * 2 = 4 bytes.
    int bytesPerLine = (image.width + 15) / 16 * 2; // even, as readers expect
    std::vector<uint8_t> out(HEADER, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 1;
    // The minimum corner stays 0 from the fill, so the maximum corner is the size less one.
    Put16(&out[8], uint16_t(image.width - 1));
    Put16(&out[10], uint16_t(image.height - 1));
    Put16(&out[12], 96);
    Put16(&out[14], 96);
    for (int i = 0; i < 16; ++i) {
        // Decoding shifts right by 2 and gets the same value back: 42 is stored as 170, and 170 >>
        // 2 is 42.
        out[16 + 3 * i] = uint8_t(palette16[i].red << 2 | palette16[i].red >> 4);
        out[17 + 3 * i] = uint8_t(palette16[i].green << 2 | palette16[i].green >> 4);
        out[18 + 3 * i] = uint8_t(palette16[i].blue << 2 | palette16[i].blue >> 4);
    }
    out[65] = 4;
    Put16(&out[66], uint16_t(bytesPerLine));
    Put16(&out[68], 1);
    std::vector<uint8_t> line(size_t(bytesPerLine) * 4);
    for (int y = 0; y < image.height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < image.width; ++x) {
            int c = image.Pixel(x, y);
            for (int p = 0; p < 4; ++p)
                if (c & (1 << p))
                    line[size_t(p) * bytesPerLine + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        // Runs stay inside one plane's row.
        for (int p = 0; p < 4; ++p) {
            size_t i = size_t(p) * bytesPerLine, end = i + bytesPerLine;
            while (i < end) {
                uint8_t c = line[i];
                size_t run = 1;
                while (i + run < end && line[i + run] == c && run < 63)
                    ++run;
                // A single byte with both top bits set needs the prefix 0xC1, or a decoder would
                // read it as a count. Six count bits hold at most 63, so 100 equal bytes go out as
                // runs of 63 and 37.
                if (run > 1 || (c & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | run));
                out.push_back(c);
                i += run;
            }
        }
    }
    return out;
}

int GfxWritePcx(const std::string &path, const GfxImage &image, const GfxRgb *palette16) {
    std::vector<uint8_t> bytes = GfxEncodePcx(image, palette16);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        // Closing before the test flushes the buffer, so a write that fails only at that point
        // still shows in the stream state.
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            return GFX_PCX_WRITE_FAILED;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return GFX_PCX_WRITE_FAILED;
    }
    return GFX_PCX_OK;
}

int GfxDrawImageFile(const std::string &path, int x, int y, uint16_t mode) {
    GfxImage image;
    int result = GfxReadPcx(path, image, nullptr);
    if (result == GFX_PCX_OK) GfxPutImage(&image, x, y, mode);
    return result;
}

const char *GfxPcxErrorText(int error) {
    switch (error) {
    case GFX_PCX_OK:
        return "no error";
    case GFX_PCX_NOT_FOUND:
        return "PCX file cannot be opened";
    case GFX_PCX_BAD_HEADER:
        return "not a PCX file of a form that can be read";
    case GFX_PCX_BAD_SIZE:
        return "PCX picture size out of range";
    case GFX_PCX_TRUNCATED:
        return "PCX pixel data ends early";
    case GFX_PCX_WRITE_FAILED:
        return "PCX file cannot be written";
    default:
        return "unknown PCX error";
    }
}
