// Screen images of the graphics library: a copy of a screen area with an 86-byte header, as
// GfxGetImage makes it, GfxPutImage draws it and files store it.
//
// Header layout (little-endian): 0 mark 0x527A; 2 width; 4 height; 6 bits per pixel (4);
// 8 planes (1); 10 bytes per row; 20 the mark again (readers that test for a stored picture
// look here, others at offset 0, so both carry it); 36 the 32-bit pixel-data size in bytes;
// 48, 56 and 62 the three 32-bit data pointers of memory images, always 0 in a file (a reader
// sets its own); every other byte 0.
// Pixel data: rows top to bottom, two pixels per byte, the left one in the high nibble, each row
// padded to whole bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int GFX_IMAGE_HEADER_SIZE = 86;
constexpr uint16_t GFX_IMAGE_MARK = 0x527A;
constexpr int GFX_IMAGE_MARK_OFFSET = 0;
constexpr int GFX_IMAGE_PICTURE_OFFSET = 20;
constexpr int GFX_IMAGE_SIZE_OFFSET = 36;
constexpr int GFX_IMAGE_POINTER_OFFSETS[3] = {48, 56, 62};
constexpr int GFX_IMAGE_MAX_SIDE = 4096; // pixels

// Put modes: the low byte 0x50 copies every pixel; bit 0x80 in it leaves colour 0 out
// (transparent); bit 0x4000 centres the image on the point instead of putting its corner there.
// Bit 0x2000 marks a call for an image file and changes nothing.
constexpr uint16_t GFX_PUT_COPY = 0x0050;
constexpr uint16_t GFX_PUT_TRANSPARENT = 0x0080;
constexpr uint16_t GFX_PUT_FILE = 0x2000;
constexpr uint16_t GFX_PUT_CENTRED = 0x4000;

struct GfxImage {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> data; // packed pixels, DataSize() bytes

    static int RowBytes(int width) { return (width + 1) / 2; }
    uint32_t DataSize() const { return uint32_t(RowBytes(width)) * uint32_t(height); }
    uint8_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint8_t colour);
};

// Builds an image of the given size, all pixels colour 0.
GfxImage *GfxNewImage(int width, int height);
// Copies the screen area (inclusive corners); pixels outside the screen or gfxClipRect read as 0.
// Returns null when the area is empty or larger than the library handles.
GfxImage *GfxGetImage(int left, int top, int right, int bottom);
// Draws the image with its top-left corner (or centre) at (x, y), clipped to gfxClipRect.
void GfxPutImage(const GfxImage *image, int x, int y, uint16_t mode);
void GfxFreeImage(GfxImage *image);

// The 86 header bytes of an image.
void GfxEncodeImageHeader(const GfxImage &image, uint8_t header[GFX_IMAGE_HEADER_SIZE]);
// Reads width and height from a header and checks it: 0 on success, else a negative
// GfxImageError. The image's data is sized but not filled.
enum GfxImageError : int {
    GFX_IMAGE_OK = 0,
    GFX_IMAGE_BAD_MARK = -1,     // neither offset 0 nor 20 holds the mark
    GFX_IMAGE_BAD_SIZE = -2,     // width or height out of range
    GFX_IMAGE_SIZE_MISMATCH = -3 // the size field is smaller than the pixels need
};
int GfxDecodeImageHeader(const uint8_t header[GFX_IMAGE_HEADER_SIZE], GfxImage &image);
// The pixel-data size a header announces (offset 36).
uint32_t GfxImageHeaderDataSize(const uint8_t header[GFX_IMAGE_HEADER_SIZE]);
const char *GfxImageErrorText(int error);
