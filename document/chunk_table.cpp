// The program's chunk table: every chunk of a drawing file, in the order they are written.
//
// To give a chunk its payload, define its reader and writer (declared in chunk_table.h) beside
// the data they carry and put their names into the chunk's entry below.
#include "document/chunk_table.h"

#include "document/drawing_file.h"

#include <cstring>

ChunkHandler drawingChunkTable[] = {
    // Preview image; the program itself never reads it back.
    {"\nPIC", kChunkVersion, nullptr, kChunkVersion, WritePreviewChunk},

    // Drawing description and flags.
    {"\nSFH", kChunkVersion, ReadHeaderChunk, kChunkVersion, WriteHeaderChunk},

    // Comment.
    {"\nTXT", kChunkVersion, ReadCommentChunk, kChunkVersion, WriteCommentChunk},

    // Imported-file records.
    {"\nIMP", kChunkVersion, ReadImportsChunk, kChunkVersion, WriteImportsChunk},

    // Layers; they precede the elements, which register their uses on load.
    {"\nEBE", kChunkVersion, ReadLayersChunk, kChunkVersion, WriteLayersChunk},

    // The drawing's objects.
    {"\nELS", kChunkVersion, ReadElementsChunk, kChunkVersion, WriteElementsChunk},

    // Material.
    {"\nMAT", kChunkVersion, ReadMaterialChunk, kChunkVersion, WriteMaterialChunk},

    // Workpiece block.
    {"\nBLK", kChunkVersion, ReadBlockChunk, kChunkVersion, WriteBlockChunk},

    // The drawing window's scale and offsets; the view installs its payload.
    {"\nLAN", kChunkVersion, nullptr, kChunkVersion, nullptr},

    // The machine's zero point; the machine side installs its payload.
    {"\nMIF", kChunkVersion, nullptr, kChunkVersion, nullptr},

    {nullptr, 0, nullptr, 0, nullptr},
};

void SetChunkPayload(const char *tag, ChunkReader reader, ChunkWriter writer) {
    for (ChunkHandler *h = drawingChunkTable; h->tag; h++)
        if (std::memcmp(h->tag, tag, 4) == 0) {
            h->reader = reader;
            h->writer = writer;
        }
}
