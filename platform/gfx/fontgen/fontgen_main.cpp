// Build-time generator of the graphics library's bitmap fonts.
//
// It reads the public-domain "misc-fixed" bitmap fonts that Debian ships in xfonts-base (PCF
// files, gzip-compressed, ISO 8859-1 encoded), places every glyph of a chosen source font into a
// fixed cell, adds the program's own arrow glyphs at the codes 0x1C to 0x1F, and writes a C++
// source that defines one GfxFont per cell size. Cells hold one glyph per code 0 to 255, rows of
// (width + 7) / 8 bytes each, the leftmost pixel in the high bit.
//
// Usage: gfx_fontgen FONT_DIRECTORY OUTPUT.cpp
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

struct FontDef {
    const char *symbol; // name of the GfxFont in the generated source
    const char *source; // file under the font directory
    int cellWidth;      // pixels
    int cellHeight;     // pixels
    int offsetX;        // where the source's origin sits in the cell
    int offsetY;        // rows added above the source's ascent
    int metric1;        // the record's two extra metrics (baseline and line step)
    int metric2;
    int value; // the record's size value
};

// The library's own three fonts, then the program's five compiled-in cells.
const FontDef fontDefs[] = {
    {"gfxFont8x8", "5x8-ISO8859-1.pcf.gz", 8, 8, 1, 0, 6, 7, 128},
    {"gfxFont9x12", "6x12-ISO8859-1.pcf.gz", 9, 12, 1, 0, 9, 11, 192},
    {"gfxFont9x15", "9x15-ISO8859-1.pcf.gz", 9, 15, 0, 0, 11, 14, 256},
    {"gfxFont4x8", "4x6-ISO8859-1.pcf.gz", 4, 8, 0, 1, 5, 6, 128},
    {"gfxFont6x8", "5x8-ISO8859-1.pcf.gz", 6, 8, 0, 0, 5, 6, 192},
    {"gfxFont6x14", "6x13-ISO8859-1.pcf.gz", 6, 14, 0, 1, 11, 12, 192},
    {"gfxFont8x14", "7x14-ISO8859-1.pcf.gz", 8, 14, 0, 0, 11, 12, 256},
    {"gfxFont12x13", "7x13B-ISO8859-1.pcf.gz", 12, 13, 2, 0, 10, 11, 176},
};

struct Glyph {
    int lsb = 0, rsb = 0, width = 0, ascent = 0, descent = 0;
    std::vector<uint8_t> rows; // unpacked: one byte per pixel
    int bitmapWidth = 0;
};

struct PcfFont {
    int fontAscent = 0;
    int fontDescent = 0;
    std::vector<Glyph> glyphs;
    std::vector<int> encoding; // code -> glyph index, -1 = none
};

bool ReadGz(const std::string &path, std::vector<uint8_t> &out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    gzclose(f);
    return n == 0;
}

class Reader {
public:
    Reader(const std::vector<uint8_t> &d) : data(d) {}
    bool Seek(size_t p) {
        pos = p;
        return pos <= data.size();
    }
    bool Has(size_t n) const { return pos + n <= data.size(); }
    uint32_t U32LE() {
        if (!Has(4)) return fail = true, 0;
        uint32_t v =
            data[pos] | data[pos + 1] << 8 | data[pos + 2] << 16 | uint32_t(data[pos + 3]) << 24;
        pos += 4;
        return v;
    }
    uint32_t U32(bool big) {
        if (!big) return U32LE();
        if (!Has(4)) return fail = true, 0;
        uint32_t v =
            uint32_t(data[pos]) << 24 | data[pos + 1] << 16 | data[pos + 2] << 8 | data[pos + 3];
        pos += 4;
        return v;
    }
    int16_t I16(bool big) {
        if (!Has(2)) return fail = true, 0;
        uint16_t v = big ? (data[pos] << 8 | data[pos + 1]) : (data[pos] | data[pos + 1] << 8);
        pos += 2;
        return int16_t(v);
    }
    uint8_t U8() {
        if (!Has(1)) return fail = true, 0;
        return data[pos++];
    }
    size_t pos = 0;
    bool fail = false;
    const std::vector<uint8_t> &data;
};

