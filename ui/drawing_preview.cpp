// The head of a drawing file as the file dialog previews it.
#include "ui/drawing_preview.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/j8stream.h"

namespace {

constexpr char kDrawingMagic[] = "J8TKX V";
constexpr size_t kDescriptionShown = 23; // longer ones are cut to 20 and "..."

// Reads a chunk head (a newline, three letters, a version byte and the position of the next
// chunk); true when it is the chunk named tag.
bool Chunk(j8ifstream &stream, const char *tag, int32_t &next) {
    char head[4] = {};
    uint8_t version = 0;
    stream.Read(head, 4);
    stream.ReadByte(version);
    stream.ReadLong(next);
    return stream.Good() && head[0] == '\n' && std::memcmp(head + 1, tag, 3) == 0;
}

void SeekNext(j8ifstream &stream, int32_t next) {
    if (stream.Good() && next > 0) stream.Seek(next);
}

} // namespace

void ReadDrawingPreview(j8ifstream &stream, DrawingPreview &preview, GfxImage &image) {
    preview = DrawingPreview{};
    if (!stream.Good() ||
        std::strncmp(stream.HeaderText(), kDrawingMagic, sizeof kDrawingMagic - 1) != 0)
        return;
    preview.drawing = true;
    preview.header = stream.HeaderText();
    // The header ends in the DOS end-of-file mark; the version line shows the text alone.
    while (!preview.header.empty() && static_cast<unsigned char>(preview.header.back()) < 0x20)
        preview.header.pop_back();
    preview.version = stream.FileVersion();
    preview.tooNew = stream.TooNew();

    int32_t next = 0;
    if (Chunk(stream, "PIC", next)) {
        uint8_t head[GFX_IMAGE_HEADER_SIZE];
        stream.Read(head, sizeof head);
        uint16_t mark =
            uint16_t(head[GFX_IMAGE_PICTURE_OFFSET] | head[GFX_IMAGE_PICTURE_OFFSET + 1] << 8);
        GfxImage decoded;
        if (stream.Good() && mark == GFX_IMAGE_MARK &&
            GfxDecodeImageHeader(head, decoded) == GFX_IMAGE_OK) {
            image.width = decoded.width;
            image.height = decoded.height;
            if (image.data.size() < decoded.DataSize()) image.data.resize(decoded.DataSize());
            std::fill(image.data.begin(), image.data.end(), 0);
            // The stored size counts in its low 16 bits, as the picture's writer kept it.
            uint32_t stored = GfxImageHeaderDataSize(head) & 0xFFFF;
            stream.Read(image.data.data(), std::min(stored, decoded.DataSize()));
            preview.picture = stream.Good();
        }
    }
    SeekNext(stream, next);
    if (stream.Good() && Chunk(stream, "SFH", next)) {
        std::string description;
        stream.ReadCountedString(description);
        if (stream.Good()) {
            if (description.size() > kDescriptionShown)
                description = description.substr(0, 20) + "...";
            preview.description = description;
            preview.hasDescription = true;
        }
    }
    SeekNext(stream, next);
    if (stream.Good() && Chunk(stream, "TXT", next)) {
        uint16_t n = 0;
        stream.ReadShort(n);
        if (stream.Good() && n > 0) {
            std::vector<char> bytes(n);
            stream.Read(bytes.data(), n);
            if (stream.Good()) {
                preview.comment.assign(bytes.data(), n);
                preview.hasComment = true;
            }
        }
    }
}
