// The drawing file container: a 17-byte header, then tagged chunks up to the end mark "\nEND".
//
// Each chunk is framed as a 4-byte tag (0x0A and three upper-case letters), a version byte and
// the absolute file position behind its payload. A table binds every tag to the routine that
// reads its payload and the one that writes it; the table's order is the order of the chunks
// in every written file (the file dialog's preview relies on "\nPIC", "\nSFH", "\nTXT" coming
// first). Unknown tags and versions are skipped by their end offset.
#pragma once

#include <cstdint>

#include "document/j8stream.h"

// Reads one payload from the stream (positioned at the payload); the result is not used. A
// reader may read less than its payload, never more: the container bounds it to its chunk.
using ChunkReader = int (*)(j8ifstream &stream);
// Writes one payload; failures show in the stream's state.
using ChunkWriter = void (*)(j8ofstream &stream);

struct ChunkHandler {
    const char *tag; // 4 bytes, "\nXYZ"; null ends the table
    uint8_t readVersion;
    ChunkReader reader; // null: the chunk is skipped on load
    uint8_t writeVersion;
    ChunkWriter writer; // null: the chunk is not written
};

// The header text of every drawing file this program writes.
extern const char kDrawingMagic[]; // "J8TKX V3.1/V4R6"
constexpr int16_t kDrawingVersion = 31;
// The chunk version byte of every chunk this program writes.
constexpr uint8_t kChunkVersion = 0x10;

// The program's chunk table (chunk_table.cpp).
extern ChunkHandler drawingChunkTable[];

// True when a header text is a drawing file's: its first 7 characters are "J8TKX V".
bool IsDrawingHeader(const char *headerText);

// Reads the chunks of an opened stream (behind its header) with the table, or the program's
// table when none is given. 1 when the end mark was reached, 0 for a damaged or truncated file
// or after a DOS critical error (whose prompt this shows once). When the table reads the
// element chunk "\nELS", a file without one that it could read (no chunks at all, a damaged
// tag, another version) is damaged as well: it holds no drawing, not an empty one.
int ReadDrawingChunks(j8ifstream &stream, const ChunkHandler *table = nullptr);

// Writes every chunk of the table that has a writer, then the end mark, then closes the stream
// (a named stream then replaces its target). 1 on success. On a disk error shows message 43
// with the drive letter, marks the drawing modified and returns 0; the previous file is kept.
int WriteDrawingChunks(j8ofstream &stream, const ChunkHandler *table = nullptr);

// Saves the document into a drawing file: creates it with the magic, clears the modified flag
// and runs WriteDrawingChunks. The file is replaced only when all of that succeeded.
int SaveDrawingFile(const char *fileName, const ChunkHandler *table = nullptr);