enum : uint32_t {
    PCF_ACCELERATORS = 1 << 1,
    PCF_METRICS = 1 << 2,
    PCF_BITMAPS = 1 << 3,
    PCF_BDF_ENCODINGS = 1 << 5,
    PCF_BDF_ACCELERATORS = 1 << 8,
};

bool ParsePcf(const std::vector<uint8_t> &data, PcfFont &font, std::string &error) {
    Reader r(data);
    if (r.U32LE() != 0x70636601u) return error = "not a PCF file", false;
    uint32_t tables = r.U32LE();
    struct Toc {
        uint32_t type, format, size, offset;
    };
    std::vector<Toc> toc;
    for (uint32_t i = 0; i < tables && !r.fail; ++i) {
        Toc t;
        t.type = r.U32LE();
        t.format = r.U32LE();
        t.size = r.U32LE();
        t.offset = r.U32LE();
        toc.push_back(t);
    }
    auto find = [&](uint32_t type) -> const Toc * {
        for (const Toc &t : toc)
            if (t.type == type) return &t;
        return nullptr;
    };
    const Toc *acc = find(PCF_BDF_ACCELERATORS);
    if (!acc) acc = find(PCF_ACCELERATORS);
    const Toc *met = find(PCF_METRICS);
    const Toc *bmp = find(PCF_BITMAPS);
    const Toc *enc = find(PCF_BDF_ENCODINGS);
    if (!acc || !met || !bmp || !enc) return error = "PCF tables missing", false;

    r.Seek(acc->offset);
    uint32_t format = r.U32LE();
    bool big = format & 4;
    r.Seek(acc->offset + 4 + 8); // flags bytes and padding
    font.fontAscent = int32_t(r.U32(big));
    font.fontDescent = int32_t(r.U32(big));

    r.Seek(met->offset);
    format = r.U32LE();
    big = format & 4;
    bool compressed = format & 0x100;
    int count = compressed ? uint16_t(r.I16(big)) : int(r.U32(big));
    font.glyphs.resize(count);
    for (Glyph &g : font.glyphs) {
        if (compressed) {
            g.lsb = int(r.U8()) - 0x80;
            g.rsb = int(r.U8()) - 0x80;
            g.width = int(r.U8()) - 0x80;
            g.ascent = int(r.U8()) - 0x80;
            g.descent = int(r.U8()) - 0x80;
        } else {
            g.lsb = r.I16(big);
            g.rsb = r.I16(big);
            g.width = r.I16(big);
            g.ascent = r.I16(big);
            g.descent = r.I16(big);
            r.I16(big); // attributes
        }
    }

    r.Seek(bmp->offset);
    format = r.U32LE();
    big = format & 4;
    bool msbit = format & 8;
    int pad = 1 << (format & 3);
    uint32_t nbitmaps = r.U32(big);
    if (int(nbitmaps) != count) return error = "bitmap count differs", false;
    std::vector<uint32_t> offsets(nbitmaps);
    for (uint32_t &o : offsets)
        o = r.U32(big);
    uint32_t sizes[4];
    for (uint32_t &s : sizes)
        s = r.U32(big);
    size_t base = r.pos;
    for (int i = 0; i < count; ++i) {
        Glyph &g = font.glyphs[i];
        int w = g.rsb - g.lsb, h = g.ascent + g.descent;
        if (w < 0 || h < 0 || w > 64 || h > 64) return error = "glyph too large", false;
        int stride = ((w + 7) / 8 + pad - 1) / pad * pad;
        g.bitmapWidth = w;
        g.rows.assign(size_t(w) * h, 0);
        size_t start = base + offsets[i];
        if (start + size_t(stride) * h > data.size()) return error = "bitmap outside file", false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t byte = data[start + size_t(y) * stride + x / 8];
                int bit = msbit ? 7 - x % 8 : x % 8;
                g.rows[size_t(y) * w + x] = (byte >> bit) & 1;
            }
    }

    r.Seek(enc->offset);
    format = r.U32LE();
    big = format & 4;
    int minCol = r.I16(big), maxCol = r.I16(big), minRow = r.I16(big), maxRow = r.I16(big);
    r.I16(big); // default character
    font.encoding.assign(256, -1);
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) {
            int index = uint16_t(r.I16(big));
            int code = row * 256 + col;
            if (code < 256 && index != 0xFFFF && index < count) font.encoding[code] = index;
        }
    if (r.fail) return error = "PCF file truncated", false;
    return true;
}

