// The payload readers and writers of the drawing file's chunks, each defined beside the data it
// carries. The chunk table (chunk_table.cpp) names them; an entry whose payload has no code yet
// stays null there and its chunk is skipped.
#pragma once

#include "document/drawing_file.h"
#include "document/j8stream.h"

// "\nPIC": preview image (written only).
void WritePreviewChunk(j8ofstream &stream);
// "\nSFH": drawing description and flags.
int ReadHeaderChunk(j8ifstream &stream);
void WriteHeaderChunk(j8ofstream &stream);
// "\nTXT": drawing comment.
int ReadCommentChunk(j8ifstream &stream);
void WriteCommentChunk(j8ofstream &stream);
// "\nIMP": imported-file records.
int ReadImportsChunk(j8ifstream &stream);
void WriteImportsChunk(j8ofstream &stream);
// "\nEBE": layers.
int ReadLayersChunk(j8ifstream &stream);
void WriteLayersChunk(j8ofstream &stream);
// "\nELS": the drawing's objects.
int ReadElementsChunk(j8ifstream &stream);
void WriteElementsChunk(j8ofstream &stream);
// "\nMAT": the drawing's material.
int ReadMaterialChunk(j8ifstream &stream);
void WriteMaterialChunk(j8ofstream &stream);
// "\nBLK": workpiece block.
int ReadBlockChunk(j8ifstream &stream);
void WriteBlockChunk(j8ofstream &stream);
// "\nLAN": the drawing window's view, and "\nMIF": the machine's zero point, belong to the view
// and the machine side; the program installs their reader and writer in the table. Until then
// both entries stay null, and their chunks are skipped on load and not written.
void SetChunkPayload(const char *tag, ChunkReader reader, ChunkWriter writer);
