// The chunk reader and writer of drawing files.
#include "document/drawing_file.h"
#include "document/document_ui.h"

#include <cstring>

#include "document/element_list.h"
#include "document/globals.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/file.h"

const char kDrawingMagic[] = "J8TKX V3.1/V4R6";

namespace {

constexpr char kEndMark[] = "\nEND";
constexpr char kElementsTag[] = "\nELS";
constexpr int16_t kMsgDiskError = 43;

const ChunkHandler *Lookup(const ChunkHandler *table, const char *tag, uint8_t version) {
    for (const ChunkHandler *h = table; h->tag; h++)
        if (std::memcmp(h->tag, tag, 4) == 0 && h->readVersion == version) return h;
    return nullptr;
}

// Message 43 with the drive of the drawing's path; the drawing stays modified.
int WriteFailed() {
    char drive = char('A' + DosPathDrive(currentDrawingPath));
    if (documentUi.messageNumber) documentUi.messageNumber(kMsgDiskError, int(drive));
    documentModified = 1;
    return 0;
}

} // namespace

bool IsDrawingHeader(const char *headerText) {
    return std::strncmp(headerText, kDrawingMagic, 7) == 0;
}

int ReadDrawingChunks(j8ifstream &stream, const ChunkHandler *table) {
    if (!table) table = drawingChunkTable;
    // Every drawing this program writes has its element chunk, an empty drawing too: a file
    // without one that can be read holds no drawing, and must not pass for an empty one.
    const ChunkHandler *elements = Lookup(table, kElementsTag, kChunkVersion);
    bool elementsRead = !elements || !elements->reader;
    criticalErrorFlag = 0;
    while (stream.Good() && !criticalErrorFlag) {
        char tag[5] = {};
        uint8_t version = 0;
        int32_t end = 0;
        for (int i = 0; i < 4; i++)
            stream.ReadByte(tag[i]);
        stream.ReadByte(version).ReadLong(end);
        int32_t payload = stream.Tell();
        if (std::memcmp(tag, kEndMark, 4) == 0) return elementsRead ? 1 : 0;
        if (!stream.Good()) break;   // the file ends inside a frame
        if (end < payload) return 0; // damaged end offset
        const ChunkHandler *h = Lookup(table, tag, version);
        if (h && h->reader) {
            // A reader that runs past its chunk would take the next chunk's bytes as its own:
            // the bound turns that into a read error, which ends the load as a damaged file.
            stream.SetLimit(end);
            h->reader(stream);
            stream.SetLimit(-1);
            if (!stream.Good()) break;
            if (h == elements) elementsRead = true;
        }
        stream.Seek(end);
    }
    if (criticalErrorFlag && documentUi.criticalErrorPrompt) documentUi.criticalErrorPrompt();
    return 0;
}

int WriteDrawingChunks(j8ofstream &stream, const ChunkHandler *table) {
    if (!table) table = drawingChunkTable;
    for (const ChunkHandler *h = table; h->tag; h++) {
        if (!h->writer) continue;
        stream.Write(h->tag, 4).WriteByte(h->writeVersion);
        int32_t placeholder = stream.Tell();
        stream.WriteLong(placeholder);
        h->writer(stream);
        if (stream.Bad()) return WriteFailed();
        int32_t end = stream.Tell();
        stream.Seek(placeholder);
        stream.WriteLong(end);
        stream.Seek(end);
        if (stream.Bad()) return WriteFailed();
    }
    stream.Write(kEndMark, 4);
    if (stream.Bad()) return WriteFailed();
    // Only a file that was completely written, flushed and closed replaces the old one.
    if (!stream.Close()) return WriteFailed();
    return 1;
}

int SaveDrawingFile(const char *fileName, const ChunkHandler *table) {
    // A drawing whose records would overflow their count fields is refused before the file
    // is touched.
    if (!DrawingStorable(fileName)) return 0;
    j8ofstream stream(fileName, kDrawingMagic);
    documentModified = 0;
    return WriteDrawingChunks(stream, table);
}
