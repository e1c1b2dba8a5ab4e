// PCX picture files: reading into a screen image and writing one.
//
// Read: version 0 to 5, run-length encoded, 1 bit x 1 plane (black and white), 1 bit x 4 planes
// (16 colours, the usual form), 4 bits x 1 plane, and 8 bits x 1 plane (each of the 256 file
// colours goes to the nearest of the 16 colours shown now). Written: 1 bit x 4 planes,
// version 5, with the 16 colours of the palette in the header.
#pragma once

#include "platform/gfx/image.h"
#include "platform/gfx/palette.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum GfxPcxError : int {
    GFX_PCX_OK = 0,
    GFX_PCX_NOT_FOUND = -10,    // the file cannot be opened
    GFX_PCX_BAD_HEADER = -11,   // not a PCX file, or a form we do not read
    GFX_PCX_BAD_SIZE = -12,     // width or height out of range
    GFX_PCX_TRUNCATED = -13,    // the pixel data ends early
    GFX_PCX_WRITE_FAILED = -14, // the file could not be written
};

// Decodes a PCX file held in memory. palette receives the file's 16 header colours (6 bits per
// channel) when not null.
int GfxDecodePcx(const uint8_t *bytes, size_t size, GfxImage &image, GfxRgb *palette16);
int GfxReadPcx(const std::string &path, GfxImage &image, GfxRgb *palette16);
// Encodes an image as PCX bytes with the given 16 colours (or the colours shown now when null).
std::vector<uint8_t> GfxEncodePcx(const GfxImage &image, const GfxRgb *palette16);
// Writes through a temporary file that replaces path only when complete.
int GfxWritePcx(const std::string &path, const GfxImage &image, const GfxRgb *palette16);

// Draws the PCX file at (x, y) in the put mode of GfxPutImage. A missing or damaged file draws
// nothing and gives its error.
int GfxDrawImageFile(const std::string &path, int x, int y, uint16_t mode);
const char *GfxPcxErrorText(int error);