// The program's own glyphs: filled arrows pointing left, right, up and down.
void DrawArrow(std::vector<uint8_t> &cell, int w, int h, int direction) {
    int size = std::min(w, h) / 2;
    if (size < 2) size = 2;
    int cx = w / 2, cy = h / 2;
    for (int i = 0; i < size; ++i)
        for (int j = -i; j <= i; ++j) {
            int x, y;
            switch (direction) {
            case 0:
                x = cx - size / 2 + i, y = cy + j;
                break; // left: tip at the left
            case 1:
                x = cx + size / 2 - i, y = cy + j;
                break; // right
            case 2:
                x = cx + j, y = cy - size / 2 + i;
                break; // up
            default:
                x = cx + j, y = cy + size / 2 - i;
                break; // down
            }
            if (x >= 0 && x < w && y >= 0 && y < h) cell[size_t(y) * w + x] = 1;
        }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gfx_fontgen FONT_DIRECTORY OUTPUT.cpp\n");
        return 2;
    }
    std::string out = "// Generated by gfx_fontgen from the misc-fixed fonts (public domain) of "
                      "xfonts-base. Do not edit.\n#include \"platform/gfx/font.h\"\n\n";
    for (const FontDef &fontDef : fontDefs) {
        std::string path = std::string(argv[1]) + "/" + fontDef.source;
        std::vector<uint8_t> data;
        if (!ReadGz(path, data)) {
            std::fprintf(stderr, "gfx_fontgen: cannot read %s (install xfonts-base)\n",
                         path.c_str());
            return 1;
        }
        PcfFont font;
        std::string error;
        if (!ParsePcf(data, font, error)) {
            std::fprintf(stderr, "gfx_fontgen: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        int w = fontDef.cellWidth, h = fontDef.cellHeight, stride = (w + 7) / 8;
        out += "static const unsigned char " + std::string(fontDef.symbol) + "Bits[] = {\n";
        for (int code = 0; code < 256; ++code) {
            std::vector<uint8_t> cell(size_t(w) * h, 0);
            if (code >= 0x1C && code <= 0x1F) {
                DrawArrow(cell, w, h, code - 0x1C);
            } else if (font.encoding[code] >= 0) {
                const Glyph &g = font.glyphs[font.encoding[code]];
                int top = font.fontAscent - g.ascent + fontDef.offsetY;
                for (int y = 0; y < g.ascent + g.descent; ++y)
                    for (int x = 0; x < g.bitmapWidth; ++x) {
                        int cx = x + g.lsb + fontDef.offsetX, cy = y + top;
                        if (cx >= 0 && cx < w && cy >= 0 && cy < h &&
                            g.rows[size_t(y) * g.bitmapWidth + x])
                            cell[size_t(cy) * w + cx] = 1;
                    }
            }
            out += "   ";
            for (int y = 0; y < h; ++y)
                for (int b = 0; b < stride; ++b) {
                    int byte = 0;
                    for (int bit = 0; bit < 8; ++bit) {
                        int x = b * 8 + bit;
                        if (x < w && cell[size_t(y) * w + x]) byte |= 0x80 >> bit;
                    }
                    char hex[16];
                    std::snprintf(hex, sizeof hex, " 0x%02X,", byte);
                    out += hex;
                }
            out += "\n";
        }
        out += "};\n";
        char line[256];
        std::snprintf(line, sizeof line,
                      "extern const GfxFont %s = {%sBits, %d, %d, 0, 255, %d, %d, %d};\n\n",
                      fontDef.symbol, fontDef.symbol, w, h, fontDef.metric1, fontDef.metric2,
                      fontDef.value);
        out += line;
    }
    std::string tmp = std::string(argv[2]) + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "gfx_fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) return 1;
    return 0;
}
