// Screen images: capture, drawing and the 86-byte header.
#include "platform/gfx/image.h"

#include "platform/gfx/surface.h"

#include <algorithm>

namespace {

// Converts between screen pixels and packed images, and between an image's shape and its stored
// header. Capture allocates a zeroed image and copies in just the part inside the effective clip;
// drawing walks a rectangle clipped the same way in the other direction. Both go through Pixel and
// SetPixel, which pack the nibbles without bounds checks, so callers must keep coordinates inside
// the image. The header functions move no pixels: decoding leaves a zeroed buffer of the right
// size for the caller to fill.
void Put16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint8_t GfxImage::Pixel(int x, int y) const {
    // A row of width 5 takes 3 bytes, so pixel (3, 2) lies in byte 2 * 3 + 1 = 7, in the low
    // nibble as x is odd.
    uint8_t b = data[size_t(y) * RowBytes(width) + x / 2];
    return x % 2 ? b & 0x0F : b >> 4;
}

void GfxImage::SetPixel(int x, int y, uint8_t colour) {
    uint8_t &b = data[size_t(y) * RowBytes(width) + x / 2];
    b = x % 2 ? uint8_t((b & 0xF0) | (colour & 0x0F)) : uint8_t((b & 0x0F) | (colour & 0x0F) << 4);
}

GfxImage *GfxNewImage(int width, int height) {
    // The limit keeps both sides within int16_t and the data at 2048 * 4096 = 8388608 bytes at
    // most.
    if (width <= 0 || height <= 0 || width > GFX_IMAGE_MAX_SIDE || height > GFX_IMAGE_MAX_SIDE)
        return nullptr;
    auto *image = new GfxImage;
    image->width = int16_t(width);
    image->height = int16_t(height);
    image->data.assign(image->DataSize(), 0);
    return image;
}

GfxImage *GfxGetImage(int left, int top, int right, int bottom) {
    GfxSurface *s = GfxScreen();
    if (!s) return nullptr;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    GfxImage *image = GfxNewImage(right - left + 1, bottom - top + 1);
    if (!image) return nullptr;
    GfxRect clip = GfxEffectiveClip();
    // The loop bounds are clipped but the offsets still use the unclipped corner: a capture from x
    // = -3 puts screen column 0 in image column 3 and leaves columns 0 to 2 at colour 0.
    for (int y = std::max<int>(top, clip.top); y <= std::min<int>(bottom, clip.bottom); ++y)
        for (int x = std::max<int>(left, clip.left); x <= std::min<int>(right, clip.right); ++x)
            image->SetPixel(x - left, y - top, s->Get(x, y));
    return image;
}

void GfxPutImage(const GfxImage *image, int x, int y, uint16_t mode) {
    GfxSurface *s = GfxScreen();
    // The fields are public, so width and height may claim more than data holds; this test keeps
    // Pixel from reading past the vector.
    if (!s || !image || image->data.size() < image->DataSize()) return;
    if (mode & GFX_PUT_CENTRED) {
        x -= image->width / 2;
        y -= image->height / 2;
    }
    bool transparent = mode & GFX_PUT_TRANSPARENT;
    GfxRect clip = GfxEffectiveClip();
    int y0 = std::max<int>(y, clip.top), y1 = std::min<int>(y + image->height - 1, clip.bottom);
    int x0 = std::max<int>(x, clip.left), x1 = std::min<int>(x + image->width - 1, clip.right);
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            uint8_t c = image->Pixel(px - x, py - y);
            if (!transparent || c) s->Set(px, py, c);
        }
}

void GfxFreeImage(GfxImage *image) {
    delete image;
}

void GfxEncodeImageHeader(const GfxImage &image, uint8_t header[GFX_IMAGE_HEADER_SIZE]) {
    // Zeroing first settles the pointer fields and every unnamed byte, so just the fields with a
    // value are written below.
    std::fill(header, header + GFX_IMAGE_HEADER_SIZE, 0);
    Put16(header + GFX_IMAGE_MARK_OFFSET, GFX_IMAGE_MARK);
    Put16(header + 2, uint16_t(image.width));
    Put16(header + 4, uint16_t(image.height));
    Put16(header + 6, 4);
    Put16(header + 8, 1);
    Put16(header + 10, uint16_t(GfxImage::RowBytes(image.width)));
    Put16(header + GFX_IMAGE_PICTURE_OFFSET, GFX_IMAGE_MARK);
    Put32(header + GFX_IMAGE_SIZE_OFFSET, image.DataSize());
}

uint32_t GfxImageHeaderDataSize(const uint8_t header[GFX_IMAGE_HEADER_SIZE]) {
    return Get32(header + GFX_IMAGE_SIZE_OFFSET);
}

int GfxDecodeImageHeader(const uint8_t header[GFX_IMAGE_HEADER_SIZE], GfxImage &image) {
    if (Get16(header + GFX_IMAGE_MARK_OFFSET) != GFX_IMAGE_MARK &&
        Get16(header + GFX_IMAGE_PICTURE_OFFSET) != GFX_IMAGE_MARK)
        return GFX_IMAGE_BAD_MARK;
    int w = Get16(header + 2), h = Get16(header + 4);
    if (w <= 0 || h <= 0 || w > GFX_IMAGE_MAX_SIDE || h > GFX_IMAGE_MAX_SIDE)
        return GFX_IMAGE_BAD_SIZE;
    // A larger size field is accepted: a 5 by 2 image needs 3 * 2 = 6 bytes, so 6 or 10 pass and 5
    // fails.
    if (GfxImageHeaderDataSize(header) < uint32_t(GfxImage::RowBytes(w)) * uint32_t(h))
        return GFX_IMAGE_SIZE_MISMATCH;
    // The image is changed only after all checks have passed.
    image.width = int16_t(w);
    image.height = int16_t(h);
    image.data.assign(image.DataSize(), 0);
    return GFX_IMAGE_OK;
}

const char *GfxImageErrorText(int error) {
    switch (error) {
    case GFX_IMAGE_OK:
        return "no error";
    case GFX_IMAGE_BAD_MARK:
        return "image header has no image mark";
    case GFX_IMAGE_BAD_SIZE:
        return "image width or height out of range";
    case GFX_IMAGE_SIZE_MISMATCH:
        return "image data size too small for its width and height";
    default:
        return "unknown image error";
    }
}
