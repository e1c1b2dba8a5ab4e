// Screen images: the 86-byte header against a hand-built fixture, capture and drawing, and the
// refusal of damaged headers.
#include "platform/gfx/draw.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the image header byte by byte and moves pixels between the screen and memory. Pixels are
// packed two to a byte and each row is filled up to whole bytes, so 3 pixels take 2 bytes and two
// such rows 4; DataSize and the size in the header follow from that. An image from GfxGetImage
// belongs to the caller, and the tests hold it in a unique_ptr that ends in GfxFreeImage.
TEST(GfxImage, HeaderIsByteExact) {
    GfxImage image;
    image.width = 3;
    image.height = 2;
    image.data.assign(image.DataSize(), 0);
    uint8_t header[GFX_IMAGE_HEADER_SIZE];
    GfxEncodeImageHeader(image, header);
    // Starts as zeros and is compared over the full length, so the encoder has to clear every byte
    // not named below.
    uint8_t expected[GFX_IMAGE_HEADER_SIZE] = {};
    expected[0] = 0x7A, expected[1] = 0x52; // mark
    expected[2] = 3;                        // width
    expected[4] = 2;                        // height
    expected[6] = 4;                        // bits per pixel
    expected[8] = 1;                        // planes
    expected[10] = 2;                       // bytes per row
    expected[20] = 0x7A, expected[21] = 0x52;
    expected[36] = 4; // pixel-data size
    for (int i = 0; i < GFX_IMAGE_HEADER_SIZE; ++i)
        EXPECT_EQ(header[i], expected[i]) << "byte " << i;
}

TEST(GfxImage, DecodeRefusesDamagedHeaders) {
    GfxImage good;
    good.width = 10;
    good.height = 4;
    uint8_t base[GFX_IMAGE_HEADER_SIZE];
    GfxEncodeImageHeader(good, base);
    // Each row changes one byte of a valid header. Numbers are stored low byte first, so 0x80 at
    // offset 5 makes the height 0x8004. A width of 10 needs 5 bytes a row, 20 for 4 rows, and 19
    // is one too few.
    struct Case {
        const char *name;
        int offset;
        uint8_t value;
        int expected;
    } cases[] = {
        {"intact", 0, 0x7A, GFX_IMAGE_OK},
        {"only the first mark", 20, 0, GFX_IMAGE_OK},
        {"only the picture mark", 0, 0, GFX_IMAGE_OK},
        {"zero width", 2, 0, GFX_IMAGE_BAD_SIZE},
        {"huge height", 5, 0x80, GFX_IMAGE_BAD_SIZE},
        {"size too small", 36, 19, GFX_IMAGE_SIZE_MISMATCH},
    };
    for (const Case &c : cases) {
        uint8_t h[GFX_IMAGE_HEADER_SIZE];
        // A fresh copy per row keeps one damage from adding to the next.
        std::copy(base, base + GFX_IMAGE_HEADER_SIZE, h);
        h[c.offset] = c.value;
        GfxImage out;
        EXPECT_EQ(GfxDecodeImageHeader(h, out), c.expected) << c.name;
    }
    uint8_t h[GFX_IMAGE_HEADER_SIZE];
    std::copy(base, base + GFX_IMAGE_HEADER_SIZE, h);
    // Either mark alone is accepted above; the header is refused once both are gone.
    h[0] = h[20] = 0;
    GfxImage out;
    EXPECT_EQ(GfxDecodeImageHeader(h, out), GFX_IMAGE_BAD_MARK);
}

TEST(GfxImage, GetAndPutRoundTrip) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    for (int x = 0; x < 7; ++x)
        GfxPutPixel(100 + x, 50, uint16_t(x + 1));
    GfxPutPixel(101, 52, 15);
    std::unique_ptr<GfxImage, void (*)(GfxImage *)> image(GfxGetImage(100, 50, 106, 52),
                                                          GfxFreeImage);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 7);
    EXPECT_EQ(image->height, 3);
    // Seven pixels take 4 bytes, times 3 rows.
    EXPECT_EQ(image->DataSize(), 12u);
    EXPECT_EQ(image->data[0], 0x12); // two pixels per byte, the left one high
    GfxPutImage(image.get(), 10, 10, GFX_PUT_COPY);
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(GfxGetPixel(10 + x, 10), x + 1);
    EXPECT_EQ(GfxGetPixel(11, 12), 15);
    // Transparent leaves colour 0 out; centred puts the middle on the point.
    GfxFillRectangle(0, 200, 50, 250, 9);
    GfxPutImage(image.get(), 20, 220, GFX_PUT_COPY | GFX_PUT_TRANSPARENT | GFX_PUT_CENTRED);
    // The 7 by 3 image centred on (20, 220) starts at (20 - 3, 220 - 1) = (17, 219). Its second
    // row is colour 0 and leaves the 9 standing; the 15 from column 1 of the third row lands on
    // (18, 221).
    EXPECT_EQ(GfxGetPixel(17, 219), 1);
    EXPECT_EQ(GfxGetPixel(17, 220), 9);
    EXPECT_EQ(GfxGetPixel(18, 221), 15);
}

TEST(GfxImage, CaptureAtTheEdgeReadsZeroOutside) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxFillRectangle(0, 0, 639, 479, 5);
    std::unique_ptr<GfxImage, void (*)(GfxImage *)> image(GfxGetImage(-2, -2, 1, 1), GfxFreeImage);
    ASSERT_NE(image, nullptr);
    // The capture starts at (-2, -2), so image pixel (2, 2) is screen pixel (0, 0), the first one
    // inside.
    EXPECT_EQ(image->Pixel(0, 0), 0);
    EXPECT_EQ(image->Pixel(2, 2), 5);
    // Put partly off screen draws the visible part only.
    GfxPutImage(image.get(), 638, 478, GFX_PUT_COPY);
    // Image pixel (1, 1) falls here. It was captured outside the screen as 0, and a plain copy
    // writes that over the 5.
    EXPECT_EQ(GfxGetPixel(639, 479), 0);
    EXPECT_EQ(GfxGetImage(0, 0, 5000, 0), nullptr);
}

} // namespace
